// FreeType rendering of glyphs into CPU pictures, one font face per TFont2D,
// held by glyph (not by character) in a cache of fixed size.
#include "platform/display/font_2d.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <iterator>
#include <mutex>

#include "platform/core/stream.h"
#include "platform/display/gl_name_queue.h"

namespace {

// FreeType's library object is not thread-safe for face creation. Fonts may be
// released during static destruction, so the lock is never destroyed.
std::mutex& FreeTypeMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

FT_Library Library() {
  // Made once, on first use; when FreeType fails to start it stays null and Load refuses every
  // font.
  static FT_Library library = [] {
    FT_Library made = nullptr;
    return FT_Init_FreeType(&made) == 0 ? made : nullptr;
  }();
  return library;
}

// Converts 26.6 fixed point to whole pixels, rounding up: 1000 (15.6 pixels) becomes (1000 + 63)
// >> 6 = 16.
int Pixels26(FT_Pos value) {
  return static_cast<int>((value + 63) >> 6);
}

}  // namespace

struct TFont2D::Face {
  FT_Face face = nullptr;
  ~Face() {
    const std::lock_guard<std::mutex> lock(FreeTypeMutex());
    if (face) FT_Done_Face(face);
  }
};

std::shared_ptr<TFont2D> TFont2D::Load(const std::string& address, int pixel_size, int style) {
  if (pixel_size < 1) return nullptr;
  const auto stream = TStream::OpenRead(address);
  if (!stream || stream->Remaining() <= 0) return nullptr;
  std::shared_ptr<TFont2D> font(new TFont2D);
  font->bytes_.resize(static_cast<size_t>(stream->Remaining()));
  // The bytes stay in the font because FreeType reads the face from that memory for as long as the
  // face lives.
  if (!stream->TryReadBytes(font->bytes_.data(), static_cast<int64_t>(font->bytes_.size()))) return nullptr;
  font->face_ = std::make_unique<Face>();
  {
    const std::lock_guard<std::mutex> lock(FreeTypeMutex());
    if (!Library()) return nullptr;
    if (FT_New_Memory_Face(Library(), font->bytes_.data(), static_cast<FT_Long>(font->bytes_.size()), 0,
                           &font->face_->face) != 0) {
      font->face_->face = nullptr;
      return nullptr;
    }
  }
  FT_Face face = font->face_->face;
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixel_size)) != 0) return nullptr;
  font->style_ = style;
  // One step per glyph index, -1 meaning not loaded yet; LoadGlyph fills them in.
  font->advances_.assign(static_cast<size_t>(std::max<FT_Long>(face->num_glyphs, 0)), -1);
  font->ascent_ = Pixels26(face->size->metrics.ascender);
  // The descender is negative, so it is negated: ascent 16 and descender -3.5 pixels give 16 + 4 =
  // 20.
  font->height_ = font->ascent_ + Pixels26(-face->size->metrics.descender);
  return font;
}

TFont2D::~TFont2D() {
  // Each cached glyph's texture goes to the name queue with the generation it was made in, since
  // this can run when no GL work is allowed.
  for (Cached& entry : recent_) FreeGLNames(GLNameKind::kTexture, &entry.glyph.texture, 1, entry.glyph.generation);
}

unsigned TFont2D::GlyphIndex(uint32_t code_point) const {
  return FT_Get_Char_Index(face_->face, code_point);
}

// Loads a glyph's outline into the face's slot and returns its pen step, or
// -1 when FreeType cannot load it (its step is then 0).
int TFont2D::LoadGlyph(unsigned index) {
  FT_Face face = face_->face;
  const bool loaded =
      FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | ((style_ & kFontSmooth) ? 0 : FT_LOAD_TARGET_MONO)) == 0;
  // Bold widens every step by one pixel; a glyph FreeType cannot load has step 0.
  const int advance = loaded ? Pixels26(face->glyph->advance.x) + ((style_ & kFontBold) ? 1 : 0) : 0;
  if (index < advances_.size()) advances_[index] = advance;
  return loaded ? advance : -1;
}

int TFont2D::Advance(uint32_t code_point) {
  const unsigned index = GlyphIndex(code_point);
  if (index < advances_.size() && advances_[index] >= 0) return advances_[index];
  // A failed load gives 0 here, so text measuring never goes negative.
  return std::max(LoadGlyph(index), 0);
}

void TFont2D::Render(unsigned index, TGlyph2D& glyph) {
  // Counted even when loading fails; the glyph's fields then stay empty.
  ++rendered_;
  const int advance = LoadGlyph(index);
  if (advance < 0) return;
  glyph.advance = advance;
  FT_Face face = face_->face;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    // The strength is in 26.6 units: a 16-pixel font gets 48, three quarters of a pixel.
    if (style_ & kFontBold) FT_Outline_Embolden(&slot->outline, face->size->metrics.x_ppem * 3);
    if (style_ & kFontItalic) {
      FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};  // about 12 degrees
      FT_Outline_Transform(&slot->outline, &shear);
    }
  }
  const FT_Render_Mode mode = (style_ & kFontSmooth) ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO;
  if (FT_Render_Glyph(slot, mode) != 0) return;
  const FT_Bitmap& bitmap = slot->bitmap;
  glyph.left = slot->bitmap_left;
  // Top is measured down from the line's top: ascent 16 and a bitmap top of 12 give 4.
  glyph.top = ascent_ - slot->bitmap_top;
  // A glyph with no pixels, such as a space, keeps its step and position but no coverage.
  if (bitmap.width == 0 || bitmap.rows == 0) return;
  glyph.width = static_cast<int>(bitmap.width);
  glyph.height = static_cast<int>(bitmap.rows);
  glyph.coverage.resize(static_cast<size_t>(glyph.width) * static_cast<size_t>(glyph.height));
  uint8_t* out = glyph.coverage.data();
  for (unsigned y = 0; y < bitmap.rows; ++y) {
    const uint8_t* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
    for (unsigned x = 0; x < bitmap.width; ++x) {
      *out++ = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0) : row[x];
    }
  }
}

// A hit moves the entry to the front of the recency list; a miss renders into a new front entry,
// adds its bytes and trims. The reference stays valid because Trim never removes the front entry,
// but a later call may remove it.
TGlyph2D& TFont2D::Glyph(uint32_t code_point) {
  const unsigned index = GlyphIndex(code_point);
  const auto found = cached_.find(index);
  if (found != cached_.end()) {
    recent_.splice(recent_.begin(), recent_, found->second);
    return found->second->glyph;
  }
  recent_.push_front(Cached{index, TGlyph2D{}});
  cached_.emplace(index, recent_.begin());
  TGlyph2D& glyph = recent_.front().glyph;
  Render(index, glyph);
  cached_bytes_ += glyph.coverage.size() + kGlyphRecordBytes;
  Trim();
  return glyph;
}

void TFont2D::Release(std::list<Cached>::iterator entry) {
  FreeGLNames(GLNameKind::kTexture, &entry->glyph.texture, 1, entry->glyph.generation);
  cached_bytes_ -= entry->glyph.coverage.size() + kGlyphRecordBytes;
  // The map entry is erased first because its key is read from the list node erased next.
  cached_.erase(entry->index);
  recent_.erase(entry);
}

// The least recently used glyphs give way; the one just used always stays.
void TFont2D::Trim() {
  while (cached_bytes_ > cache_limit_ && recent_.size() > 1) Release(std::prev(recent_.end()));
}

void TFont2D::SetGlyphCacheBytes(size_t bytes) {
  cache_limit_ = bytes;
  Trim();
}

int TFont2D::TextWidth(std::string_view text, size_t most) {
  int width = 0;
  // Stops after `most` code points; most 0 gives width 0.
  for (size_t at = 0; at < text.size() && most > 0; --most) width += Advance(NextCodePoint(text, at));
  return width;
}

// Needs at < text.size(). C2-DF start two-byte, E0-EF three-byte and F0-F7 four-byte sequences;
// all other bytes stand alone. The mask keeps the lead's payload: 0x1F, 0x0F or 0x07. Example: C3
// A9 gives (0x03 << 6) | 0x29 = 0xE9 and moves at by 2.
uint32_t NextCodePoint(std::string_view text, size_t& at) {
  const uint8_t lead = static_cast<uint8_t>(text[at]);
  int extra = lead >= 0xF0 && lead < 0xF8 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : 0;
  if (lead >= 0xF8) extra = 0;
  uint32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
  // A sequence cut off by the end of the text is not valid.
  bool valid = at + static_cast<size_t>(extra) < text.size();
  for (int k = 1; valid && k <= extra; ++k) {
    const uint8_t next = static_cast<uint8_t>(text[at + static_cast<size_t>(k)]);
    valid = (next & 0xC0) == 0x80;
    code = (code << 6) | (next & 0x3F);
  }
  if (extra > 0 && !valid) {
    ++at;
    return lead;  // not UTF-8: the byte as Latin-1
  }
  at += static_cast<size_t>(extra) + 1;
  return code;
}
