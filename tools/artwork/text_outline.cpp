// Reads glyph outlines with FreeType (unscaled, so the result does not depend on
// hinting) and flattens their curves into short straight edges.
#include "tools/artwork/text_outline.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstdio>
#include <cstdlib>

namespace artwork {

namespace {

// Each conic or cubic segment becomes this many straight edges.
constexpr int kCurveSteps = 10;

// This state passes through FT_Outline_Decompose's user pointer. `pen` keeps the last point added,
// because FreeType gives the curve callbacks only the control and end points, not the start.
struct Flattener {
  std::vector<Contour>* contours;
  Vec2 pen;
  Vec2 offset;
  float scale;

  // Converts font units to em units and shifts by the glyph's pen offset. For example, with
  // units_per_EM 2048 and offset x 3, font x 1024 maps to 3.5.
  Vec2 Map(const FT_Vector* v) const {
    return {static_cast<float>(v->x) * scale + offset.x, static_cast<float>(v->y) * scale + offset.y};
  }
  // A contour must already exist, so MoveTo has to run before any edge is added.
  void Add(Vec2 p) {
    contours->back().push_back(p);
    pen = p;
  }
};

// Each outline contour starts here. Returning 0 tells FreeType to keep going.
int MoveTo(const FT_Vector* to, void* user) {
  auto* f = static_cast<Flattener*>(user);
  f->contours->emplace_back();
  f->Add(f->Map(to));
  return 0;
}

int LineTo(const FT_Vector* to, void* user) {
  auto* f = static_cast<Flattener*>(user);
  f->Add(f->Map(to));
  return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto* f = static_cast<Flattener*>(user);
  const Vec2 a = f->pen;
  const Vec2 b = f->Map(control);
  const Vec2 c = f->Map(to);
  // Starting at i = 1 skips t = 0, whose point equals `pen` and is already stored. The last step,
  // t = 1, lands exactly on `to`.
  for (int i = 1; i <= kCurveSteps; ++i) {
    const float t = static_cast<float>(i) / kCurveSteps;
    const float u = 1 - t;
    f->Add(a * (u * u) + b * (2 * u * t) + c * (t * t));
  }
  return 0;
}

int CubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user) {
  auto* f = static_cast<Flattener*>(user);
  const Vec2 a = f->pen;
  const Vec2 b = f->Map(control1);
  const Vec2 c = f->Map(control2);
  const Vec2 d = f->Map(to);
  for (int i = 1; i <= kCurveSteps; ++i) {
    const float t = static_cast<float>(i) / kCurveSteps;
    const float u = 1 - t;
    f->Add(a * (u * u * u) + b * (3 * u * u * t) + c * (3 * u * t * t) + d * (t * t * t));
  }
  return 0;
}

// The high bits of the leading byte set the number of continuation bytes, and the mask strips the
// length marker. For example, bytes C3 A9 give extra 1 and 0xC3 & 0x1F = 3, then (3 << 6) | 0x29 =
// U+00E9.
std::vector<char32_t> DecodeUtf8(const std::string& text) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    char32_t code = extra == 0 ? byte : byte & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < text.size(); ++k) {
      code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    out.push_back(code);
    i += extra + 1;
  }
  return out;
}

// Exits with status 1 right away, so no destructors run after it.
[[noreturn]] void Die(const std::string& message) {
  std::fprintf(stderr, "make_artwork: %s\n", message.c_str());
  std::exit(1);
}

}  // namespace

struct OutlineFont::Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

OutlineFont::OutlineFont(const std::string& path) : face_(std::make_unique<Face>()) {
  if (FT_Init_FreeType(&face_->library) != 0) Die("cannot start FreeType");
  if (FT_New_Face(face_->library, path.c_str(), 0, &face_->face) != 0) Die("cannot read font " + path);
}

// The face is released before the library that created it. The null checks skip handles that were
// never set.
OutlineFont::~OutlineFont() {
  if (face_->face != nullptr) FT_Done_Face(face_->face);
  if (face_->library != nullptr) FT_Done_FreeType(face_->library);
}

// `x` is the pen position in em units. A kerning pair is looked up only when a previous glyph
// exists. A character with no glyph gets index 0, which also makes the next character skip
// kerning.
TextOutline OutlineFont::Layout(const std::string& utf8) const {
  FT_Face face = face_->face;
  const float scale = 1.0f / static_cast<float>(face->units_per_EM);
  TextOutline text;
  FT_Outline_Funcs funcs{};
  funcs.move_to = MoveTo;
  funcs.line_to = LineTo;
  funcs.conic_to = ConicTo;
  funcs.cubic_to = CubicTo;
  float x = 0;
  FT_UInt previous = 0;
  for (const char32_t code : DecodeUtf8(utf8)) {
    const FT_UInt index = FT_Get_Char_Index(face, code);
    if (previous != 0 && FT_HAS_KERNING(face)) {
      FT_Vector kern{};
      FT_Get_Kerning(face, previous, index, FT_KERNING_UNSCALED, &kern);
      x += static_cast<float>(kern.x) * scale;
    }
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0) Die("cannot load a glyph");
    // Each glyph gets a fresh flattener whose offset is the current pen position. All glyphs
    // append to the same contour list.
    Flattener flattener{&text.contours, {}, {x, 0}, scale};
    FT_Outline_Decompose(&face->glyph->outline, &funcs, &flattener);
    x += static_cast<float>(face->glyph->advance.x) * scale;
    previous = index;
  }
  text.width = x;
  // Cap height is the top of the control box of 'H'. It stays 0 if that glyph fails to load.
  const FT_UInt capital = FT_Get_Char_Index(face, 'H');
  if (FT_Load_Glyph(face, capital, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) == 0) {
    FT_BBox box{};
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
    text.capHeight = static_cast<float>(box.yMax) * scale;
  }
  return text;
}

// Contour count and order are kept, so holes and outer contours keep their pairing.
std::vector<Contour> Placed(const TextOutline& text, const std::function<Vec2(Vec2)>& place) {
  std::vector<Contour> out;
  for (const Contour& contour : text.contours) {
    Contour moved;
    for (const Vec2 p : contour) moved.push_back(place(p));
    out.push_back(std::move(moved));
  }
  return out;
}

Shape CentredText(const TextOutline& text, Vec2 centre, float capHeight) {
  // `k` maps em units to drawing units. For example, text.capHeight 0.7 and capHeight 0.35 give k
  // 0.5. The line is centred on half its advance and on half the cap height, so descenders hang
  // below the centre.
  const float k = capHeight / text.capHeight;
  return Contours(Placed(text, [&](Vec2 p) {
    return Vec2{centre.x + (p.x - text.width / 2) * k, centre.y + (p.y - text.capHeight / 2) * k};
  }));
}

}  // namespace artwork
