// A picture file as the decoders read it: a range of a stream seen through a
// window of fixed size, so a file of any length costs the window, never its
// length. Reads go by position (TStream::ReadAt) and leave the stream as it is.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class TStream;

class PictureInput {
 public:
  // The window's size: what a decode holds of its file at a time.
  static constexpr int64_t kWindowBytes = int64_t{256} * 1024;

  // The bytes [offset, offset + length) of a stream, which outlives the
  // input; a range past the stream's end reads short there.
  PictureInput(const TStream& stream, int64_t offset, int64_t length);
  // A memory block that outlives the input, read without a copy of its own.
  PictureInput(const uint8_t* data, int64_t size);
  ~PictureInput();
  PictureInput(const PictureInput&) = delete;
  PictureInput& operator=(const PictureInput&) = delete;

  // The file's length, and the next byte's place in it.
  int64_t Length() const { return length_; }
  int64_t Position() const { return position_; }
  int64_t Remaining() const { return length_ - position_; }
  // Moves to a place in the file (clamped to its end).
  void Seek(int64_t position);
  // Moves forward count bytes, or to the end when fewer are left.
  void Skip(int64_t count);

  // Reads up to count bytes; how many were read (short at the file's end or
  // where the stream gives fewer).
  int64_t Read(void* destination, int64_t count);
  // The bytes from the position on that the window holds (refilled when it
  // holds none), without moving; empty at the end. Valid until the next call.
  std::span<const uint8_t> Peek();
  // Peek, then moves past what it gave.
  std::span<const uint8_t> Next();

  // The file's first count bytes (fewer when it is shorter), read apart from
  // the window: for the readers that need only a file's head.
  std::vector<uint8_t> Head(int64_t count) const;

 private:
  void Fill();

  const TStream* stream_ = nullptr;
  std::shared_ptr<TStream> memory_;  // the view of a memory block
  int64_t offset_ = 0;
  int64_t length_ = 0;
  int64_t position_ = 0;
  std::vector<uint8_t> window_;
  int64_t window_at_ = 0;  // the file's place of window_[0]
  int64_t window_bytes_ = 0;
};
