// Stream backends (file, growable memory, read-only memory) and the typed
// reads and writes on top of them.
#include "platform/core/stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/core/embedded_files.h"
#include "platform/core/program_error.h"

// TStream holds one backend and forwards each call to it. Read, Write and Seek share a single
// position per backend; ReadAt leaves it alone.
class StreamBackend {
 public:
  virtual ~StreamBackend() = default;
  // Returns the number of bytes read, short at the end of the data; a count of 0 or less reads
  // nothing.
  virtual int64_t Read(void* destination, int64_t count) = 0;
  // Reads at a position without touching the position or any buffer.
  virtual int64_t ReadAt(int64_t position, void* destination, int64_t count) const = 0;
  virtual int64_t Write(const void* source, int64_t count) = 0;
  virtual int64_t Pos() const = 0;
  // Every backend here refuses a position below 0 or past Size. A position equal to Size is
  // allowed, and a read there returns 0.
  virtual bool Seek(int64_t position) = 0;
  virtual int64_t Size() const = 0;
  virtual void Flush() {}
  // The errno of the first write the system refused (0 when none was).
  virtual int WriteError() const { return 0; }
  virtual bool CanRead() const = 0;
  virtual bool CanWrite() const = 0;
  // Only the growable memory backend returns its vector; TStream::Bytes turns nullptr into an
  // empty vector.
  virtual const std::vector<uint8_t>* Bytes() const { return nullptr; }
  // A read-only backend of its own over the same bytes, at position 0.
  virtual std::unique_ptr<StreamBackend> Duplicate() = 0;
};

namespace {

// Open strips one of these prefixes from an address and uses the rest as a path or, for incbin, as
// an embedded file's name. sizeof(prefix) - 1 is its length without the terminating null.
constexpr char kLittleEndianPrefix[] = "littleendian::";
constexpr char kUtf8Prefix[] = "utf8::";
constexpr char kIncbinPrefix[] = "incbin::";

// Searching backwards from position 0 can match only at the start, so the rest of the text is
// never scanned.
bool StartsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

// A file read and written with pread/pwrite through one buffer. A seek only
// moves the position, so skipping over records costs no system call; the read
// after a seek fetches a small block (a record header is what usually follows)
// and the block grows while reading goes on in order.
class FileBackend final : public StreamBackend {
 public:
  // If fstat fails, size_ stays 0, and every Seek past 0 then fails.
  FileBackend(int fd, bool read, bool write) : fd_(fd), read_(read), write_(write) {
    struct stat info {};
    if (fstat(fd_, &info) == 0) size_ = info.st_size;
  }
  ~FileBackend() override {
    FlushWrites();
    close(fd_);
  }

  // Pending writes go out first, so a read sees what this stream wrote. Example: a 100 KB read
  // outside the cache goes straight to the destination. A 10-byte read fills a block and copies
  // from it, and further small reads in order come from that cache.
  int64_t Read(void* destination, int64_t count) override {
    if (!read_ || count <= 0) return 0;
    FlushWrites();
    auto* out = static_cast<uint8_t*>(destination);
    int64_t done = 0;
    while (done < count) {
      // This path is taken only when the cache does not cover the position and at least kMaxBlock
      // bytes remain. A large read that starts inside the cache first copies what the cache holds.
      if (!InCache(position_) && count - done >= static_cast<int64_t>(kMaxBlock)) {
        // A large read (a whole picture, say) goes straight to its destination.
        const int64_t n = ReadDirect(out + done, count - done);
        // A failed or empty pread ends the loop, and the caller gets the short count, which is how
        // the end of the file shows.
        if (n <= 0) break;
        done += n;
        continue;
      }
      // Fill fails at the end of the file or on an error. After it succeeds, available is at least
      // 1, because the position lies inside the cache.
      if (!InCache(position_) && !Fill()) break;
      const int64_t available = cache_start_ + static_cast<int64_t>(cache_.size()) - position_;
      const int64_t n = std::min(count - done, available);
      std::memcpy(out + done, cache_.data() + (position_ - cache_start_), static_cast<size_t>(n));
      position_ += n;
      done += n;
    }
    return done;
  }

  // Reads only what is already in the file: it calls pread directly, bypassing cache_ and
  // pending_, and being const it cannot flush first.
  int64_t ReadAt(int64_t position, void* destination, int64_t count) const override {
    if (!read_ || count <= 0 || position < 0) return 0;
    auto* out = static_cast<uint8_t*>(destination);
    int64_t done = 0;
    while (done < count) {
      const ssize_t got = pread(fd_, out + done, static_cast<size_t>(count - done), position + done);
      // A call interrupted by a signal before it read anything is simply tried again.
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += got;
    }
    return done;
  }

  // Writes collect in pending_ as one contiguous run starting at pending_start_. Seek flushes
  // before it moves, so the run never has a gap. Once error_ is set, every later write returns 0.
  int64_t Write(const void* source, int64_t count) override {
    if (!write_ || count <= 0 || error_ != 0) return 0;
    cache_.clear();  // what was read ahead may be overwritten
    if (pending_.empty()) pending_start_ = position_;
    const auto* bytes = static_cast<const uint8_t*>(source);
    pending_.insert(pending_.end(), bytes, bytes + count);
    position_ += count;
    // Writing past the old end makes the file larger as far as Size reports.
    size_ = std::max(size_, position_);
    // Example: writes of 40 KB and then 30 KB leave 70 KB pending, which is at least kMaxBlock (64
    // KB), so both go out in one flush.
    if (pending_.size() >= kMaxBlock && !FlushWrites()) return 0;
    return count;
  }

  int64_t Pos() const override { return position_; }
  // A position past the current size is refused, so a file is never extended with a gap. Leaving
  // the cache resets block_ to kMinBlock, so read-ahead starts small again. A seek to the current
  // position skips the flush.
  bool Seek(int64_t position) override {
    if (position < 0 || position > size_) return false;
    if (position != position_ && !FlushWrites()) return false;
    if (!InCache(position)) block_ = kMinBlock;
    position_ = position;
    return true;
  }
  int64_t Size() const override { return size_; }
  void Flush() override { FlushWrites(); }
  int WriteError() const override { return error_; }
  bool CanRead() const override { return read_; }
  bool CanWrite() const override { return write_; }
  // The flush lets the duplicate, reading through its own descriptor, see everything written so
  // far. The copy is read-only, starts at position 0 with an empty cache, and takes its size from
  // fstat.
  std::unique_ptr<StreamBackend> Duplicate() override {
    FlushWrites();
    // pread never moves the offset the two descriptors share.
    const int fd = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    // If the descriptor cannot be duplicated, nullptr is returned, and TStream::Duplicate passes
    // that on.
    if (fd < 0) return nullptr;
    return std::make_unique<FileBackend>(fd, true, false);
  }

 private:
  static constexpr size_t kMinBlock = 64;
  static constexpr size_t kMaxBlock = 64 * 1024;

  // The cache covers cache_start_ up to cache_start_ + size, excluding the end. An empty cache
  // contains no position.
  bool InCache(int64_t position) const {
    return position >= cache_start_ && position < cache_start_ + static_cast<int64_t>(cache_.size());
  }

  // One pread with no retry on EINTR. Any result of 0 or less comes back as 0, which Read takes as
  // the end.
  int64_t ReadDirect(uint8_t* destination, int64_t count) {
    const ssize_t got = pread(fd_, destination, static_cast<size_t>(count), position_);
    if (got <= 0) return 0;
    position_ += got;
    return got;
  }

  // Example: the first Fill after a seek reads 64 bytes, then 256, 1024, 4096 and 16384, and from
  // then on 65536, where kMaxBlock holds it. Near the end of the file the cache shrinks to the
  // bytes actually got.
  bool Fill() {
    cache_.resize(block_);
    const ssize_t got = pread(fd_, cache_.data(), block_, position_);
    if (got <= 0) {
      cache_.clear();
      return false;
    }
    cache_.resize(static_cast<size_t>(got));
    cache_start_ = position_;
    block_ = std::min(block_ * 4, kMaxBlock);
    return true;
  }

  // pwrite may write less than asked, so the loop continues from where it stopped. A write of zero
  // bytes counts as EIO. On failure the pending bytes are discarded, and error_ keeps only the
  // first error.
  bool FlushWrites() {
    size_t written = 0;
    while (written < pending_.size()) {
      const ssize_t n = pwrite(fd_, pending_.data() + written, pending_.size() - written,
                               pending_start_ + static_cast<int64_t>(written));
      if (n <= 0) {
        if (n < 0 && errno == EINTR) continue;
        if (error_ == 0) error_ = n < 0 ? errno : EIO;
        pending_.clear();
        return false;
      }
      written += static_cast<size_t>(n);
    }
    pending_.clear();
    return true;
  }

  int fd_;
  bool read_;
  bool write_;
  // Once nonzero, it makes Write refuse all further data; TStream::Close copies it out before the
  // backend goes.
  int error_ = 0;
  // The size as this stream sees it: taken from fstat at open and raised by its own writes,
  // including those still pending.
  int64_t size_ = 0;
  int64_t position_ = 0;
  // Read-ahead bytes starting at cache_start_; empty when nothing is cached, and cleared by every
  // write.
  std::vector<uint8_t> cache_;
  int64_t cache_start_ = 0;
  // How many bytes the next Fill asks for, always from kMinBlock to kMaxBlock.
  size_t block_ = kMinBlock;
  // Bytes written but not yet on disk; they belong at pending_start_ onward in the file.
  std::vector<uint8_t> pending_;
  int64_t pending_start_ = 0;
};

// Owns a vector that grows when written past its end; TStream::Bytes returns a reference to that
// vector.
class MemoryBackend final : public StreamBackend {
 public:
  explicit MemoryBackend(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

  int64_t Read(void* destination, int64_t count) override {
    // The clamp makes a read at the end, or with a negative count, return 0. Example: 10 bytes,
    // position 8, count 5 gives 2.
    const int64_t n = std::clamp<int64_t>(count, 0, Size() - position_);
    if (n > 0) std::memcpy(destination, bytes_.data() + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
  }
  int64_t ReadAt(int64_t position, void* destination, int64_t count) const override {
    if (position < 0 || position > Size()) return 0;
    const int64_t n = std::clamp<int64_t>(count, 0, Size() - position);
    if (n > 0) std::memcpy(destination, bytes_.data() + position, static_cast<size_t>(n));
    return n;
  }
  int64_t Write(const void* source, int64_t count) override {
    if (count <= 0) return 0;
    // Seek keeps position_ within the size, so growing the vector never leaves an unwritten gap.
    const auto end = static_cast<size_t>(position_ + count);
    if (end > bytes_.size()) bytes_.resize(end);
    std::memcpy(bytes_.data() + position_, source, static_cast<size_t>(count));
    position_ += count;
    return count;
  }
  int64_t Pos() const override { return position_; }
  bool Seek(int64_t position) override {
    if (position < 0 || position > Size()) return false;
    position_ = position;
    return true;
  }
  int64_t Size() const override { return static_cast<int64_t>(bytes_.size()); }
  bool CanRead() const override { return true; }
  bool CanWrite() const override { return true; }
  const std::vector<uint8_t>* Bytes() const override { return &bytes_; }
  // The copy gets its own vector, so later writes to either stream do not show in the other.
  std::unique_ptr<StreamBackend> Duplicate() override { return std::make_unique<MemoryBackend>(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
  int64_t position_ = 0;
};

// Reads memory it does not own, so the data must outlive every stream over it, duplicates
// included. Writes always return 0.
class ConstMemoryBackend final : public StreamBackend {
 public:
  ConstMemoryBackend(const uint8_t* data, int64_t size) : data_(data), size_(size) {}

  int64_t Read(void* destination, int64_t count) override {
    const int64_t n = std::clamp<int64_t>(count, 0, size_ - position_);
    if (n > 0) std::memcpy(destination, data_ + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
  }
  int64_t ReadAt(int64_t position, void* destination, int64_t count) const override {
    if (position < 0 || position > size_) return 0;
    const int64_t n = std::clamp<int64_t>(count, 0, size_ - position);
    if (n > 0) std::memcpy(destination, data_ + position, static_cast<size_t>(n));
    return n;
  }
  int64_t Write(const void*, int64_t) override { return 0; }
  int64_t Pos() const override { return position_; }
  bool Seek(int64_t position) override {
    if (position < 0 || position > size_) return false;
    position_ = position;
    return true;
  }
  int64_t Size() const override { return size_; }
  bool CanRead() const override { return true; }
  bool CanWrite() const override { return false; }
  std::unique_ptr<StreamBackend> Duplicate() override { return std::make_unique<ConstMemoryBackend>(data_, size_); }

 private:
  const uint8_t* data_;
  int64_t size_;
  int64_t position_ = 0;
};

// Open modes: read alone opens read-only. Write with truncate opens for writing only (read and
// write if read is also asked), creating and truncating the file. Write without truncate opens
// read-write with no create, so the file must already exist. Exclusive adds O_CREAT and O_EXCL,
// which fails if the file exists. New files get mode 0644 before the umask.
std::unique_ptr<StreamBackend> OpenFile(const std::string& path, bool read, bool write, bool truncate, bool exclusive) {
  if (path.empty()) return nullptr;
  struct stat info {};
  // open accepts a directory when opened read-only, so a directory path is refused before open is
  // called.
  if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return nullptr;
  int flags = O_RDONLY;
  if (write) flags = (read || !truncate ? O_RDWR : O_WRONLY) | (truncate ? O_CREAT | O_TRUNC : 0);
  if (exclusive) flags |= O_CREAT | O_EXCL;
  const int fd = open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  return std::make_unique<FileBackend>(fd, read || !truncate, write);
}

}  // namespace

TStream::TStream(std::unique_ptr<StreamBackend> backend, Numbers numbers)
    : backend_(std::move(backend)), numbers_(numbers) {}

TStream::~TStream() = default;

// incbin:: addresses never reach the file system and refuse writing. littleendian:: only strips
// the prefix, since binary numbers are the default. utf8:: also makes numbers lines of text; for
// example, "utf8::scores.txt" opens scores.txt that way.
std::shared_ptr<TStream> TStream::Open(const std::string& address, bool read, bool write, bool truncate,
                                       bool exclusive) {
  Numbers numbers = Numbers::kBinary;
  std::string path = address;
  if (StartsWith(address, kIncbinPrefix)) {
    if (write) return nullptr;
    const EmbeddedFile file = FindEmbeddedFile(address.substr(sizeof(kIncbinPrefix) - 1));
    if (file.data == nullptr) return nullptr;
    return FromMemory(file.data, file.size);
  }
  if (StartsWith(address, kLittleEndianPrefix)) {
    path = address.substr(sizeof(kLittleEndianPrefix) - 1);
  } else if (StartsWith(address, kUtf8Prefix)) {
    path = address.substr(sizeof(kUtf8Prefix) - 1);
    numbers = Numbers::kTextLines;
  }
  auto backend = OpenFile(path, read, write, truncate, exclusive);
  if (!backend) return nullptr;
  auto stream = std::shared_ptr<TStream>(new TStream(std::move(backend), numbers));
  // Only a stream opened without writing skips the mark; a read-write text stream starts at byte
  // 0.
  if (numbers == Numbers::kTextLines && !write) stream->SkipByteOrderMark();
  return stream;
}

// Editors on some desktops start every UTF-8 file with a byte-order mark; it
// is no part of the text, and a first line that began with it would name
// nothing and count as no number.
void TStream::SkipByteOrderMark() {
  static constexpr uint8_t kMark[] = {0xEF, 0xBB, 0xBF};
  uint8_t start[sizeof kMark] = {};
  // A stream shorter than three bytes, or one that does not start with the mark, is put back at
  // position 0.
  const bool marked = Read(start, sizeof start) == sizeof start && std::equal(start, start + sizeof start, kMark);
  if (!marked) Seek(0);
}

// OpenWrite creates or truncates the file. OpenReadWrite needs an existing file and keeps its
// contents. CreateNew fails when the file already exists.
std::shared_ptr<TStream> TStream::OpenRead(const std::string& address) { return Open(address, true, false, false); }
std::shared_ptr<TStream> TStream::OpenWrite(const std::string& address) { return Open(address, false, true, true); }
std::shared_ptr<TStream> TStream::OpenReadWrite(const std::string& address) { return Open(address, true, true, false); }
std::shared_ptr<TStream> TStream::CreateNew(const std::string& address) {
  return Open(address, false, true, true, true);
}

// The stream can be both read and written, and Bytes returns its current contents.
std::shared_ptr<TStream> TStream::FromBytes(std::vector<uint8_t> bytes, Numbers numbers) {
  return std::shared_ptr<TStream>(new TStream(std::make_unique<MemoryBackend>(std::move(bytes)), numbers));
}

// Numbers are always binary here, whatever the embedded data holds.
std::shared_ptr<TStream> TStream::FromMemory(const uint8_t* data, int64_t size) {
  return std::shared_ptr<TStream>(new TStream(std::make_unique<ConstMemoryBackend>(data, size), Numbers::kBinary));
}

// The new stream keeps this stream's number format and starts at position 0. After Close it cannot
// be made and nullptr is returned.
std::shared_ptr<TStream> TStream::Duplicate() {
  if (!backend_) return nullptr;
  std::unique_ptr<StreamBackend> backend = backend_->Duplicate();
  if (!backend) return nullptr;
  return std::shared_ptr<TStream>(new TStream(std::move(backend), numbers_));
}

// Once the stream is closed, every operation returns 0, false or nothing instead of failing.
int64_t TStream::Read(void* destination, int64_t count) { return backend_ ? backend_->Read(destination, count) : 0; }
int64_t TStream::ReadAt(int64_t position, void* destination, int64_t count) const {
  return backend_ ? backend_->ReadAt(position, destination, count) : 0;
}
int64_t TStream::Write(const void* source, int64_t count) { return backend_ ? backend_->Write(source, count) : 0; }
int64_t TStream::Pos() const { return backend_ ? backend_->Pos() : 0; }
bool TStream::Seek(int64_t position) { return backend_ && backend_->Seek(position); }
int64_t TStream::Size() const { return backend_ ? backend_->Size() : 0; }
void TStream::Flush() {
  if (backend_) backend_->Flush();
}
// The write error is saved before the backend goes, so WriteError still reports it afterwards; a
// second Close does nothing.
void TStream::Close() {
  if (!backend_) return;
  backend_->Flush();
  write_error_ = backend_->WriteError();
  backend_.reset();
}
int TStream::WriteError() const { return backend_ ? backend_->WriteError() : write_error_; }
bool TStream::CanRead() const { return backend_ && backend_->CanRead(); }
bool TStream::CanWrite() const { return backend_ && backend_->CanWrite(); }

// The static empty vector gives a reference that stays valid when there is no vector. A memory
// backend's vector is valid only until the stream is closed or destroyed.
const std::vector<uint8_t>& TStream::Bytes() const {
  static const std::vector<uint8_t> kEmpty;
  const std::vector<uint8_t>* bytes = backend_ ? backend_->Bytes() : nullptr;
  return bytes ? *bytes : kEmpty;
}

// --- reads -----------------------------------------------------------------

bool TStream::TryReadBytes(void* destination, int64_t count) {
  // A negative count fails at once. Otherwise only a read of the full count succeeds, though a
  // short read has still used up the bytes it got.
  if (count < 0) return false;
  return Read(destination, count) == count;
}

void TStream::ReadBytesOrDie(void* destination, int64_t count) {
  if (!TryReadBytes(destination, count)) ProgramError("Error reading from stream");
}

// Fails only when Eof reports the end. An empty line still succeeds, and the conversions turn it,
// or any text without a number, into 0.
bool TStream::TryReadNumberLine(std::string& line) {
  if (Eof()) return false;
  line = ReadLine();
  return true;
}

template <class T>
bool TStream::TryReadBinary(T& value) {
  // Example: the line "300" read as int16_t stays 300; "70000" becomes 32767; "-1e40" read as
  // float becomes minus infinity; "nan" stays NaN.
  if (numbers_ == Numbers::kTextLines) {
    std::string line;
    if (!TryReadNumberLine(line)) return false;
    // A number past T's range is held at its end (a real one past float's
    // reads as infinite): converted as it is, it would be undefined, or wrap
    // round into another number.
    if constexpr (std::is_floating_point_v<T>) {
      const double read = std::strtod(line.c_str(), nullptr);
      constexpr double kLargest = std::numeric_limits<T>::max();
      constexpr T kInfinity = std::numeric_limits<T>::infinity();
      value = std::fabs(read) <= kLargest || std::isnan(read) ? static_cast<T>(read)
              : read < 0                                      ? -kInfinity
                                                              : kInfinity;
    } else {
      // strtoll itself holds a number too long for long long at its largest or smallest value, and
      // the clamp then narrows it to T.
      const long long read = std::strtoll(line.c_str(), nullptr, 10);
      value = static_cast<T>(std::clamp<long long>(read, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    }
    return true;
  }
  // Little-endian on disk and in memory on this platform.
  return TryReadBytes(&value, sizeof(T));
}

bool TStream::TryReadByte(int8_t& value) {
  // Bytes are raw on every stream; only numbers become lines of text.
  return TryReadBytes(&value, 1);
}
bool TStream::TryReadShort(int16_t& value) { return TryReadBinary(value); }
bool TStream::TryReadInt(int32_t& value) { return TryReadBinary(value); }
bool TStream::TryReadLong(int64_t& value) { return TryReadBinary(value); }
bool TStream::TryReadFloat(float& value) { return TryReadBinary(value); }
bool TStream::TryReadDouble(double& value) { return TryReadBinary(value); }

namespace {
// The value starts at 0. A failed read ends the program through ProgramError, which never returns.
template <class T, class Reader>
T ReadOrDie(Reader&& reader) {
  T value{};
  if (!reader(value)) ProgramError("Error reading from stream");
  return value;
}
}  // namespace

int8_t TStream::ReadByte() { return ReadOrDie<int8_t>([this](int8_t& v) { return TryReadByte(v); }); }
int16_t TStream::ReadShort() { return ReadOrDie<int16_t>([this](int16_t& v) { return TryReadShort(v); }); }
int32_t TStream::ReadInt() { return ReadOrDie<int32_t>([this](int32_t& v) { return TryReadInt(v); }); }
int64_t TStream::ReadLong() { return ReadOrDie<int64_t>([this](int64_t& v) { return TryReadLong(v); }); }
float TStream::ReadFloat() { return ReadOrDie<float>([this](float& v) { return TryReadFloat(v); }); }
double TStream::ReadDouble() { return ReadOrDie<double>([this](double& v) { return TryReadDouble(v); }); }

// --- writes ----------------------------------------------------------------

void TStream::WriteBytes(const void* source, int64_t count) {
  // A write the system refuses (a full disk) is the writer's to report, from
  // WriteError; writing where nothing can be written is the program's mistake.
  if (count > 0 && Write(source, count) != count && WriteError() == 0) ProgramError("Error writing to stream");
}

// Example: WriteInt(7) on a text stream writes "7\r\n", and WriteFloat(0.5f) writes
// "0.500000000\r\n": %#.9g keeps nine significant digits, trailing zeros and the point. Nine
// digits are enough for any float to read back unchanged.
template <class T>
void TStream::WriteBinary(T value) {
  if (numbers_ == Numbers::kTextLines) {
    char text[64];
    if constexpr (std::is_floating_point_v<T>) {
      std::snprintf(text, sizeof text, "%#.9g", static_cast<double>(value));
    } else {
      std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    }
    WriteLine(text);
    return;
  }
  WriteBytes(&value, sizeof(T));
}

// The byte goes out raw even on a text stream, which matches TryReadByte.
void TStream::WriteByte(int8_t value) { WriteBytes(&value, 1); }
void TStream::WriteShort(int16_t value) { WriteBinary(value); }
void TStream::WriteInt(int32_t value) { WriteBinary(value); }
void TStream::WriteLong(int64_t value) { WriteBinary(value); }
void TStream::WriteFloat(float value) { WriteBinary(value); }
void TStream::WriteDouble(double value) { WriteBinary(value); }

// --- text ------------------------------------------------------------------

std::string TStream::ReadLine() {
  std::string line;
  char c = 0;
  while (Read(&c, 1) == 1) {
    if (c == '\n') break;
    if (c == '\0' && numbers_ == Numbers::kTextLines) break;
    if (c != '\r') line.push_back(c);
  }
  return line;
}

// Every line ends in "\r\n", and ReadLine drops the '\r' when reading it back.
void TStream::WriteLine(const std::string& text) {
  WriteString(text);
  WriteBytes("\r\n", 2);
}

// Writes the bytes alone, with no terminator or length, so nothing in the stream marks where the
// text ends.
void TStream::WriteString(const std::string& text) {
  WriteBytes(text.data(), static_cast<int64_t>(text.size()));
}
