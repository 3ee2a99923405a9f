// The common look of the player's pictures: light glyphs with a soft dark shadow on
// translucent dark discs and tiles, one accent colour. Every picture draws with these
// pieces so the set stays coherent.
#pragma once

#include "tools/artwork/canvas.h"
#include "tools/artwork/geometry.h"

namespace artwork {

inline constexpr Rgba kInk{0.98f, 0.985f, 1.0f, 1.0f};
inline constexpr Rgba kShade{0.05f, 0.07f, 0.10f, 1.0f};
inline constexpr Rgba kAccent{0.22f, 0.70f, 1.0f, 1.0f};
inline constexpr Rgba kAccentDeep{0.05f, 0.38f, 0.85f, 1.0f};

// A round button's backing on a square canvas spanning -1..1: halo, dark disc, light rim.
void ButtonDisc(Canvas& canvas, float radius = 0.86f, float rimWidth = 0.075f);

// A light glyph with its drop shadow.
void Glyph(Canvas& canvas, const Shape& glyph, float opacity = 1.0f);

// A square dark badge that fills the whole canvas, for the icons pasted into pictures.
void BadgeTile(Canvas& canvas);

// Stroke along a circle ending in an arrow head (counter-clockwise when to > from).
Shape ArrowArc(Vec2 centre, float radius, float fromDegrees, float toDegrees, float width, float head);
// Straight stroke ending in an arrow head at b.
Shape ArrowLine(Vec2 a, Vec2 b, float width, float head);

// Triangle pointing right, corners rounded by `round`.
Shape RightTriangle(Vec2 tip, float length, float halfHeight, float round);

// A little landscape (sun and two hills) inside a frame, the sign for "a picture".
Shape LandscapeGlyph(Vec2 centre, float hx, float hy, float frame);

}  // namespace artwork
