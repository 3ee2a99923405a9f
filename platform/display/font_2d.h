// Fonts of the 2D layer: TrueType files (paths or "incbin::" names) rendered by
// FreeType into glyph pictures kept on the CPU, so a new GL context can take
// them again. The 2D layer uploads and draws them (platform/draw_2d.h). A font
// holds its pictures within a fixed number of bytes, however many characters
// its texts bring.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Font style flags.
enum FontStyle : int { kFontBold = 1, kFontItalic = 2, kFontSmooth = 4 };

struct TGlyph2D {
  int width = 0;  // picture size in pixels; 0 for blanks
  int height = 0;
  std::vector<uint8_t> coverage;  // width x height, rows top down: the ink's alpha
  int left = 0;                   // from the pen to the picture's left edge
  int top = 0;                    // from the line's top to the picture's top edge
  int advance = 0;                // pen step in pixels
  // The texture of the context it was uploaded to.
  uint64_t generation = 0;
  uint32_t texture = 0;
};

class TFont2D {
 public:
  // What the glyph pictures of one font may hold at most: at 128 pixels
  // about 2,000 glyphs, more than a screen line of them.
  static constexpr size_t kGlyphCacheBytes = size_t{16} << 20;
  // What a held glyph costs beside its picture (its records and texture).
  static constexpr size_t kGlyphRecordBytes = 256;

  // Null when the file cannot be read or is no font FreeType knows.
  static std::shared_ptr<TFont2D> Load(const std::string& address, int pixel_size, int style);
  ~TFont2D();
  TFont2D(const TFont2D&) = delete;
  TFont2D& operator=(const TFont2D&) = delete;

  // Line height (ascent + descent) and the ascent, in whole pixels.
  int Height() const { return height_; }
  int Ascent() const { return ascent_; }
  // Width of a UTF-8 text at scale 1, the sum of the pen steps of its first
  // `most` code points, measured without rendering a glyph.
  int TextWidth(std::string_view text, size_t most = SIZE_MAX);
  // Pen step of a code point.
  int Advance(uint32_t code_point);
  // The glyph of a code point, rendered on first use; code points the font
  // lacks share its missing-glyph picture. The reference holds until the next
  // call: the least recently used glyphs give way to keep the pictures within
  // the cache's size.
  TGlyph2D& Glyph(uint32_t code_point);

  // The glyphs held and what they cost (pictures and records).
  size_t CachedGlyphs() const { return cached_.size(); }
  size_t CachedBytes() const { return cached_bytes_; }
  // Renders held glyphs and those rendered again after they gave way.
  int64_t RenderedGlyphs() const { return rendered_; }
  void SetGlyphCacheBytes(size_t bytes);

 private:
  TFont2D() = default;
  struct Face;
  struct Cached {
    unsigned index;
    TGlyph2D glyph;
  };
  unsigned GlyphIndex(uint32_t code_point) const;
  int LoadGlyph(unsigned index);
  void Render(unsigned index, TGlyph2D& glyph);
  void Release(std::list<Cached>::iterator entry);
  void Trim();

  std::unique_ptr<Face> face_;
  std::vector<uint8_t> bytes_;  // FreeType reads the face from here
  std::vector<int> advances_;   // per glyph index; -1 until loaded
  std::list<Cached> recent_;    // most recently used first
  std::unordered_map<unsigned, std::list<Cached>::iterator> cached_;
  size_t cached_bytes_ = 0;
  size_t cache_limit_ = kGlyphCacheBytes;
  int64_t rendered_ = 0;
  int style_ = 0;
  int height_ = 0;
  int ascent_ = 0;
};

// Reads the code point that starts at `at` in a UTF-8 text and moves `at`
// past it; a byte that does not start valid UTF-8 counts as Latin-1.
uint32_t NextCodePoint(std::string_view text, size_t& at);
