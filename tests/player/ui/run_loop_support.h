// The run loop on a display, one frame at a time: a play cycle over a show of
// two sets built in memory, with input fed in as the platform would deliver it
// and Esc ending the loop after the frame under test; and what a frame shows of
// the on-screen items, beside their own pictures.
#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "engine/api.h"
#include "platform/core/millisecs.h"
#include "platform/core/stream.h"
#include "platform/desktop/url_opener.h"
#include "platform/display/display.h"
#include "platform/display/input.h"
#include "platform/pictures/picture_encoding.h"
#include "platform/pictures/pixmap.h"
#include "player/app/shared_state.h"
#include "player/content/shape_table.h"
#include "player/content_model_support.h"
#include "player/pictures/element.h"
#include "player/pictures/picture_loading.h"
#include "player/play_cycle.h"
#include "player/program.h"
#include "player/sdl_input_support.h"
#include "player/show/image_set.h"
#include "player/show/scene_cameras.h"
#include "player/ui/core_3d.h"
#include "player/ui/hud_wheel.h"
#include "player/ui/osd_item.h"
#include "player/ui/run_loop.h"
#include "support/frame_pixels.h"
#include "support/temp_folder.h"

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;

// Where an item's quad lies on the screen: its top-left corner and size in
// pixels. The overlay camera is not turned, so its x and y are the world's.
struct ScreenQuad {
  int32_t left = 0, top = 0, width = 0, height = 0;
  bool InView() const {
    return width > 4 && height > 4 && left >= 0 && top >= 0 && left + width <= kWidth && top + height <= kHeight;
  }
};

inline ScreenQuad QuadOf(const TOSDITem& item) {
  const auto& sprite = item.sprite;
  const float x = EntityX(sprite, 1), y = EntityY(sprite, 1), z = EntityZ(sprite, 1);
  CameraProject(OverlayCamera, x - sprite->scale_x, y + sprite->scale_y, z);
  const float left = ProjectedX(), top = ProjectedY();
  CameraProject(OverlayCamera, x + sprite->scale_x, y - sprite->scale_y, z);
  const auto round = [](float v) { return static_cast<int32_t>(std::lround(v)); };
  return {round(left), round(top), round(ProjectedX()) - round(left), round(ProjectedY()) - round(top)};
}

// The frame's pixels over a quad.
inline FrameRegion ReadQuad(const ScreenQuad& quad) {
  return ReadFrameRegion(quad.left, quad.top, quad.width, quad.height);
}

// The picture each button checked was built from.
inline std::string PictureOf(int32_t id) {
  static const std::map<int32_t, std::string> kButtons = {{300, "Exit"},        {325, "InfoButton"},
                                                          {350, "AAActiveHUD"}, {351, "AAInactiveHUD"},
                                                          {500, "OSDPlay"},     {501, "OSDPause"}};
  const auto button = kButtons.find(id);
  return "incbin::Bin/" + (button != kButtons.end() ? button->second : "ShapeButtons/" + std::to_string(id)) + ".png";
}

// What a frame shows of some items, each beside what the same frame shows
// there without them (drawn once more with the items hidden).
struct Seen {
  std::shared_ptr<TOSDITem> item;
  ScreenQuad quad;
  FrameRegion shown, behind;
};

inline std::vector<Seen> Look(const std::vector<std::shared_ptr<TOSDITem>>& items) {
  std::vector<Seen> seen;
  for (const auto& item : items) {
    const ScreenQuad quad = QuadOf(*item);
    seen.push_back({item, quad, ReadQuad(quad), {}});
  }
  std::vector<int32_t> hidden;
  for (const auto& item : items) {
    hidden.push_back(item->sprite->hide);
    HideEntity(item->sprite);
  }
  RenderWorld();
  for (Seen& s : seen) s.behind = ReadQuad(s.quad);
  for (size_t i = 0; i < items.size(); ++i) items[i]->sprite->hide = hidden[i];
  return seen;
}

// How far what the frame shows over an item is from what the item must show:
// its picture at the drawn size, tinted by the item's colour, laid over what
// lies behind at the picture's alpha times the item's. Compared as the mean
// colours of a 6 x 6 grid of cells, which the small differences between two
// ways of resampling a picture do not move but a missing or wrong picture does:
// the largest difference of a cell's channel mean. Seen here: below 10 for a
// button drawn, above 100 for one missing (above 40 halfway into its fade).
constexpr float kSamePicture = 16.0f;
constexpr float kNothingDrawn = 1.0f;

inline float DifferenceFromPicture(const Seen& seen) {
  const TOSDITem& item = *seen.item;
  PixmapPtr picture = LoadElementPixmap(PictureOf(item.id), 2, 0);
  if (!picture) picture = LoadElementPixmap("incbin::Bin/ShapeButtons/Unknown.png", 2, 0);
  picture = picture->Resized(seen.quad.width, seen.quad.height);
  const TBrush& look = *item.sprite->brush;
  const float tint[3] = {look.red, look.green, look.blue};
  constexpr int kCells = 6;
  std::array<std::array<float, 3>, kCells * kCells> want{}, shown{};
  std::array<int, kCells * kCells> count{};
  for (int y = 0; y < picture->Height(); ++y) {
    for (int x = 0; x < picture->Width(); ++x) {
      const uint8_t* texel = picture->PixelAt(x, y);
      const size_t cell = static_cast<size_t>(y * kCells / picture->Height() * kCells + x * kCells / picture->Width());
      const float a = item.alpha * static_cast<float>(texel[3]) / 255.0f;
      for (size_t c = 0; c < 3; ++c) {
        want[cell][c] += a * static_cast<float>(texel[c]) * tint[c] + (1.0f - a) * seen.behind.At(x, y)[c];
        shown[cell][c] += seen.shown.At(x, y)[c];
      }
      ++count[cell];
    }
  }
  float worst = 0.0f;
  for (size_t cell = 0; cell < count.size(); ++cell) {
    for (size_t c = 0; c < 3; ++c) {
      worst = std::max(worst, std::fabs(want[cell][c] - shown[cell][c]) / static_cast<float>(count[cell]));
    }
  }
  return worst;
}

class RunLoopGL : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterEmbeddedFiles(); }

  // A show of the sets "Sea" and "Sky" (and then those of setNames_); the
  // tool set leads to firstSet_, by default "Sky", the second icon on the sets
  // wheel.
  void SetUp() override {
    ResetSharedState();
    ResetInput();
    InitCore();
    std::vector<std::string> names = {"Sea", "Sky"};
    names.insert(names.end(), setNames_.begin(), setNames_.end());
    for (const auto& name : names) {
      auto set = std::make_shared<TImageSet>();
      set->name = name;
      set->shapesQue->AddLast(intobject::NewValue(1));
      SetList.AddLast(set);
    }
    ToolSet->name = "Tools";
    ToolSet->nextSet = firstSet_;
    ReturnPoint.reset();
    DetailsElement = nullptr;
    // Opening a link ends the program: here it is a failure of its own.
    SetSpawner([](const std::vector<std::string>& argv) -> bool {
      std::fprintf(stderr, "a link was opened: %s\n", argv.back().c_str());
      std::abort();
    });
    AllowedShapes = kDefaultAllowedShapes;
    Start3D(kWidth, kHeight, 0, 2, 60, "", 0);
    BuildOSD(200);
    SwitchToolSetToNextSet();
  }

  void TearDown() override {
    SetFlipObserver(nullptr);
    SetMilliSecsSource(nullptr);
    DraggedWheel = nullptr;
    FreeWheels();
    End3D();
    ReturnPoint.reset();
    DetailsElement = nullptr;
    SetSpawner(nullptr);
    ResetInput();
    ResetSharedState();
  }

  // A picture of the current set, as its loader would have appended it.
  std::shared_ptr<TElement> AddPicture(const std::string& name) {
    const std::string path = folder_ / (name + ".png");
    PixmapPtr pixmap = TPixmap::Create(64, 48);
    pixmap->Fill(90, 120, 150, 255);
    const auto stream = TStream::OpenWrite(path);
    EXPECT_TRUE(stream && SavePixmapPng(*pixmap, *stream, 1));
    stream->Close();
    auto picture = std::make_shared<TElement>();
    EXPECT_EQ(picture->init(LoadElementPixmap(path, 2, 0), path, 0, 0, path), 1);
    CurrentSet->sprites->AddLast(picture);
    return picture;
  }

  // Every on-screen item faded in, and one render so that the overlay camera
  // can pick (it picks through the matrices of its last render).
  static void ShowItems() {
    for (const auto& item : OSDList) {
      item->alphaChange = 1.0f;
      item->Update(1.0f);
    }
    RenderWorld();
  }

  static std::pair<int32_t, int32_t> ScreenPoint(const std::shared_ptr<TOSDITem>& item) {
    CameraProject(OverlayCamera, EntityX(item->sprite, 1), EntityY(item->sprite, 1), EntityZ(item->sprite, 1));
    return {static_cast<int32_t>(ProjectedX()), static_cast<int32_t>(ProjectedY())};
  }

  // Esc ends the loop after the frame it is read in.
  static void PressEsc() { PressKey(SDL_SCANCODE_ESCAPE); }

  std::vector<std::string> setNames_;
  std::string firstSet_ = "Sky";
  TempFolder folder_;
  ScopedContentModel model_;
};
