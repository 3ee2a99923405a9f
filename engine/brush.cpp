// TBrush bodies: copying, the setters and the "draws alike" comparison that
// mesh building uses to merge surfaces.
#include "engine/brush.h"

#include <algorithm>

#include "engine/engine_error.h"
#include "engine/entity.h"

// Copies every field, tex_frame and name included; the eight slots are shared_ptr copies, so both
// brushes refer to the same textures.
void TBrush::CopyValuesTo(TBrush& target) const {
  target.no_texs = no_texs;
  target.name = name;
  target.red = red;
  target.green = green;
  target.blue = blue;
  target.alpha = alpha;
  target.shine = shine;
  target.blend = blend;
  target.fx = fx;
  target.tex_frame = tex_frame;
  target.tex = tex;
}

std::shared_ptr<TBrush> TBrush::Copy() const {
  auto copy = std::make_shared<TBrush>();
  CopyValuesTo(*copy);
  return copy;
}

std::shared_ptr<TBrush> TBrush::CreateBrush(float red, float green, float blue) {
  auto brush = std::make_shared<TBrush>();
  brush->BrushColor(red, green, blue);
  return brush;
}

// Values are divided by 255 and not clamped: 255, 128, 0 give 1.0, about 0.502 and 0, while 510
// gives 2.0.
int TBrush::BrushColor(float r, float g, float b) {
  red = r / 255.0f;
  green = g / 255.0f;
  blue = b / 255.0f;
  return 0;
}

int TBrush::BrushAlpha(float a) {
  alpha = a;
  return 0;
}

int TBrush::BrushShininess(float s) {
  shine = s;
  return 0;
}

// With 4 frames, frame 9 becomes 3 and -2 becomes 0; no_texs only grows, so filling slot 2 and
// then slot 0 leaves it at 3.
void SetBrushTexture(TBrush& b, const std::shared_ptr<TTexture>& texture, int frame, int index, const char* op) {
  NeedTextureSlot(index, op);
  const TTexture& t = Need(texture, op);
  b.tex[static_cast<size_t>(index)] = texture;
  b.no_texs = std::max(b.no_texs, index + 1);
  // Clamp high first, then low: a texture without frames still gets frame 0.
  b.tex_frame = std::max(std::min(frame, t.no_frames - 1), 0);
}

int TBrush::BrushTexture(const std::shared_ptr<TTexture>& texture, int frame, int index) {
  SetBrushTexture(*this, texture, frame, index, "BrushTexture");
  return 0;
}

int TBrush::BrushBlend(int b) {
  blend = b;
  return 0;
}

int TBrush::BrushFX(int f) {
  fx = f;
  return 0;
}

std::shared_ptr<TBrush> TBrush::GetEntityBrush(const std::shared_ptr<TEntity>& ent) {
  return Need(Need(ent, "GetEntityBrush").brush, "GetEntityBrush").Copy();
}

namespace {
// An empty slot matches only another empty slot; filled slots match on GL texture, blend and
// coords rather than on the object, so two texture objects sharing one GL texture and settings
// draw alike.
bool TexturesDrawAlike(const TTexture* a, const TTexture* b) {
  if ((a == nullptr) != (b == nullptr)) return false;
  if (a == nullptr) return true;
  return a->gltex == b->gltex && a->blend == b->blend && a->coords == b->coords;
}
}  // namespace

int TBrush::CompareBrushes(const std::shared_ptr<TBrush>& a, const std::shared_ptr<TBrush>& b) {
  // Two null brushes count as alike, one null as different.
  if (!a || !b) return (!a && !b) ? 1 : 0;
  // Colours, alpha and shine are compared with exact float equality.
  if (a->no_texs != b->no_texs || a->red != b->red || a->green != b->green || a->blue != b->blue ||
      a->alpha != b->alpha || a->shine != b->shine || a->blend != b->blend || a->fx != b->fx) {
    return 0;
  }
  // All eight slots are compared, not only the first no_texs.
  for (size_t i = 0; i < a->tex.size(); ++i) {
    if (!TexturesDrawAlike(a->tex[i].get(), b->tex[i].get())) return 0;
  }
  return 1;
}

void TBrush::PaintFrom(const TBrush& from) {
  no_texs = from.no_texs;
  name = from.name;
  red = from.red;
  green = from.green;
  blue = from.blue;
  alpha = from.alpha;
  shine = from.shine;
  blend = from.blend;
  fx = from.fx;
  tex = from.tex;
}
