// A set's or a custom shape's icon as the show keeps it: a picture in memory
// (made by a maker of content), or the picture file a content file carries,
// kept as its bytes or as the place of its bytes in the file, and decoded only
// while the icon is drawn. A show may carry thousands of icons, and its wheels
// show ten at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class TPixmap;
class TStream;

class IconPicture {
 public:
  IconPicture() = default;
  // The picture itself; Null is no icon. Not explicit: an icon is its picture.
  IconPicture(std::shared_ptr<TPixmap> pixmap);
  // A picture file's bytes; no icon when their header shows no picture, or
  // one larger than an icon is ever drawn. Nothing is decoded here.
  static IconPicture FromFile(std::vector<uint8_t> bytes);
  // The picture file in the next length bytes of the stream, which it skips.
  // They are read now for their header and again each time the icon is drawn,
  // and kept in between by their place alone: an icon off its wheel's rim
  // holds none of its bytes. No icon when the header shows no picture or one
  // larger than an icon is ever drawn, or the file is longer than an icon's
  // may be (its bytes are then not read at all).
  static IconPicture FromRecord(const std::shared_ptr<TStream>& stream, int64_t length);

  explicit operator bool() const { return pixmap_ != nullptr || file_ != nullptr || stream_ != nullptr; }
  // The picture's size (from the file's header for a file): 0 without an icon.
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  // The picture: the one given (shared, not copied), or the file decoded
  // afresh at each call (read again from its stream first); Null without an
  // icon, or when the file is damaged past its header or its stream is closed.
  std::shared_ptr<TPixmap> Pixmap() const;

 private:
  std::shared_ptr<TPixmap> pixmap_;
  // Shared, so that copies of an icon do not copy its bytes.
  std::shared_ptr<const std::vector<uint8_t>> file_;
  // Or where the file lies in a stream.
  std::shared_ptr<TStream> stream_;
  int64_t start_ = 0;
  int64_t length_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
};
