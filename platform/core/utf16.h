// Conversion between the program's UTF-8 strings and the UTF-16 code units that
// some files store. Exact both ways: U+0000 is kept, and an unpaired surrogate
// is carried in its three-byte generalised UTF-8 form so it survives a round trip.
// Bytes that are not UTF-8 become U+FFFD. Also the cut of a UTF-8 text between
// code points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class TStream;

// Appends the UTF-8 bytes of one code point (a surrogate too, as three bytes).
void AppendUtf8(std::string& out, char32_t code);

std::u16string Utf8ToUtf16(const std::string& text);
std::string Utf16ToUtf8(const std::u16string& units);

// Number of UTF-16 code units the string takes.
int64_t Utf16Length(const std::string& text);

// The file form of a string: an int32 count, then that many little-endian UTF-16
// code units. The read checks the count against what remains of the stream and
// reports a negative or too large count, or a short read, as false.
bool TryReadCountedUtf16(TStream& stream, std::string& text);
void WriteCountedUtf16(TStream& stream, const std::string& text);

// The start of a UTF-8 text that holds at most `count` code points (a
// continuation byte counts with the byte before it), never ending inside one.
std::string_view LeadingCodePoints(std::string_view text, size_t count);
