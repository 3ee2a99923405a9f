// Pictures made into textures and sprites with a GL context: the sprite's
// aspect, the texture hand-over from a worker, element construction, a pool's
// loader pacing itself by the pictures it builds, quality levels and
// activation.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/api.h"
#include "engine/global.h"
#include "engine/world.h"
#include "media_synth.h"
#include "platform/core/millisecs.h"
#include "platform/core/stream.h"
#include "platform/desktop/url_opener.h"
#include "platform/display/display.h"
#include "platform/display/gl_name_queue.h"
#include "platform/pictures/picture_encoding.h"
#include "player/app/log.h"
#include "player/app/shared_state.h"
#include "player/content/audio.h"
#include "player/content/content_records.h"
#include "player/content/stream_address.h"
#include "player/content_bytes_support.h"
#include "player/pictures/element.h"
#include "player/pictures/element_pool.h"
#include "player/pictures/loading_bar.h"
#include "player/pictures/picture_loading.h"
#include "player/pictures/worker_threads.h"
#include "player/program.h"
#include "player/vorbis_clips_support.h"
#include "support/frame_pixels.h"
#include "support/temp_folder.h"

extern std::shared_ptr<TCamera> MainCamera;

namespace {

std::string WritePng(const TempFolder& folder, const std::string& name, int width, int height) {
  PixmapPtr pixmap = TPixmap::Create(width, height);
  pixmap->Fill(90, 120, 150, 255);
  const auto stream = TStream::OpenWrite(folder / name);
  EXPECT_TRUE(stream && SavePixmapPng(*pixmap, *stream, 1));
  return folder / name;
}

// The colour on screen of a point of the sprite's quad (x from -1 to 1 across it).
Rgb ScreenPixel(const std::shared_ptr<TSprite>& sprite, float x) {
  TFormPoint(x * sprite->scale_x, 0, 0, sprite, nullptr);
  CameraProject(MainCamera, TFormedX(), TFormedY(), TFormedZ());
  return FramePixel(static_cast<int>(ProjectedX()), static_cast<int>(ProjectedY()));
}

// A worker that builds a sprite: it holds the sprite-build lock and waits in
// the mailbox for the main thread to make its texture (stored in texture).
std::thread WorkerWaitingForItsTexture(const PixmapPtr& pixmap, std::shared_ptr<TTexture>& texture) {
  std::thread worker([pixmap, &texture] {
    const MutexLock build_lock(SpriteBuildMutex);
    texture = RequestTexture(pixmap, 0);
  });
  while (TextureMailbox.state.load() != TTextureMailbox::kRequested) std::this_thread::yield();
  return worker;
}

class PicturesGL : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterEmbeddedFiles(); }
  void SetUp() override {
    ResetSharedState();
    InitImageLoading();
    ElementCount = 0;
    ElementBytes = 0.0;
    TGlobal::Graphics3D(320, 240, 32, 2, 60);
    MainCamera = CreateCamera();
  }
  void TearDown() override {
    WaitChildThreads();
    DrainElementFreeQueue();
    MainCamera = nullptr;
    TGlobal::ClearWorld(1, 1, 1);
    CloseGraphics();
    ResetSharedState();
  }
  // Serves the mailbox on this (main) thread until done is raised.
  static void ServeUntil(const std::atomic<bool>& done) {
    while (!done) {
      ServeTextureMailbox();
      std::this_thread::yield();
    }
  }
  TempFolder folder_;
};

}  // namespace

TEST_F(PicturesGL, SpriteKeepsThePicturesAspectAndTheTextureNoCopy) {
  const std::string path = WritePng(folder_, "tall.png", 300, 1200);
  const std::shared_ptr<TSprite> sprite = LoadPictureSprite(path, nullptr, 2, 0);
  ASSERT_TRUE(sprite);
  EXPECT_FLOAT_EQ(sprite->scale_x, 0.25f);
  EXPECT_FLOAT_EQ(sprite->scale_y, 1.0f);
  EXPECT_EQ(LastTextureBytes, 256 * 256 * 4);
  const std::shared_ptr<TTexture> texture = GetSurfaceBrush(GetSurface(sprite, 1))->tex[0];
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width, 256);
  EXPECT_FALSE(texture->pixmap);
  EXPECT_NE((*texture->gltex)[0], 0u);
  EXPECT_EQ(texture->gl_generation, CurrentGLGeneration());
}

TEST_F(PicturesGL, PixmapTexturesApplyFlagsAndMipmaps) {
  PixmapPtr pixmap = TPixmap::Create(8, 4);
  pixmap->Fill(10, 20, 30, 255);
  pixmap->PixelAt(3, 2)[0] = 99;
  const auto texture = PixTTexture::LoadTexturePixMap(pixmap, 4 | 8);
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->file, "pixmap");
  EXPECT_EQ(texture->no_mipmaps, 3);                // 8x4, 4x2, 2x1, 1x1
  EXPECT_EQ(texture->pixmap->PixelAt(0, 0)[3], 0);  // the first pixel's colour is masked
  EXPECT_EQ(texture->pixmap->PixelAt(3, 2)[3], 255);
  EXPECT_EQ(pixmap->PixelAt(0, 0)[3], 255);  // the caller's pixmap is untouched
  EXPECT_TRUE(texture_cache_list.Contains(texture));
  const auto brush = BrushFromPixmap(pixmap, 0);
  EXPECT_EQ(brush->no_texs, 1);
  EXPECT_TRUE(brush->tex[0]);
  EXPECT_FALSE(PixTTexture::LoadAnimTexturePixMap(pixmap, 0, 8, 4, 1, 1));  // no second frame
}

TEST_F(PicturesGL, PicturesWithAlphaShowOverBlackUnlessTheirFlagsKeepAlpha) {
  // A transparent PNG hides colour under its alpha: magenta in its invisible
  // half beside an opaque orange half.
  PixmapPtr pixmap = TPixmap::Create(64, 64);
  pixmap->Fill(255, 0, 255, 0);
  for (int y = 0; y < 64; ++y) {
    for (int x = 32; x < 64; ++x)
      std::copy_n(std::array<uint8_t, 4>{255, 128, 0, 255}.data(), 4, pixmap->PixelAt(x, y));
  }
  pixmap->SetHasAlpha(true);
  CameraClsColor(MainCamera, 0, 0, 255);
  // flags 0: an opaque picture, drawn over black; 2: its alpha shows the blue
  // behind it.
  for (const auto& [flags, hidden_half] : {std::pair{0, Rgb{0, 0, 0}}, {2, Rgb{0, 0, 255}}}) {
    SCOPED_TRACE(flags);
    auto element = std::make_shared<TElement>();
    ASSERT_EQ(element->init(pixmap, "card", 0, flags, ""), 1);
    PositionEntity(element->sprite, 0, 0, 2);
    ShowEntity(element->sprite);
    RenderWorld();
    std::vector<Rgb> halves = {ScreenPixel(element->sprite, -0.5f), ScreenPixel(element->sprite, 0.5f)};
    std::sort(halves.begin(), halves.end());
    EXPECT_EQ(halves, (std::vector<Rgb>{hidden_half, Rgb{255, 128, 0}}));
    element->Free(1);
  }
  EXPECT_EQ(pixmap->PixelAt(0, 0)[0], 255);  // the caller's pixmap is untouched
}

TEST_F(PicturesGL, WorkerGetsItsTextureThroughTheMailbox) {
  const std::string path = WritePng(folder_, "wide.png", 200, 100);
  std::shared_ptr<TSprite> sprite;
  int32_t worker_width = 0;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    const MutexLock build_lock(SpriteBuildMutex);
    sprite = LoadPictureSprite(path, nullptr, 2, 0);
    worker_width = LastPictureWidth;
    done = true;
  });
  ServeUntil(done);
  worker.join();
  ASSERT_TRUE(sprite);
  EXPECT_EQ(worker_width, 200);
  EXPECT_FLOAT_EQ(sprite->scale_y, 0.5f);
  EXPECT_EQ(TextureMailbox.state.load(), TTextureMailbox::kEmpty);
  EXPECT_FALSE(TextureMailbox.result);
}

TEST_F(PicturesGL, TheMainThreadServesTheMailboxWhileAWorkerHoldsTheSpriteBuildLock) {
  const PixmapPtr pixmap = LoadElementPixmap(WritePng(folder_, "p.png", 64, 64), 2, 0);
  std::shared_ptr<TTexture> worker_texture;
  std::thread worker = WorkerWaitingForItsTexture(pixmap, worker_texture);
  // The worker now holds the lock and waits for its texture. Were the main
  // thread to wait for the lock without serving, both would wait for good:
  // the watchdog's abort then ends the wait and the test fails.
  std::atomic<bool> finished{false};
  std::thread watchdog([&] {
    for (int waited = 0; waited < 5000 && !finished; waited += 10) Delay(10);
    if (!finished) AbortLoading = 1;
  });
  auto element = std::make_shared<TElement>();
  const int32_t built = element->init(pixmap, "main", 0, 0, "");
  finished = true;
  worker.join();
  watchdog.join();
  EXPECT_TRUE(worker_texture);
  EXPECT_EQ(built, 1);
  if (built) element->Free(1);
}

TEST_F(PicturesGL, TheLoadingBarAnswersALoaderWaitingForItsTexture) {
  InitLoadingBar();
  const PixmapPtr pixmap = LoadElementPixmap(WritePng(folder_, "p.png", 64, 64), 2, 0);
  std::shared_ptr<TTexture> worker_texture;
  std::thread worker = WorkerWaitingForItsTexture(pixmap, worker_texture);
  // The bar fades out after a set has loaded, while its loaders go on.
  FadeProgress(1, 100);
  const bool answered = TextureMailbox.state.load() == TTextureMailbox::kEmpty;
  ServeTextureMailbox();  // lets a worker that was not answered finish
  worker.join();
  EXPECT_TRUE(answered);
  EXPECT_TRUE(worker_texture);
}

TEST_F(PicturesGL, ALoaderRestsOnlyAfterThePicturesItBuilds) {
  // Three pictures after three hundred records that hold none: one byte, or
  // a thousand that begin as no picture does.
  FixtureBytes bytes;
  bytes.Int(0);
  auto pool = std::make_shared<TElementPool>();
  pool->name = "Junk";
  pool->retained = 1;
  for (int i = 0; i < 300; ++i) {
    pool->files.push_back(StreamAddress(bytes.Pos()));
    bytes.Image(std::vector<uint8_t>(i % 2 == 0 ? 1 : 1000, 'x'));
  }
  for (int i = 0; i < 3; ++i) {
    pool->files.push_back(StreamAddress(bytes.Pos()));
    bytes.Image(TinyPng(8, 8, 10, 20, static_cast<uint8_t>(i)));
  }
  SetContentStream(TStream::FromBytes(bytes.data), "");
  std::atomic<int> pauses{0};
  SetDelaySink([&pauses](int32_t milliseconds) {
    if (milliseconds == kLoaderPauseMs) ++pauses;
    std::this_thread::yield();
  });
  SetLogLevel(10);
  testing::internal::CaptureStdout();
  const auto shown = std::make_shared<TList<TElement>>();
  pool->PrepareElements(shown);
  while (ChildThreadCount != 0) {
    ServeTextureMailbox();
    std::this_thread::yield();
  }
  // Built on the main thread, as a background pool is: no pause there at all.
  pool->ClearElements();
  pool->PrepareElements(nullptr);
  const std::string log = testing::internal::GetCapturedStdout();
  SetLogLevel(0);
  SetDelaySink(nullptr);
  EXPECT_EQ(shown->Count(), 3);
  ASSERT_TRUE(pool->elements);
  EXPECT_EQ(pool->elements->Count(), 3);
  EXPECT_EQ(pauses.load(), 3);
  // The records that hold no picture are told in a line for each build, not
  // a line each.
  EXPECT_EQ(log.find("added to ignore list"), std::string::npos);
  EXPECT_NE(log.find("300 records passed over: no picture"), std::string::npos) << log;
  pool->ClearElements();
}

TEST_F(PicturesGL, ElementInitAccountsItsTextureAndBackgroundsAreLarge) {
  const std::string path = WritePng(folder_, "p.png", 200, 100);
  auto picture = std::make_shared<TElement>();
  ASSERT_EQ(picture->init(LoadElementPixmap(path, 2, 0), path, 0, 0, path), 1);
  EXPECT_EQ(picture->vramsize, 256 * 128 * 4);
  EXPECT_EQ(picture->rawWidth, 200);
  EXPECT_EQ(ElementCount.load(), 1);
  EXPECT_TRUE(picture->destination);
  EXPECT_TRUE(picture->qualityTextures[0]);
  EXPECT_EQ(EntityName(picture->sprite), path);

  auto background = std::make_shared<TElement>();
  ASSERT_EQ(background->init(LoadElementPixmap(path, 2, 0), path, 1, 0, path), 1);
  EXPECT_FLOAT_EQ(background->sprite->scale_y, 500.0f);
  EXPECT_FLOAT_EQ(background->sprite->scale_x, 1000.0f);
  EXPECT_FALSE(background->destination);
  EXPECT_EQ(background->alpha, 0.0f);

  EXPECT_EQ(std::make_shared<TElement>()->init(nullptr, "x", 0, 0, ""), 0);
  picture->Free(1);
  background->Free(1);
  EXPECT_EQ(ElementCount.load(), 0);
  EXPECT_FALSE(picture->sprite);
}

TEST_F(PicturesGL, QualityLevelsSwapTheTextureAndWipeOnTheMainThread) {
  const std::string path = WritePng(folder_, "p.png", 600, 300);
  auto e = std::make_shared<TElement>();
  ASSERT_EQ(e->init(LoadElementPixmap(path, 2, 0), path, 0, 0, path), 1);
  SetLogLevel(1);
  testing::internal::CaptureStdout();
  std::atomic<bool> done{false};
  std::thread worker([&] {
    e->SetTextureLevel(7);  // out of range: level 1
    done = true;
  });
  ServeUntil(done);
  worker.join();
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Quality change out of bounds 7"), std::string::npos);
  SetLogLevel(0);
  ASSERT_TRUE(e->qualityTextures[1]);
  EXPECT_EQ(e->qualityTextures[1]->width, 1024);  // texture level 5
  EXPECT_EQ(GetSurfaceBrush(GetSurface(e->sprite, 1))->tex[0], e->qualityTextures[1]);

  e->SetTextureLevel(0);  // main thread: no mailbox needed
  EXPECT_EQ(GetSurfaceBrush(GetSurface(e->sprite, 1))->tex[0], e->qualityTextures[0]);
  EXPECT_EQ(e->wipeTextureQualitys.load(), 1);

  // Raised again before the main thread wiped it: the wipe is called off, so
  // the texture on the sprite is not freed under it.
  const auto high = e->qualityTextures[1];
  e->SetTextureLevel(1);
  EXPECT_EQ(e->wipeTextureQualitys.load(), 0);
  e->Update(1.0f, 0);
  EXPECT_EQ(e->qualityTextures[1], high);
  EXPECT_NE((*high->gltex)[0], 0u);

  e->SetTextureLevel(0);
  e->Update(1.0f, 0);
  EXPECT_FALSE(e->qualityTextures[1]);
  EXPECT_EQ(e->wipeTextureQualitys.load(), 0);
}

TEST_F(PicturesGL, ActivationBringsThePictureForwardAndBack) {
  const std::string path = WritePng(folder_, "p.png", 200, 100);
  auto e = std::make_shared<TElement>();
  ASSERT_EQ(e->init(LoadElementPixmap(path, 2, 0), path, 0, 0, path), 1);
  e->MakeActive(MainCamera, nullptr, 0);
  EXPECT_EQ(e->active, 1);
  EXPECT_EQ(e->sprite->order, -2);
  EXPECT_EQ(GetParent(e->destination), MainCamera);
  EXPECT_FLOAT_EQ(EntityZ(e->destination), 2.0f);
  EXPECT_GE(ChildThreadCount.load(), 0);

  e->changeTime = 1000.0f;
  e->MakeActive(MainCamera, nullptr, 0);  // again: close before the camera
  EXPECT_EQ(e->active, 2);
  EXPECT_FLOAT_EQ(e->changeTime, 2000.0f);
  EXPECT_FLOAT_EQ(EntityZ(e->destination), std::max(1.0f, 320.0f / 240.0f * 0.5f));

  e->MakeActive(MainCamera, nullptr, 0);  // and back beside the camera
  EXPECT_EQ(e->active, 1);
  EXPECT_FLOAT_EQ(e->changeTime, 10000.0f);

  e->MakeInactive(nullptr);
  EXPECT_EQ(e->active, 0);
  EXPECT_EQ(e->sprite->order, 0);
  // Let the two quality threads finish, serving their texture requests.
  while (ChildThreadCount.load() != 0) ServeTextureMailbox();
  e->Update(1.0f, 0);
  EXPECT_FALSE(e->qualityTextures[1]);
}

// A clip the player refuses (here one whose codebook overflowed the decoder's
// stack as it started) is named in the log each time it is asked for, and
// the picture comes forward without it.
TEST_F(PicturesGL, APictureWhoseClipIsRefusedComesForwardSilently) {
  const std::string path = WritePng(folder_, "p.png", 200, 100);
  CraftedSetup huge;
  huge.books = {{4194304, 1}};
  const std::vector<uint8_t> clip = CraftedOgg(huge);
  folder_.WriteFile("p.ogg", std::string(clip.begin(), clip.end()));
  auto e = std::make_shared<TElement>();
  ASSERT_EQ(e->init(LoadElementPixmap(path, 2, 0), path, 0, 0, path), 1);
  e->audioFile = folder_ / "p.ogg";
  SetLogLevel(1);
  testing::internal::CaptureStdout();
  e->InitChild();
  e->MakeActive(MainCamera, nullptr, 0);
  const std::string log = testing::internal::GetCapturedStdout();
  SetLogLevel(0);
  EXPECT_FALSE(e->audioData);
  EXPECT_EQ(e->active, 1);
  EXPECT_EQ(IsMusicPlaying(), 0);
  const std::string line = "Audio failed: " + e->audioFile;
  size_t lines = 0;
  for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++lines;
  EXPECT_EQ(lines, 1u) << log;  // at the activation: the data alone reads no clip
  while (ChildThreadCount.load() != 0) ServeTextureMailbox();
  e->Free(1);
  CloseAudio();
}

// A video link the opener refuses (a mail link that would attach a file)
// opens nothing and does not end the program: the second activation brings
// the picture close, as it does a picture without a video link.
TEST_F(PicturesGL, APictureWhoseVideoLinkIsRefusedComesCloseAsOneWithout) {
  SetSpawner([](const std::vector<std::string>& argv) -> bool {
    std::fprintf(stderr, "a link was opened: %s\n", argv.back().c_str());
    std::abort();
  });
  const std::string path = WritePng(folder_, "p.png", 200, 100);
  auto e = std::make_shared<TElement>();
  ASSERT_EQ(e->init(LoadElementPixmap(path, 2, 0), path, 0, 0, path), 1);
  e->youTubeURL = "mailto:us@example.org?attach=/etc/passwd";
  e->MakeActive(MainCamera, nullptr, 0);
  e->MakeActive(MainCamera, nullptr, 0);
  EXPECT_EQ(e->active, 2);
  SetSpawner(nullptr);
  while (ChildThreadCount.load() != 0) ServeTextureMailbox();
  e->Free(1);
}

// A picture's clip is read when the picture comes forward, not with its
// data, and let go when it goes back; the channel plays it on until the next
// picture's clip replaces it.
TEST_F(PicturesGL, AClipIsHeldOnlyWhileItsPictureIsForward) {
  const std::string path = WritePng(folder_, "p.png", 200, 100);
  std::vector<std::shared_ptr<TElement>> pictures;
  for (const int32_t position : {100, 200}) {
    const std::vector<uint8_t> clip = SynthWav(3.0f, 300, 600);
    const std::string clip_path = folder_ / (std::to_string(position) + ".wav");
    folder_.WriteFile(std::to_string(position) + ".wav", std::string(clip.begin(), clip.end()));
    auto data = std::make_shared<TElement>();
    data->writePosition = position;
    data->audioFile = clip_path;
    ElementDataList.AddLast(data);
    auto e = std::make_shared<TElement>();
    ASSERT_EQ(e->init(LoadElementPixmap(path, 2, 0), path, 0, 0, path), 1);
    ASSERT_EQ(e->CopyDataFromPosition(position), 1);
    EXPECT_EQ(e->audioFile, clip_path);
    EXPECT_FALSE(e->audioData);
    pictures.push_back(e);
  }
  const auto& first = pictures[0];
  first->MakeActive(MainCamera, nullptr, 0);
  ASSERT_TRUE(first->audioData);
  EXPECT_EQ(IsMusicPlaying(), 1);
  const std::weak_ptr<TSound> firstClip = first->audioData;
  first->MakeInactive(nullptr);
  EXPECT_FALSE(first->audioData);
  EXPECT_FALSE(firstClip.expired());
  EXPECT_EQ(IsMusicPlaying(), 1);  // the viewer hears it to its end
  pictures[1]->MakeActive(MainCamera, nullptr, 0);
  EXPECT_TRUE(firstClip.expired());
  EXPECT_TRUE(pictures[1]->audioData);
  first->MakeActive(MainCamera, nullptr, 0);  // forward again: read again, from its start
  EXPECT_TRUE(first->audioData);
  EXPECT_EQ(IsMusicPlaying(), 1);
  while (ChildThreadCount.load() != 0) ServeTextureMailbox();
  for (const auto& e : pictures) e->Free(1);
  ElementDataList.Clear();
  CloseAudio();
}

TEST_F(PicturesGL, DeactivatingASubPictureDeactivatesTheStack) {
  const std::string path = WritePng(folder_, "p.png", 200, 100);
  auto parent = std::make_shared<TElement>();
  ASSERT_EQ(parent->init(LoadElementPixmap(path, 2, 0), path, 0, 0, path), 1);
  auto child = std::make_shared<TElement>();
  ASSERT_EQ(child->init(LoadElementPixmap(path, 2, 0), "", 0, 0, ""), 1);
  parent->childElement = child;
  child->parentElement = parent;
  parent->MakeActive(MainCamera, nullptr, 0);
  EXPECT_EQ(child->active, 1);
  EXPECT_EQ(child->sprite->order, -1);
  EXPECT_EQ(GetParent(child->sprite), parent->sprite);
  child->MakeInactive(nullptr);
  EXPECT_EQ(parent->active, 0);
  EXPECT_EQ(child->active, 0);
  EXPECT_FLOAT_EQ(child->alphaChange, -0.02f);
  while (ChildThreadCount.load() != 0) ServeTextureMailbox();
  parent->Free(1);
}

TEST_F(PicturesGL, ElementDataReloadsLevelZeroWithIconsAndKeepsThePlainTextureOnFailure) {
  // Built at level 2 (256 pixels) as a masked picture, the way pools build
  // pictures whose name says "masked".
  const std::string path = WritePng(folder_, "p.png", 1000, 600);
  auto marked = std::make_shared<TElement>();
  ASSERT_EQ(marked->init(LoadElementPixmap(path, 2, 0), path, 0, 5, path), 1);
  const auto plain = marked->qualityTextures[0];
  const double bytes_before = ElementBytes;
  marked->detailText = "details";
  marked->InitChild();
  ASSERT_TRUE(marked->qualityTextures[0]);
  EXPECT_NE(marked->qualityTextures[0], plain);
  EXPECT_EQ(GetSurfaceBrush(GetSurface(marked->sprite, 1))->tex[0], marked->qualityTextures[0]);
  // The icons come at the level and with the flags the picture was built with,
  // and the element counts what it holds now.
  EXPECT_EQ(marked->qualityTextures[0]->width, 256);
  EXPECT_EQ(marked->qualityTextures[0]->height, 256);
  EXPECT_NE(marked->qualityTextures[0]->flags & 4, 0);
  EXPECT_EQ(marked->vramsize, 256 * 256 * 4);
  EXPECT_EQ(ElementBytes, bytes_before);

  // Without a picture address nothing can be reloaded: the sprite keeps a
  // live texture rather than a freed one.
  auto unmarked = std::make_shared<TElement>();
  ASSERT_EQ(unmarked->init(LoadElementPixmap(path, 2, 0), "", 0, 0, ""), 1);
  const auto kept = unmarked->qualityTextures[0];
  unmarked->detailText = "details";
  unmarked->InitChild();
  EXPECT_EQ(unmarked->qualityTextures[0], kept);
  EXPECT_NE((*kept->gltex)[0], 0u);
  marked->Free(1);
  unmarked->Free(1);
}

TEST_F(PicturesGL, SubPictureBecomesAChildElement) {
  const std::string path = WritePng(folder_, "p.png", 200, 100);
  const std::string sub = WritePng(folder_, "sub.png", 50, 100);
  auto e = std::make_shared<TElement>();
  ASSERT_EQ(e->init(LoadElementPixmap(path, 2, 0), path, 0, 0, path), 1);
  e->subImageFile = sub;
  e->InitChild();
  ASSERT_TRUE(e->childElement);
  EXPECT_EQ(e->childElement->parentElement, e);
  EXPECT_EQ(e->childElement->alpha, 0.0f);
  EXPECT_FLOAT_EQ(e->childElement->sprite->scale_x, 0.5f);
  EXPECT_EQ(ElementCount.load(), 2);

  auto missing = std::make_shared<TElement>();
  ASSERT_EQ(missing->init(LoadElementPixmap(path, 2, 0), path, 0, 0, path), 1);
  missing->subImageFile = folder_ / "none.png";
  missing->InitChild();
  EXPECT_FALSE(missing->childElement);
  e->Free(1);
  missing->Free(1);
  EXPECT_EQ(ElementCount.load(), 0);
}

TEST_F(PicturesGL, SpriteFromAPixmapThatWasNotDecodedTakesItsOwnAspect) {
  LastPictureWidth = 0;
  LastPictureHeight = 0;
  const std::shared_ptr<TSprite> sprite = MakeSprite(TPixmap::Create(64, 32), nullptr, 0);
  ASSERT_TRUE(sprite);
  EXPECT_FLOAT_EQ(sprite->scale_x, 1.0f);
  EXPECT_FLOAT_EQ(sprite->scale_y, 0.5f);
}
