// FreeType rendering of glyphs into CPU pictures, one font face per TFont2D.
#include "platform/display/font_2d.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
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
  static FT_Library library = [] {
    FT_Library made = nullptr;
    return FT_Init_FreeType(&made) == 0 ? made : nullptr;
  }();
  return library;
}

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
  font->ascent_ = Pixels26(face->size->metrics.ascender);
  font->height_ = font->ascent_ + Pixels26(-face->size->metrics.descender);
  return font;
}

TFont2D::~TFont2D() {
  for (auto& [code, glyph] : glyphs_) FreeGLNames(GLNameKind::kTexture, &glyph.texture, 1, glyph.generation);
}

TGlyph2D& TFont2D::Glyph(uint32_t code_point) {
  const auto found = glyphs_.find(code_point);
  if (found != glyphs_.end()) return found->second;
  TGlyph2D& glyph = glyphs_[code_point];
  FT_Face face = face_->face;
  const FT_UInt index = FT_Get_Char_Index(face, code_point);
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | ((style_ & kFontSmooth) ? 0 : FT_LOAD_TARGET_MONO)) != 0) {
    return glyph;
  }
  FT_GlyphSlot slot = face->glyph;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    if (style_ & kFontBold) FT_Outline_Embolden(&slot->outline, face->size->metrics.x_ppem * 3);
    if (style_ & kFontItalic) {
      FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};  // about 12 degrees
      FT_Outline_Transform(&slot->outline, &shear);
    }
  }
  glyph.advance = Pixels26(slot->advance.x) + ((style_ & kFontBold) ? 1 : 0);
  const FT_Render_Mode mode = (style_ & kFontSmooth) ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO;
  if (FT_Render_Glyph(slot, mode) != 0) return glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  glyph.left = slot->bitmap_left;
  glyph.top = ascent_ - slot->bitmap_top;
  if (bitmap.width == 0 || bitmap.rows == 0) return glyph;
  glyph.pixmap = TPixmap::Create(static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows), false);
  glyph.pixmap->SetHasAlpha(true);
  for (unsigned y = 0; y < bitmap.rows; ++y) {
    const uint8_t* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
    uint8_t* out = glyph.pixmap->PixelAt(0, static_cast<int>(y));
    for (unsigned x = 0; x < bitmap.width; ++x, out += 4) {
      const uint8_t coverage =
          bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0) : row[x];
      out[0] = out[1] = out[2] = 255;
      out[3] = coverage;
    }
  }
  return glyph;
}

int TFont2D::TextWidth(const std::string& text) {
  int width = 0;
  for (const uint32_t code : CodePoints(text)) width += Glyph(code).advance;
  return width;
}

std::vector<uint32_t> CodePoints(const std::string& text) {
  std::vector<uint32_t> codes;
  codes.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const uint8_t lead = static_cast<uint8_t>(text[i]);
    int extra = lead >= 0xF0 && lead < 0xF8 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : 0;
    if (lead >= 0xF8) extra = 0;
    uint32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
    bool valid = i + static_cast<size_t>(extra) < text.size();
    for (int k = 1; valid && k <= extra; ++k) {
      const uint8_t next = static_cast<uint8_t>(text[i + static_cast<size_t>(k)]);
      valid = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    if (extra > 0 && !valid) {
      codes.push_back(lead);  // not UTF-8: take the byte as Latin-1
      ++i;
      continue;
    }
    codes.push_back(code);
    i += static_cast<size_t>(extra) + 1;
  }
  return codes;
}
