// Fonts of the 2D layer: TrueType files (paths or "incbin::" names) rendered by
// FreeType into glyph pictures kept on the CPU, so a new GL context can take
// them again. The 2D layer uploads and draws them (platform/draw_2d.h).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/pictures/pixmap.h"

// Font style flags.
enum FontStyle : int { kFontBold = 1, kFontItalic = 2, kFontSmooth = 4 };

struct TGlyph2D {
  PixmapPtr pixmap;  // white with the coverage in alpha; Null for blanks
  int left = 0;      // from the pen to the picture's left edge
  int top = 0;       // from the line's top to the picture's top edge
  int advance = 0;   // pen step in pixels
  // The texture of the context it was uploaded to.
  uint64_t generation = 0;
  uint32_t texture = 0;
};

class TFont2D {
 public:
  // Null when the file cannot be read or is no font FreeType knows.
  static std::shared_ptr<TFont2D> Load(const std::string& address, int pixel_size, int style);
  ~TFont2D();
  TFont2D(const TFont2D&) = delete;
  TFont2D& operator=(const TFont2D&) = delete;

  // Line height (ascent + descent) and the ascent, in whole pixels.
  int Height() const { return height_; }
  int Ascent() const { return ascent_; }
  // Width of a UTF-8 text at scale 1: the sum of the pen steps.
  int TextWidth(const std::string& text);
  // The glyph of a code point, rendered on first use (a box-less blank when the
  // font lacks it).
  TGlyph2D& Glyph(uint32_t code_point);

 private:
  TFont2D() = default;
  struct Face;
  std::unique_ptr<Face> face_;
  std::vector<uint8_t> bytes_;  // FreeType reads the face from here
  std::map<uint32_t, TGlyph2D> glyphs_;
  int style_ = 0;
  int height_ = 0;
  int ascent_ = 0;
};

// Code points of a UTF-8 text; bytes that are not UTF-8 count as Latin-1.
std::vector<uint32_t> CodePoints(const std::string& text);
