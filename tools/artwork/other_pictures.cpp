// Everything that is not a round button or a shape button: the HUD wheel and its
// labels, the selected-set highlight, the view-time bar, the icons pasted into
// pictures, the placeholders, the spark and the three pieces of the loading bar.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "tools/artwork/pictures.h"
#include "tools/artwork/style.h"

namespace artwork {

namespace {

constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180.0f;

// The wheel is the largest item on the screen (a third of its width), so it is
// drawn large; lower texture levels shrink it, hence no detail thinner than 4 pixels.
constexpr int kWheelSize = 1024;
// The wheel labels and the missing set icon show 144 pixels wide on a
// 1920-pixel-wide display, the highlight 216; the icons pasted into pictures
// take a tenth of pictures up to 2048 wide.
constexpr int kIconSize = 256;
constexpr int kBarBoxWidth = 32;
constexpr int kBarBoxHeight = 256;
// A smooth glow that sparks only ever show enlarged, so a small one loses nothing.
constexpr int kSparkSize = 64;
constexpr int kLoadingWidth = 512;
constexpr int kLoadingBarHeight = 32;
constexpr int kLoadingLabelHeight = 64;

Picture Wheel() {
  Canvas canvas = Canvas::Square(kWheelSize);
  const Vec2 o{0, 0};
  canvas.Fill(Circle(o, 0.99f),
              RadialGradient(o, 1.0f, Rgba{0.03f, 0.05f, 0.08f, 0.30f}, Rgba{0.05f, 0.07f, 0.11f, 0.60f}));
  // The track the buttons ride on, at the rim.
  canvas.Fill(Ring(o, 0.88f, 0.2f), Rgba{0.16f, 0.20f, 0.27f, 0.40f});
  canvas.Fill(Ring(o, 0.79f, 0.014f), WithAlpha(kAccent, 0.85f));
  canvas.Fill(Ring(o, 0.79f, 0.05f), WithAlpha(kAccent, 0.25f), 0.03f);
  canvas.Fill(Ring(o, 0.968f, 0.03f), WithAlpha(kInk, 0.85f));
  canvas.Fill(Ring(o, 0.945f, 0.04f), WithAlpha(kInk, 0.12f), 0.02f);
  // A dial of ticks shows the wheel turning.
  for (int degrees = 0; degrees < 360; degrees += 6) {
    const bool major = degrees % 30 == 0;
    const float inner = major ? 0.63f : 0.68f;
    const Vec2 a = Polar(inner, static_cast<float>(degrees));
    const Vec2 b = Polar(0.73f, static_cast<float>(degrees));
    canvas.Fill(Capsule(a, b, major ? 0.016f : 0.009f), WithAlpha(kInk, major ? 0.6f : 0.32f));
  }
  canvas.Fill(Ring(o, 0.56f, 0.01f), WithAlpha(kInk, 0.22f));
  canvas.Fill(Ring(o, 0.16f, 0.02f), WithAlpha(kInk, 0.25f));
  canvas.Fill(Circle(o, 0.06f), WithAlpha(kInk, 0.25f));
  return canvas.Finish();
}

// The label hangs beyond the wheel's rim, its foot toward the wheel: with a square
// picture the wheel's centre lies 6.4 half-sizes below the label's centre. The text
// bends around that centre so it follows the rim.
Picture WheelLabel(const OutlineFont& font, const std::string& text) {
  Canvas canvas = Canvas::Square(kIconSize);
  const Vec2 wheel{0, -6.4f};
  const float baselineRadius = 6.4f - 0.12f;
  const TextOutline outline = font.Layout(text);
  const float capHeight = std::min(0.28f, 1.15f * outline.capHeight / outline.width);
  const float k = capHeight / outline.capHeight;
  const float width = outline.width * k;
  const std::vector<Contour> bent = Placed(outline, [&](Vec2 p) {
    const float angle = (p.x * k - width / 2) / baselineRadius;
    const float radius = baselineRadius + p.y * k;
    return wheel + Vec2{radius * std::sin(angle), radius * std::cos(angle)};
  });
  const float halfAngle = (width / 2 + 0.02f) / (baselineRadius + capHeight / 2) / kRadiansPerDegree;
  const float middleRadius = baselineRadius + capHeight / 2;
  const Shape pill = Arc(wheel, middleRadius, 90 - halfAngle, 90 + halfAngle, capHeight + 0.26f);
  canvas.Shadow(pill, {0, -0.02f}, 0.0f, 0.06f, 0.35f);
  canvas.Fill(pill, Rgba{0.04f, 0.06f, 0.09f, 0.62f});
  canvas.Fill(Outline(pill, 0.025f), WithAlpha(kInk, 0.45f));
  Glyph(canvas, Contours(bent));
  return canvas.Finish();
}

// Drawn behind the selected set icon at one and a half times its size, so the icon
// covers the middle two thirds; the colour comes from the item's tint.
Picture Flash() {
  Canvas canvas = Canvas::Square(kIconSize);
  const float edge = 2.0f / 3.0f;
  canvas.Fill(RoundedBox({0, 0}, edge + 0.06f, edge + 0.06f, 0.16f), WithAlpha(kInk, 0.85f), 0.2f);
  canvas.Erase(RoundedBox({0, 0}, edge - 0.05f, edge - 0.05f, 0.1f), 0.02f);
  canvas.Fill(Outline(RoundedBox({0, 0}, edge + 0.05f, edge + 0.05f, 0.13f), 0.07f), kInk);
  return canvas.Finish();
}

// The view-time bar is stretched to the width of the screen and hangs half off its
// top edge, so only the vertical profile matters: a bright core with a dark edge
// and a soft glow, mirrored about the middle row.
Picture BarBox() {
  Canvas canvas(kBarBoxWidth, kBarBoxHeight, {0, 0}, kBarBoxHeight / 2.0f);
  const float wide = 2.0f;
  canvas.Fill(RoundedBox({0, 0}, wide, 0.5f, 0), WithAlpha(kInk, 0.3f), 0.3f);
  canvas.Fill(RoundedBox({0, 0}, wide, 0.21f, 0), WithAlpha(kShade, 0.7f), 0.02f);
  canvas.Fill(RoundedBox({0, 0}, wide, 0.16f, 0),
              LinearGradient({0, 0.16f}, kInk, {0, -0.16f}, Rgba{0.78f, 0.8f, 0.84f, 1}));
  return canvas.Finish();
}

Picture MissingThumbnail() {
  Canvas canvas = Canvas::Square(kIconSize);
  const Shape tile = RoundedBox({0, 0}, 0.92f, 0.92f, 0.14f);
  canvas.Shadow(tile, {0, -0.02f}, 0, 0.05f, 0.4f);
  canvas.Fill(tile,
              LinearGradient({0, 1}, Rgba{0.22f, 0.26f, 0.33f, 0.88f}, {0, -1}, Rgba{0.06f, 0.08f, 0.12f, 0.92f}));
  canvas.Fill(Outline(Grow(tile, -0.03f), 0.05f), WithAlpha(kInk, 0.5f));
  Glyph(canvas, LandscapeGlyph({0, 0}, 0.56f, 0.42f, 0.09f), 0.85f);
  return canvas.Finish();
}

Shape ChainHalf(Vec2 centre, float degrees) {
  return Outline(RoundedBox(centre, 0.3f, 0.15f, 0.15f, degrees), 0.1f);
}

Picture MissingSequenceLink() {
  Canvas canvas = Canvas::Square(kIconSize);
  ButtonDisc(canvas);
  const Shape links = Union(ChainHalf({-0.2f, -0.2f}, 45), ChainHalf({0.2f, 0.2f}, 45));
  const Shape breaks =
      Union({Capsule({-0.05f, 0.3f}, {-0.1f, 0.45f}, 0.07f), Capsule({0.3f, -0.05f}, {0.45f, -0.1f}, 0.07f)});
  Glyph(canvas, Union(links, breaks));
  return canvas.Finish();
}

Shape SpeakerGlyph() {
  const Vec2 at{-0.22f, 0};
  const Shape box = RoundedBox(at + Vec2{-0.24f, 0}, 0.14f, 0.19f, 0.04f);
  const Shape cone = RoundedPolygon(
      {at + Vec2{-0.17f, 0.19f}, at + Vec2{0.16f, 0.48f}, at + Vec2{0.16f, -0.48f}, at + Vec2{-0.17f, -0.19f}}, 0.04f);
  return Union(
      {box, cone, Arc(at + Vec2{0.13f, 0}, 0.28f, -42, 42, 0.11f), Arc(at + Vec2{0.13f, 0}, 0.52f, -45, 45, 0.11f)});
}

Shape DetailsPageGlyph() {
  const Contour page{{-0.42f, 0.62f}, {0.2f, 0.62f}, {0.42f, 0.4f}, {0.42f, -0.62f}, {-0.42f, -0.62f}};
  const Shape sheet = RoundedPolygon(page, 0.06f);
  const Shape fold = RoundedPolygon({{0.12f, 0.62f}, {0.42f, 0.32f}, {0.12f, 0.32f}}, 0.03f);
  Shape lines =
      Union({RoundedBox({-0.05f, 0.25f}, 0.2f, 0.05f, 0.05f), RoundedBox({0, 0.02f}, 0.27f, 0.05f, 0.05f),
             RoundedBox({0, -0.21f}, 0.27f, 0.05f, 0.05f), RoundedBox({-0.09f, -0.44f}, 0.18f, 0.05f, 0.05f)});
  return Union(Subtract(sheet, Union(lines, Grow(fold, 0.05f))), fold);
}

Shape VideoGlyph() {
  const Shape frame = RoundedBox({0, 0}, 0.62f, 0.46f, 0.08f);
  Shape holes = Circle({10, 10}, 0);
  for (int i = 0; i < 6; ++i) {
    const float x = -0.5f + 0.2f * static_cast<float>(i);
    holes = Union({holes, RoundedBox({x, 0.36f}, 0.05f, 0.045f, 0.02f), RoundedBox({x, -0.36f}, 0.05f, 0.045f, 0.02f)});
  }
  const Shape play = RightTriangle({0.24f, 0}, 0.4f, 0.22f, 0.03f);
  return Subtract(frame, Union(holes, Grow(play, 0.0f)));
}

Picture Badge(const Shape& glyph) {
  Canvas canvas = Canvas::Square(kIconSize);
  BadgeTile(canvas);
  Glyph(canvas, glyph);
  return canvas.Finish();
}

// Sparks are drawn additively and tinted, so the picture is white with a soft alpha.
Picture Spark() {
  Canvas canvas = Canvas::Square(kSparkSize);
  canvas.Fill(Circle({0, 0}, 1.0f), [](Vec2 p) {
    const float r = Length(p);
    const float glow = std::exp(-r * r * 7.0f);
    const float core = std::exp(-r * r * 60.0f);
    const float fade = std::clamp((1.0f - r) * 8.0f, 0.0f, 1.0f);
    return Rgba{1, 1, 1, std::min(1.0f, glow * 0.75f + core) * fade};
  });
  return canvas.Finish();
}

// The loading bar is drawn in screen pixels: the strip, the bar that is squeezed from
// the right to the share done, and the label above them, all left-aligned.
Canvas LoadingCanvas(int height) {
  return Canvas(kLoadingWidth, height, {kLoadingWidth / 2.0f, height / 2.0f}, 1.0f);
}

Picture ProgressBarBack() {
  Canvas canvas = LoadingCanvas(kLoadingBarHeight);
  const Shape strip = RoundedBox({256, 16}, 253, 13, 13);
  canvas.Shadow(strip, {0, 0}, 0.5f, 2.0f, 0.45f);
  canvas.Fill(strip,
              LinearGradient({0, 29}, Rgba{0.03f, 0.04f, 0.06f, 0.72f}, {0, 3}, Rgba{0.12f, 0.15f, 0.2f, 0.72f}));
  canvas.Fill(Outline(Grow(strip, -1.0f), 2.0f), WithAlpha(kInk, 0.7f));
  return canvas.Finish();
}

Picture ProgressBar() {
  Canvas canvas = LoadingCanvas(kLoadingBarHeight);
  const Shape bar = RoundedBox({256, 16}, 247, 8, 8);
  canvas.Fill(bar, LinearGradient({0, 24}, kAccent, {0, 8}, kAccentDeep));
  canvas.Fill(Intersect(bar, RoundedBox({256, 20}, 243, 3, 3)), WithAlpha(kInk, 0.35f), 0.8f);
  return canvas.Finish();
}

Picture ProgressBarLabel(const OutlineFont& font) {
  Canvas canvas = LoadingCanvas(kLoadingLabelHeight);
  const TextOutline text = font.Layout("Loading\u2026");
  const float cap = 22;
  const float k = cap / text.capHeight;
  const Shape letters = Contours(Placed(text, [&](Vec2 p) {
    return Vec2{256 + (p.x - text.width / 2) * k, 16 + p.y * k};
  }));
  canvas.Shadow(letters, {1.0f, -1.5f}, 0.5f, 2.5f, 0.75f);
  canvas.Fill(letters, kInk);
  return canvas.Finish();
}

}  // namespace

void AddOtherPictures(DrawerTable& table) {
  table["Bin/VistaloomWheel.png"] = [](const OutlineFont&) { return Wheel(); };
  table["Bin/ShapesWheelLabel.png"] = [](const OutlineFont& font) { return WheelLabel(font, "SHAPES"); };
  table["Bin/SetsWheelLabel.png"] = [](const OutlineFont& font) { return WheelLabel(font, "SETS"); };
  table["Bin/Flash.png"] = [](const OutlineFont&) { return Flash(); };
  table["Bin/BarBox.png"] = [](const OutlineFont&) { return BarBox(); };
  table["Bin/MissingThumbnail.png"] = [](const OutlineFont&) { return MissingThumbnail(); };
  table["Bin/MissingSequenceLink.png"] = [](const OutlineFont&) { return MissingSequenceLink(); };
  table["Bin/Speaker.png"] = [](const OutlineFont&) { return Badge(SpeakerGlyph()); };
  table["Bin/DetailsIcon.png"] = [](const OutlineFont&) { return Badge(DetailsPageGlyph()); };
  table["Bin/VideoIcon.png"] = [](const OutlineFont&) { return Badge(VideoGlyph()); };
  table["Data/spark.png"] = [](const OutlineFont&) { return Spark(); };
  table["Data/ProgressBarBack.png"] = [](const OutlineFont&) { return ProgressBarBack(); };
  table["Data/ProgressBar.png"] = [](const OutlineFont&) { return ProgressBar(); };
  table["Data/ProgressBarLabel.png"] = [](const OutlineFont& font) { return ProgressBarLabel(font); };
}

}  // namespace artwork
