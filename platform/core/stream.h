// Byte streams with typed little-endian reads and writes, lines, position, seek
// and size, over files, embedded files and memory blocks.
//
// Addresses: a plain path; "littleendian::" + path (the same bytes, this
// platform is little-endian); "utf8::" + path, a text stream on which every
// number is one line of decimal text, and which, opened for reading, starts
// after a UTF-8 byte-order mark when the file has one; "incbin::" + the name
// of an embedded file.
//
// Two kinds of reads: the plain ones (ReadInt, ...) are for the program's own
// data and treat a read past the end as a program error; the Try ones report a
// short read and are what every reader of outside input uses.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class StreamBackend;

class TStream {
 public:
  enum class Numbers { kBinary, kTextLines };

  ~TStream();
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;

  // Opens an address for reading, writing (created or truncated) or both
  // (an existing file, not truncated). Null when it cannot be opened.
  static std::shared_ptr<TStream> OpenRead(const std::string& address);
  static std::shared_ptr<TStream> OpenWrite(const std::string& address);
  static std::shared_ptr<TStream> OpenReadWrite(const std::string& address);
  // Creates a file for writing that must not exist yet: Null when the name is
  // taken (or cannot be created), so two writers never share one file.
  static std::shared_ptr<TStream> CreateNew(const std::string& address);

  // A growable memory block, readable and writeable, starting at position 0;
  // its numbers binary, or lines of text as on a "utf8::" stream.
  static std::shared_ptr<TStream> FromBytes(std::vector<uint8_t> bytes = {}, Numbers numbers = Numbers::kBinary);
  // A read-only view of memory that outlives the stream (embedded files).
  static std::shared_ptr<TStream> FromMemory(const uint8_t* data, int64_t size);
  // A stream of its own over the same bytes, at position 0, for a reader that
  // goes on alone while this stream is used and even closed: a file's reads
  // through a descriptor of its own on the same open file (and never moves
  // this stream's position), a memory stream's holds a copy of the bytes.
  // Null when no descriptor is left.
  std::shared_ptr<TStream> Duplicate();

  // --- raw bytes -----------------------------------------------------------
  // Reads up to count bytes; returns how many were read (short at the end).
  int64_t Read(void* destination, int64_t count);
  // Reads up to count bytes at a position and leaves the stream's position as
  // it was; returns how many were read. It changes nothing in the stream, so
  // a thread may call it while another reads in order (not while one writes
  // or closes the stream).
  int64_t ReadAt(int64_t position, void* destination, int64_t count) const;
  // Writes count bytes; returns how many were written.
  int64_t Write(const void* source, int64_t count);

  int64_t Pos() const;
  // Moves to an absolute position within 0..Size(); false (and no move) outside.
  bool Seek(int64_t position);
  int64_t Size() const;
  int64_t Remaining() const { return Size() - Pos(); }
  bool Eof() const { return Pos() >= Size(); }
  void Flush();
  // Flushes and closes; WriteError still answers afterwards.
  void Close();
  // The errno of the first write the system refused (ENOSPC on a full disk),
  // 0 when every write went through. After such a failure the stream writes
  // nothing more: a writer checks this once it is done (after Close, to
  // include the last buffered bytes).
  int WriteError() const;
  bool IsOpen() const { return backend_ != nullptr; }
  bool CanRead() const;
  bool CanWrite() const;
  Numbers NumberFormat() const { return numbers_; }
  // The bytes of a memory stream (empty for other streams).
  const std::vector<uint8_t>& Bytes() const;

  // --- program data: a short read is a program error -----------------------
  void ReadBytesOrDie(void* destination, int64_t count);
  int8_t ReadByte();
  int16_t ReadShort();
  int32_t ReadInt();
  int64_t ReadLong();
  float ReadFloat();
  double ReadDouble();

  // --- outside input: false on a short or malformed read -------------------
  bool TryReadBytes(void* destination, int64_t count);
  bool TryReadByte(int8_t& value);
  bool TryReadShort(int16_t& value);
  bool TryReadInt(int32_t& value);
  bool TryReadLong(int64_t& value);
  bool TryReadFloat(float& value);
  bool TryReadDouble(double& value);

  // --- writes ------------------------------------------------------------
  void WriteBytes(const void* source, int64_t count);
  void WriteByte(int8_t value);
  void WriteShort(int16_t value);
  void WriteInt(int32_t value);
  void WriteLong(int64_t value);
  void WriteFloat(float value);
  void WriteDouble(double value);

  // --- text --------------------------------------------------------------
  // A line up to LF (or U+0000 on a text stream, or the end), every CR left out.
  std::string ReadLine();
  // The text and then CR LF.
  void WriteLine(const std::string& text);
  // Raw bytes of a string, no terminator.
  void WriteString(const std::string& text);

 private:
  TStream(std::unique_ptr<StreamBackend> backend, Numbers numbers);
  static std::shared_ptr<TStream> Open(const std::string& address, bool read, bool write, bool truncate,
                                       bool exclusive = false);
  template <class T> bool TryReadBinary(T& value);
  template <class T> void WriteBinary(T value);
  bool TryReadNumberLine(std::string& line);
  void SkipByteOrderMark();

  std::unique_ptr<StreamBackend> backend_;
  Numbers numbers_;
  int write_error_ = 0;
};
