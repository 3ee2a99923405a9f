// The SDL display under Xvfb: the display check, modes, the buffers of the
// context, the full-screen fallback and the GL name queue across contexts.
#include <GL/glew.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "platform/display/display.h"
#include "platform/display/gl_name_queue.h"

namespace {

// Closing after every test lets the next OpenGraphics start without an open window or context.
class Display : public testing::Test {
 protected:
  void TearDown() override { CloseGraphics(); }
};

TEST_F(Display, ModesAreListedOnceAndTheDesktopModeIsKnown) {
  ASSERT_TRUE(DisplayAvailable());
  const std::vector<DisplayMode> modes = DisplayModes();
  ASSERT_FALSE(modes.empty());
  // std::count over the whole list must find each mode exactly once, so no mode may be listed
  // twice.
  for (size_t i = 0; i < modes.size(); ++i) EXPECT_EQ(1, std::count(modes.begin(), modes.end(), modes[i]));
  DisplayMode desktop;
  ASSERT_TRUE(GetDesktopMode(desktop));
  EXPECT_EQ(1280, desktop.width);  // the test server's screen
  EXPECT_EQ(1024, desktop.height);
  EXPECT_EQ(32, desktop.depth);
  // DesktopMode fills its out-parameters with the same size and refresh rate that GetDesktopMode
  // gives.
  int width = 0, height = 0, hertz = -1;
  DesktopMode(width, height, hertz);
  EXPECT_EQ(1280, width);
  EXPECT_EQ(desktop.hertz, hertz);
}

TEST_F(Display, AWindowHasTheAskedBuffers) {
  std::string reason;
  // A depth of 0 opens a window of exactly the asked size. The test then checks that the depth,
  // accumulation and double buffers it asked for are there.
  ASSERT_TRUE(OpenGraphics(320, 240, 0, 60, kGraphicsBackBuffer | kGraphicsDepthBuffer | kGraphicsAccumBuffer, &reason))
      << reason;
  EXPECT_TRUE(GraphicsOpen());
  EXPECT_EQ(320, GraphicsWidth());
  EXPECT_EQ(240, GraphicsHeight());
  GLint depth = 0, accum = 0, doubled = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depth);
  glGetIntegerv(GL_ACCUM_RED_BITS, &accum);
  glGetIntegerv(GL_DOUBLEBUFFER, &doubled);
  EXPECT_GE(depth, 16);
  EXPECT_GE(accum, 16);
  EXPECT_EQ(1, doubled);
  EXPECT_EQ(0, SDL_GL_GetSwapInterval());
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  Flip(0);
  EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST_F(Display, FullScreenFallsBackToTheDesktopMode) {
  std::string reason;
  // Asking for depth 32 asks for full screen. The 800x600 mode is not used; the desktop's
  // 1280x1024 and its refresh rate are taken instead.
  ASSERT_TRUE(OpenGraphics(800, 600, 32, 60, kGraphicsBackBuffer | kGraphicsDepthBuffer, &reason)) << reason;
  EXPECT_EQ(1280, GraphicsWidth());
  EXPECT_EQ(1024, GraphicsHeight());
  DisplayMode desktop;
  ASSERT_TRUE(GetDesktopMode(desktop));
  EXPECT_EQ(desktop.hertz, GraphicsHertz());
}

TEST_F(Display, ABadSizeIsRefusedWithAReason) {
  std::string reason;
  // A zero width fails, fills in a reason and leaves nothing open.
  EXPECT_FALSE(OpenGraphics(0, 200, 0, 60, kGraphicsBackBuffer, &reason));
  EXPECT_FALSE(reason.empty());
  EXPECT_FALSE(GraphicsOpen());
}

TEST_F(Display, TexturesFreedOffTheMainThreadAreDeletedAtTheDrain) {
  ASSERT_TRUE(OpenGraphics(64, 64, 0, 60, kGraphicsBackBuffer));
  const uint64_t generation = CurrentGLGeneration();
  GLuint names[2] = {};
  glGenTextures(2, names);
  // Names from glGenTextures are only textures once bound, and glIsTexture needs that to report
  // true.
  for (GLuint name : names) glBindTexture(GL_TEXTURE_2D, name);
  // Freed from another thread, the name is only queued, so it survives until Flip drains the
  // queue. Freed on the main thread, it is deleted at once.
  std::thread([&] { FreeGLNames(GLNameKind::kTexture, names, 1, generation); }).join();
  EXPECT_TRUE(glIsTexture(names[0]));
  Flip(0);  // drains the queue after the frame
  EXPECT_FALSE(glIsTexture(names[0]));
  FreeGLNames(GLNameKind::kTexture, names + 1, 1, generation);
  EXPECT_FALSE(glIsTexture(names[1]));

  // A name queued for this context must not delete the same number in the next one.
  GLuint old_name = 0;
  glGenTextures(1, &old_name);
  glBindTexture(GL_TEXTURE_2D, old_name);
  // The old name is queued with the first context's generation. After reopening, fresh is also
  // queued with that stale generation, so the drain must skip it even if GL reuses the same
  // number.
  std::thread([&] { FreeGLNames(GLNameKind::kTexture, &old_name, 1, generation); }).join();
  CloseGraphics();
  ASSERT_TRUE(OpenGraphics(64, 64, 0, 60, kGraphicsBackBuffer));
  GLuint fresh = 0;
  glGenTextures(1, &fresh);
  glBindTexture(GL_TEXTURE_2D, fresh);
  std::thread([&] { FreeGLNames(GLNameKind::kTexture, &fresh, 1, generation); }).join();
  DrainGLNameQueue();
  EXPECT_TRUE(glIsTexture(fresh));
}

TEST(DisplayDeathTest, NoDisplayIsReported) {
  // The child process quits SDL and drops both display variables, so DisplayAvailable must fail
  // with a reason. Exit code 3 tells that failure apart from success.
  EXPECT_EXIT(
      {
        SDL_Quit();
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        std::string reason;
        const bool available = DisplayAvailable(&reason);
        fprintf(stderr, "%s\n", reason.c_str());
        std::exit(available ? 0 : 3);
      },
      testing::ExitedWithCode(3), "No display");
}

}  // namespace
