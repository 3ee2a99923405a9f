// The packaged content file: one file that carries a whole show (header,
// custom shapes, sets, pools with every picture's bytes, per-picture data).
// The reader builds the content model and keeps the file open as
// ContentStream; the writer produces such a file from the model.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class TStream;
class TWrapperHeader;

// The header of the show being played: the play cycle keeps what LoadWrapper gave.
extern std::shared_ptr<TWrapperHeader> ContentHeader;

// Header of a file that cannot be read: Null. Every count and length is
// checked against what remains, so a damaged file gives Null, never a crash.
std::shared_ptr<TWrapperHeader> LoadWrapper(const std::string& path);
// 1 on success, 0 on failure (the partly written file stays).
int32_t WriteWrapper(const std::string& path, const std::string& title, const std::string& author,
                     const std::string& date, const std::string& url, const std::string& email,
                     const std::string& description, int32_t level, int32_t limit, int32_t format, int32_t flags);
// The same into a stream the caller opened (and closes): 1 on success, 0 on
// failure; a write the system refused leaves its errno in stream.WriteError().
int32_t WriteWrapperToStream(TStream& stream, const std::string& title, const std::string& author,
                             const std::string& date, const std::string& url, const std::string& email,
                             const std::string& description, int32_t level, int32_t limit, int32_t format,
                             int32_t flags);
