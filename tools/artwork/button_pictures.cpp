// Round on-screen buttons: play, pause, speed, next set, exit, info, details,
// the music switch and the auto-activation switch.
#include <cmath>

#include "tools/artwork/pictures.h"
#include "tools/artwork/style.h"

namespace artwork {

namespace {

// Each button is drawn at the power of two that covers its largest size on a
// 1920-pixel-wide display, so none is enlarged there and none carries texels
// nobody sees: the main controls show 72 pixels wide (the exit button 86), the
// set steps 50, info and details 36.
constexpr int kControlSize = 128;
constexpr int kSmallButtonSize = 64;

using GlyphMaker = std::function<Shape()>;

Picture RoundButton(const GlyphMaker& glyph, int size = kControlSize, float rim = 0.075f) {
  Canvas canvas = Canvas::Square(size);
  ButtonDisc(canvas, 0.86f, rim);
  Glyph(canvas, glyph());
  return canvas.Finish();
}

Shape PlayGlyph() {
  return RightTriangle({0.44f, 0}, 0.72f, 0.42f, 0.06f);
}

Shape PauseGlyph() {
  return Union(RoundedBox({-0.17f, 0}, 0.1f, 0.38f, 0.04f), RoundedBox({0.17f, 0}, 0.1f, 0.38f, 0.04f));
}

Shape FasterGlyph() {
  return Union(RightTriangle({0.02f, 0}, 0.42f, 0.32f, 0.05f), RightTriangle({0.44f, 0}, 0.42f, 0.32f, 0.05f));
}

Shape NextSetGlyph() {
  return Union(RightTriangle({0.2f, 0}, 0.54f, 0.36f, 0.05f), RoundedBox({0.28f, 0}, 0.075f, 0.36f, 0.035f));
}

Shape ExitGlyph() {
  const float r = 0.3f;
  return Union(Capsule({-r, -r}, {r, r}, 0.16f), Capsule({-r, r}, {r, -r}, 0.16f));
}

Shape InfoGlyph() {
  return Union({Circle({0, 0.36f}, 0.12f), RoundedBox({0.0f, -0.1f}, 0.1f, 0.3f, 0.04f),
                RoundedBox({-0.05f, 0.12f}, 0.15f, 0.08f, 0.03f), RoundedBox({0.0f, -0.34f}, 0.2f, 0.07f, 0.03f)});
}

Shape DetailsGlyph() {
  return Union({RoundedBox({0, 0.28f}, 0.36f, 0.075f, 0.075f), RoundedBox({0, 0}, 0.36f, 0.075f, 0.075f),
                RoundedBox({-0.12f, -0.28f}, 0.24f, 0.075f, 0.075f)});
}

Shape SpeakerBody(Vec2 at) {
  const Shape box = RoundedBox(at + Vec2{-0.18f, 0}, 0.1f, 0.14f, 0.03f);
  const Shape cone = RoundedPolygon(
      {at + Vec2{-0.14f, 0.14f}, at + Vec2{0.12f, 0.36f}, at + Vec2{0.12f, -0.36f}, at + Vec2{-0.14f, -0.14f}}, 0.03f);
  return Union(box, cone);
}

Shape SpeakerOnGlyph() {
  const Vec2 at{-0.16f, 0};
  return Union({SpeakerBody(at), Arc(at + Vec2{0.1f, 0}, 0.2f, -42, 42, 0.085f),
                Arc(at + Vec2{0.1f, 0}, 0.38f, -45, 45, 0.085f)});
}

Shape SpeakerOffGlyph() {
  const Vec2 at{-0.14f, 0};
  const Vec2 cross{0.31f, 0};
  const float r = 0.14f;
  return Union({SpeakerBody(at), Capsule(cross + Vec2{-r, -r}, cross + Vec2{r, r}, 0.09f),
                Capsule(cross + Vec2{-r, r}, cross + Vec2{r, -r}, 0.09f)});
}

// Pictures coming forward by themselves: a picture inside a turning arrow.
Shape AutoGlyph() {
  return Union(LandscapeGlyph({0, 0}, 0.27f, 0.21f, 0.075f), ArrowArc({0, 0}, 0.5f, 125, 415, 0.095f, 0.17f));
}

Picture AutoOff() {
  Canvas canvas = Canvas::Square(kControlSize);
  ButtonDisc(canvas);
  Glyph(canvas, AutoGlyph(), 0.5f);
  const Shape slash = Capsule({-0.42f, 0.42f}, {0.42f, -0.42f}, 0.11f);
  canvas.Fill(Grow(slash, 0.05f), WithAlpha(kShade, 0.85f));
  Glyph(canvas, slash);
  return canvas.Finish();
}

}  // namespace

void AddButtonPictures(DrawerTable& table) {
  // The centre button shows what a click does: the button shown while the show
  // runs pauses it, the one shown while it is paused plays it.
  table["Bin/OSDPlay.png"] = [](const OutlineFont&) { return RoundButton(PauseGlyph); };
  table["Bin/OSDPause.png"] = [](const OutlineFont&) { return RoundButton(PlayGlyph); };
  table["Bin/FFRWSpeed.png"] = [](const OutlineFont&) { return RoundButton(FasterGlyph); };
  table["Bin/FFRW.png"] = [](const OutlineFont&) { return RoundButton(NextSetGlyph, kSmallButtonSize, 0.09f); };
  table["Bin/Exit.png"] = [](const OutlineFont&) { return RoundButton(ExitGlyph); };
  // Info and details show at about half the size of the others: a heavier rim.
  table["Bin/InfoButton.png"] = [](const OutlineFont&) { return RoundButton(InfoGlyph, kSmallButtonSize, 0.11f); };
  table["Bin/DetailsButton.png"] = [](const OutlineFont&) {
    return RoundButton(DetailsGlyph, kSmallButtonSize, 0.11f);
  };
  table["Bin/PlaySpeaker.png"] = [](const OutlineFont&) { return RoundButton(SpeakerOnGlyph); };
  table["Bin/StopSpeaker.png"] = [](const OutlineFont&) { return RoundButton(SpeakerOffGlyph); };
  table["Bin/AAActiveHUD.png"] = [](const OutlineFont&) { return RoundButton(AutoGlyph); };
  table["Bin/AAInactiveHUD.png"] = [](const OutlineFont&) { return AutoOff(); };
}

}  // namespace artwork
