// The content file's records: strings, pictures and audio clips as the file
// stores them, and the open content file that pictures and clips are read back
// from later through their "stream::" addresses.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct FIBITMAP;
class TSound;
class TStream;

// A picture decoded by FreeImage; unloaded when the last owner lets go.
using TDecodedPicture = std::shared_ptr<FIBITMAP>;
TDecodedPicture WrapDecodedPicture(FIBITMAP* bitmap);

// Strings: int32 count of UTF-16 code units, then the units (on a text stream
// one decimal line per number). The read reports a bad count or short read.
void WriteString16(TStream& stream, const std::string& text);
bool ReadString16(TStream& stream, std::string& text);

// Writes the picture as the player is to show it: upright by its orientation
// tag, drawn over black when it has alpha, at most 64 << level pixels on its
// longer side (its own bytes when none of that changes it and it is in the
// format already). The record's start offset, or 0 when the picture cannot be
// decoded (then *unreadable, when given, is set) or the file would pass the
// largest offset (nothing is written then) or the stream refused the write.
int32_t WriteImageRecord(TStream& stream, const std::string& pictureFile, int32_t level, int32_t format, int32_t flags,
                         bool* unreadable = nullptr);
// The picture of the image record at offset (at the current position when the
// offset is 0 or less), or Null for a bad offset, version or length, or bytes
// the decoder refuses. flags go to the FreeImage loader (e.g. JPEG scaling).
// Leaves the stream after the record.
TDecodedPicture ReadImageRecord(TStream& stream, int64_t offset, int32_t flags = 0);
// 1 after skipping a record; 0 when the version word is not 1 (only it is
// consumed); -1 when the record runs past the end of the stream.
int32_t SkipImageRecord(TStream& stream);

// Type 1 (WAV) or 2 (Ogg) by the extension, then the file's size and bytes;
// an unknown extension or an unreadable file writes the int32 0. Returns 0.
int32_t WriteAudioRecord(const std::string& audioFile, TStream& stream);
// The sound of the audio record at offset (see ReadImageRecord), which reads
// the record through a stream of its own (TStream::Duplicate) as it plays;
// Null for a bad offset, type or length, or a clip that is not of the kind
// its type word declares. Leaves the stream after the record.
std::shared_ptr<TSound> ReadAudioRecord(TStream& stream, int64_t offset);
// 1 after skipping a type 1 or 2 record; 0 otherwise (only the type word is
// consumed); -1 when the record runs past the end of the stream.
int32_t SkipAudioRecord(TStream& stream);

// The picture of a "stream::" address read from ContentStream under ImageMutex;
// Null (and a log line) when no content file is open.
TDecodedPicture LoadStreamPicture(const std::string& address, int32_t flags = 0);
// "stream::" + offset reads the audio record from ContentStream under
// ImageMutex; anything else is a file whose first bytes show a WAV or Ogg
// Vorbis clip. Null on failure.
std::shared_ptr<TSound> LoadAudio(const std::string& address);

// The path of the file that ContentStream reads ("" when none is open).
std::string ContentStreamPath();
// Makes a stream the shared content stream, closing the one before.
void SetContentStream(const std::shared_ptr<TStream>& stream, const std::string& path);

// The largest offset a content file may reach (offsets are int32); tests lower it.
extern int64_t ContentFileOffsetLimit;
