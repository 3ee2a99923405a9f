// Brushes: defaults, setters, copies and the "draws alike" comparison.
#include "engine/brush.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/api.h"

// A default brush has red and alpha at 1, blend and fx at 0, and every texture slot empty.
TEST(Brush, DefaultsAndSetters) {
  const TBrush fresh;
  EXPECT_EQ(fresh.red, 1.0f);
  EXPECT_EQ(fresh.alpha, 1.0f);
  EXPECT_EQ(fresh.blend, 0);
  EXPECT_EQ(fresh.fx, 0);
  EXPECT_EQ(fresh.no_texs, 0);
  for (const auto& t : fresh.tex) EXPECT_EQ(t, nullptr);

  // Colour components are divided by 255 and fractions are kept: 255 becomes 1.0 and 127.5 becomes
  // 0.5.
  auto b = CreateBrush(255, 0, 127.5f);
  EXPECT_EQ(b->red, 1.0f);
  EXPECT_EQ(b->green, 0.0f);
  EXPECT_EQ(b->blue, 0.5f);
  // The setters store what they are given with no clamping, so an alpha of -0.5 stays -0.5 and a
  // shininess of 2 stays 2.0.
  BrushAlpha(b, -0.5f);
  BrushShininess(b, 2);
  BrushBlend(b, 3);
  BrushFX(b, 32);
  EXPECT_EQ(b->alpha, -0.5f);
  EXPECT_EQ(b->shine, 2.0f);
  EXPECT_EQ(b->blend, 3);
  EXPECT_EQ(b->fx, 32);

  auto t = std::make_shared<TTexture>();
  // no_texs becomes the highest slot used plus one: slot 7 gives 8, and a later texture in slot 2
  // does not lower it. Frame 4 of a texture with a single frame ends up as frame 0.
  BrushTexture(b, t, 0, 7);
  EXPECT_EQ(b->no_texs, 8);
  BrushTexture(b, t, 4, 2);
  EXPECT_EQ(b->no_texs, 8);
  EXPECT_EQ(b->tex_frame, 0);  // one frame only

  // Copy makes a distinct brush that holds the same texture pointers, so it compares alike with
  // the source. Freeing the copy leaves its slot 7 still holding the texture.
  const auto copy = b->Copy();
  EXPECT_NE(copy, b);
  EXPECT_EQ(copy->tex[7], t);
  EXPECT_EQ(TBrush::CompareBrushes(copy, b), 1);
  FreeBrush(copy);
  EXPECT_EQ(copy->tex[7], t);
}

// CompareBrushes returns 1 for brushes that draw alike and 0 otherwise. Two nulls count as alike,
// and a null against a brush does not.
TEST(Brush, CompareBrushes) {
  // Each call builds a fresh texture for slot 1, so two brushes from base start with distinct
  // texture objects in that slot.
  const auto base = [] {
    auto b = std::make_shared<TBrush>();
    b->tex[1] = std::make_shared<TTexture>();
    b->no_texs = 2;
    return b;
  };
  EXPECT_EQ(TBrush::CompareBrushes(nullptr, nullptr), 1);
  EXPECT_EQ(TBrush::CompareBrushes(base(), nullptr), 0);
  EXPECT_EQ(TBrush::CompareBrushes(nullptr, base()), 0);

  struct Case {
    const char* what;
    std::function<void(TBrush&, const TBrush&)> change;
    int alike;
  };
  const Case cases[] = {
      {"same texture names, another texture object",
       [](TBrush& b, const TBrush& a) { b.tex[1]->gltex = a.tex[1]->gltex; }, 1},
      {"name and frame do not count",
       [](TBrush& b, const TBrush& a) {
         // Sharing a's texture object shows that the brush name and the frame are not compared.
         b.tex[1] = a.tex[1];
         b.name = "other";
         b.tex_frame = 3;
       },
       1},
      {"different texture names", [](TBrush&, const TBrush&) {}, 0},
      {"texture blend",
       [](TBrush& b, const TBrush& a) {
         // A copy of a's texture keeps its name, so the blend set next is the only difference.
         b.tex[1] = std::make_shared<TTexture>(*a.tex[1]);
         b.tex[1]->blend = 3;
       },
       0},
      {"texture coords",
       [](TBrush& b, const TBrush& a) {
         b.tex[1] = std::make_shared<TTexture>(*a.tex[1]);
         b.tex[1]->coords = 1;
       },
       0},
      {"one slot empty",
       [](TBrush& b, const TBrush& a) {
         // Slot 4 is filled on b only, while no_texs stays 2 on both brushes.
         b.tex[1] = a.tex[1];
         b.tex[4] = a.tex[1];
       },
       0},
      {"no_texs",
       [](TBrush& b, const TBrush& a) {
         b.tex[1] = a.tex[1];
         b.no_texs = 3;
       },
       0},
      {"colour",
       [](TBrush& b, const TBrush& a) {
         b.tex[1] = a.tex[1];
         b.green = 0.5f;
       },
       0},
      {"alpha",
       [](TBrush& b, const TBrush& a) {
         b.tex[1] = a.tex[1];
         b.alpha = 0.999f;
       },
       0},
      {"shine",
       [](TBrush& b, const TBrush& a) {
         b.tex[1] = a.tex[1];
         b.shine = 1;
       },
       0},
      {"blend",
       [](TBrush& b, const TBrush& a) {
         b.tex[1] = a.tex[1];
         b.blend = 1;
       },
       0},
      {"fx",
       [](TBrush& b, const TBrush& a) {
         b.tex[1] = a.tex[1];
         b.fx = 16;
       },
       0},
  };
  // Each case is checked in both argument orders, so the comparison must be symmetric.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto a = base();
    const auto b = base();
    c.change(*b, *a);
    EXPECT_EQ(TBrush::CompareBrushes(a, b), c.alike);
    EXPECT_EQ(TBrush::CompareBrushes(b, a), c.alike);
  }
}
