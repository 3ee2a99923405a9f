// TBrush: a material (colour, alpha, shininess, blend, effect bits and up to
// eight texture layers with a frame). Entities and surfaces each own one;
// assigning a brush copies its values, read-outs hand out copies.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/texture.h"

class TEntity;
class TSurface;

class TBrush {
 public:
  virtual ~TBrush() = default;

  int32_t no_texs = 0;  // highest used texture slot + 1
  std::string name;
  float red = 1.0f;
  float green = 1.0f;
  float blue = 1.0f;
  float alpha = 1.0f;  // 0 hides, below 1 blends; not clamped
  float shine = 0.0f;
  int32_t blend = 0;  // 0 or 1 alpha, 2 multiply, 3 add
  int32_t fx = 0;     // 1 full-bright, 2 vertex colours, 4 flat, 8 no fog, 16 no culling, 32 forced blending
  int32_t tex_frame = 0;
  // Layers 0..7; brushes refer to textures without owning their lifetime in the cache.
  std::array<std::shared_ptr<TTexture>, 8> tex{};

  // A new brush with the same values and the same texture references.
  virtual std::shared_ptr<TBrush> Copy() const;
  // Brushes are released when nothing refers to them; nothing to do.
  virtual int FreeBrush() { return 0; }
  // Colour from 0..255 values.
  static std::shared_ptr<TBrush> CreateBrush(float red = 255.0f, float green = 255.0f, float blue = 255.0f);
  virtual int BrushColor(float red, float green, float blue);
  virtual int BrushAlpha(float alpha);
  virtual int BrushShininess(float shine);
  // index must be 0..7; frame is clamped to the texture's frames.
  virtual int BrushTexture(const std::shared_ptr<TTexture>& texture, int frame = 0, int index = 0);
  virtual int BrushBlend(int blend);
  virtual int BrushFX(int fx);
  static std::shared_ptr<TBrush> GetEntityBrush(const std::shared_ptr<TEntity>& ent);
  // A brush whose layer 0 is the texture loaded from file (the layer stays Null
  // when the file cannot be loaded); the two scales are accepted and ignored.
  static std::shared_ptr<TBrush> LoadBrush(const std::string& file, int flags = 9, float u_scale = 1.0f,
                                           float v_scale = 1.0f);
  // A copy of the surface's brush; changing it does not change the surface.
  static std::shared_ptr<TBrush> GetSurfaceBrush(const std::shared_ptr<TSurface>& surf);
  // Takes the other brush's material and textures; this brush keeps its own
  // object and texture frame (how entities and surfaces are painted).
  void PaintFrom(const TBrush& from);
  // 1 when the brushes draw alike (name and tex_frame do not count).
  static int CompareBrushes(const std::shared_ptr<TBrush>& a, const std::shared_ptr<TBrush>& b);

 protected:
  void CopyValuesTo(TBrush& target) const;
};

// Stores tex in slot index of brush b: no_texs grows to cover it, the frame is
// clamped to 0..no_frames-1. Shared by BrushTexture and EntityTexture.
void SetBrushTexture(TBrush& b, const std::shared_ptr<TTexture>& texture, int frame, int index, const char* op);
