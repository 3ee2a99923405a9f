// A fixture for the suites that play a show on a real display with the real
// loaders: the player's modules started once, the shared state reset around
// each test, the log quiet, and a clock that moves on at every reading.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>

#include "platform/core/millisecs.h"
#include "player/app/log.h"
#include "player/app/shared_state.h"
#include "player/pictures/element_fades.h"
#include "player/pictures/element_pool.h"
#include "player/play_cycle.h"
#include "player/program.h"
#include "player/ui/core_3d.h"

class PlayedShowGL : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterEmbeddedFiles();
    InitPlayerModules();
  }
  void SetUp() override {
    ResetSharedState();
    SetLogLevel(0);
    // Every reading moves the clock on a little, so timed fades (the loading
    // bar's among them) end without waiting.
    SetMilliSecsSource([this] { return now_ += 10; });
  }
  void TearDown() override {
    End3D();
    FadeList.Clear();
    SetMilliSecsSource(nullptr);
    SetProcessorCountOverride(0);
    ResetSharedState();
  }

  std::atomic<int64_t> now_{1000000};
};
