// The text files of a show folder: the encodings the packer reads, decoded to
// UTF-8, and a line that names the file, the line and why for the rest.
#include "show_text.h"

#include <algorithm>
#include <cstdint>

#include "platform/core/stream.h"
#include "platform/core/utf16.h"

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigMark = "\xFE\xFF";
constexpr std::string_view kUtf32LittleMark{"\xFF\xFE\0\0", 4};
constexpr std::string_view kUtf32BigMark{"\0\0\xFE\xFF", 4};
const std::string kSaveAsUtf8 = "; save the file as UTF-8";

ShowText Fault(const std::string& name, int64_t line, const std::string& why) {
  return {"", name + " line " + std::to_string(line) + ": " + why};
}

template <class Text>
int64_t LineOf(const Text& text, size_t offset) {
  return 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n');
}

std::string Hex(unsigned value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "0x";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) text.push_back(kDigits[(value >> shift) & 15]);
  return text;
}

// The length of the UTF-8 character at text[i], or 0 when none starts there.
// Strict, so that no second spelling of a character (a NUL as C0 80, say)
// slips past the checks made on the decoded text: no overlong forms, no
// surrogates, nothing past U+10FFFF.
size_t Utf8CharacterAt(std::string_view text, size_t i) {
  const auto byte = [&text](size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u; };
  const unsigned lead = byte(i);
  if (lead < 0x80) return 1;
  size_t length = 0;
  unsigned low = 0x80;  // the range of the second byte, which the lead narrows
  unsigned high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (size_t k = 2; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  }
  return length;
}

ShowText Utf8Text(std::string_view bytes, const std::string& name) {
  for (size_t i = 0; i < bytes.size();) {
    const size_t length = Utf8CharacterAt(bytes, i);
    if (length == 0) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      return Fault(name, LineOf(bytes, i), "not UTF-8 text (the byte " + Hex(byte, 2) + ")" + kSaveAsUtf8);
    }
    i += length;
  }
  return {std::string(bytes), ""};
}

bool IsHighSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

ShowText Utf16Text(std::string_view bytes, bool big_endian, const std::string& name) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    units.push_back(static_cast<char16_t>(big_endian ? first << 8 | second : second << 8 | first));
  }
  if (bytes.size() % 2 != 0) {
    return Fault(name, LineOf(units, units.size()), "UTF-16 text that ends halfway through a character" + kSaveAsUtf8);
  }
  for (size_t i = 0; i < units.size(); ++i) {
    if (IsHighSurrogate(units[i]) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
      ++i;
    } else if (IsHighSurrogate(units[i]) || IsLowSurrogate(units[i])) {
      return Fault(name, LineOf(units, i),
                   "broken UTF-16 text (" + Hex(units[i], 4) + " is half of a character, alone)" + kSaveAsUtf8);
    }
  }
  return {Utf16ToUtf8(units), ""};
}

// UTF-16 without the byte-order mark that says so: its first two characters
// each have a NUL byte on the same side, as plain letters do in UTF-16 (and
// as no UTF-8 text does).
bool LooksLikeUnmarkedUtf16(std::string_view bytes) {
  if (bytes.size() < 4) return false;
  const auto nul_side = [&bytes](size_t unit) {
    const bool first = bytes[2 * unit] == '\0';
    const bool second = bytes[2 * unit + 1] == '\0';
    return first == second ? -1 : first ? 0 : 1;
  };
  return nul_side(0) >= 0 && nul_side(0) == nul_side(1);
}

}  // namespace

ShowText DecodeShowText(std::string_view bytes, const std::string& name) {
  if (bytes.starts_with(kUtf32LittleMark) || bytes.starts_with(kUtf32BigMark)) {
    return Fault(name, 1, "UTF-32 text, which the packer does not read" + kSaveAsUtf8);
  }
  ShowText decoded;
  if (bytes.starts_with(kUtf16LittleMark) || bytes.starts_with(kUtf16BigMark)) {
    decoded = Utf16Text(bytes.substr(2), bytes.starts_with(kUtf16BigMark), name);
  } else if (LooksLikeUnmarkedUtf16(bytes)) {
    return Fault(name, 1,
                 "UTF-16 text without its byte-order mark; save the file as UTF-8, or as UTF-16 with the mark");
  } else {
    if (bytes.starts_with(kUtf8Mark)) bytes.remove_prefix(kUtf8Mark.size());
    decoded = Utf8Text(bytes, name);
  }
  if (!decoded.fault.empty()) return decoded;
  if (const size_t nul = decoded.text.find('\0'); nul != std::string::npos) {
    return Fault(name, LineOf(decoded.text, nul), "a NUL character (U+0000), which no name or text of a show may hold");
  }
  return decoded;
}

ShowText ReadShowText(const std::string& path, const std::string& name) {
  const auto stream = TStream::OpenRead(path);
  if (!stream) return {"", name + ": could not be read"};
  std::string bytes(static_cast<size_t>(stream->Size()), '\0');
  if (!stream->TryReadBytes(bytes.data(), stream->Size())) return {"", name + ": could not be read"};
  return DecodeShowText(bytes, name);
}
