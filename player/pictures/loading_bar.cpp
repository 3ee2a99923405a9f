// The loading bar: three embedded pictures drawn by the 2D layer over the
// rendered world, faded in on first use and out when a set has loaded.
#include "player/pictures/loading_bar.h"

#include <memory>
#include <thread>

#include "engine/api.h"
#include "platform/core/millisecs.h"
#include "platform/display/display.h"
#include "platform/display/draw_2d.h"
#include "player/app/shared_state.h"
#include "player/pictures/picture_loading.h"

std::atomic<int32_t> ProgressBarVisible{0};

namespace {

constexpr int kFadeInMs = 700;
constexpr float kBarHeightShare = 0.1f;
constexpr int kLabelRise = 65;

// The thread that started the program: the only one that draws.
const std::thread::id kMainThread = std::this_thread::get_id();
bool OnDrawingThread() { return std::this_thread::get_id() == kMainThread; }

struct BarPictures {
  std::shared_ptr<TImage2D> bar;
  std::shared_ptr<TImage2D> back;
  std::shared_ptr<TImage2D> label;
};

BarPictures& Pictures() {
  static BarPictures pictures;
  return pictures;
}

void DrawPicture(const std::shared_ptr<TImage2D>& image, float x, float y) {
  if (image) DrawImage2D(*image, x, y);
}

void DrawBar(float progress, float alpha) {
  const BarPictures& pictures = Pictures();
  SetBlend2D(kAlphaBlend);
  SetAlpha2D(alpha);
  const int width = GraphicsWidth();
  const int height = GraphicsHeight();
  const int barWidth = pictures.bar ? pictures.bar->Width() : 0;
  const float x = static_cast<float>(width / 2 - barWidth / 2);
  const float y = static_cast<float>(height) - static_cast<float>(height) * kBarHeightShare;
  DrawPicture(pictures.back, x, y);
  SetScale2D(progress, 1.0f);
  DrawPicture(pictures.bar, x, y);
  SetScale2D(1.0f, 1.0f);
  DrawPicture(pictures.label, x, y - kLabelRise);
}

}  // namespace

void InitLoadingBar() {
  static bool done = false;
  if (done) return;
  done = true;
  MutexLock lock(GraphicsMutex);
  Pictures().bar = TImage2D::Load("incbin::Data/ProgressBar.png");
  Pictures().back = TImage2D::Load("incbin::Data/ProgressBarBack.png");
  Pictures().label = TImage2D::Load("incbin::Data/ProgressBarLabel.png");
}

float ClampProgress(float progress) {
  if (!(progress <= 1.0f)) progress = 1.0f;
  if (!(progress >= 0.0f)) progress = 0.0f;
  return progress;
}

void DrawProgress(float progress, int32_t clear, int32_t render, float alpha) {
  if (!OnDrawingThread()) return;
  if (ProgressBarVisible == 0) FadeProgress(0, kFadeInMs);
  MutexLock lock(GraphicsMutex);
  // Between two play cycles there is nothing to draw on.
  if (!GraphicsOpen()) return;
  // The run loop does not run while the bar shows, but loader threads may: a
  // set's picture loaders start while its background pools are built here
  // (they wait for the set/pool lock the set holds until its pictures are
  // placed) and run while the bar fades out. Each frame of the bar answers the
  // one waiting for its texture, as each frame of the run loop does.
  ServeTextureMailbox();
  if (clear != 0) Cls2D();
  if (render != 0) RenderWorld();
  Begin2D();
  DrawBar(ClampProgress(progress), alpha);
  End2D();
  Flip(-1);
}

void FadeProgress(int32_t out, int32_t duration) {
  const int64_t start = MilliSecs();
  ProgressBarVisible = 1;
  for (int64_t now = start; now < start + duration; now = MilliSecs()) {
    float f = static_cast<float>(now - start) / static_cast<float>(duration);
    if (out != 0) f = 1.0f - f;
    f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
    DrawProgress(out != 0 ? 1.0f : 0.0f, 1, 1, f);
  }
  if (OnDrawingThread()) SetAlpha2D(1.0f);
  if (out != 0) ProgressBarVisible = 0;
}
