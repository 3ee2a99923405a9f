// The on-screen items of a show of two sets, built on a display of each of
// four sizes and all faded in, for the suites that check what the items look
// like or answer on displays large and small.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "player/app/shared_state.h"
#include "player/content/shape_table.h"
#include "player/content_model_support.h"
#include "player/play_cycle.h"
#include "player/program.h"
#include "player/show/image_set.h"
#include "player/ui/core_3d.h"
#include "player/ui/osd_item.h"

using DisplaySize = std::pair<int32_t, int32_t>;

// The displays. Most are as large as the screen or larger, so the suites that
// use them run on an X server of their own.
inline const std::vector<DisplaySize> kDisplaySizes = {{800, 600}, {1024, 768}, {1280, 1024}, {1920, 1080}};

// A display size as a test name: "1024x768".
inline std::string DisplayName(const ::testing::TestParamInfo<DisplaySize>& info) {
  return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
}

class OsdDisplayGL : public ::testing::TestWithParam<DisplaySize> {
 protected:
  static void SetUpTestSuite() { RegisterEmbeddedFiles(); }

  // Two sets, so that the set steps and the sets wheel's icons are there too.
  void SetUp() override {
    ResetSharedState();
    InitCore();
    for (const char* name : {"Sea", "Sky"}) {
      auto set = std::make_shared<TImageSet>();
      set->name = name;
      SetList.AddLast(set);
    }
    AllowedShapes = kDefaultAllowedShapes;
    Start3D(GetParam().first, GetParam().second, 0, 2, 60, "", 0);
    BuildOSD(200);
    // Every item faded in, as after some mouse activity.
    for (const auto& item : OSDList) {
      item->alphaChange = 1.0f;
      item->Update(1.0f);
    }
  }

  void TearDown() override {
    FreeWheels();
    End3D();
    ResetSharedState();
  }

  ScopedContentModel model_;
};
