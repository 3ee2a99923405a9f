// Which way round the show's pictures read on screen. A picture with four
// coloured quarters goes the player's whole way (file or content-file record,
// decoding, resizing, the texture, the element's free sprite) and must read as
// painted from the front. On the Circle, every picture faces outward from the
// ring's axis, so a camera outside the ring sees the near side's fronts and,
// through the ring, the far side's backs, which read reversed left to right.
#include <FreeImage.h>
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/api.h"
#include "engine/global.h"
#include "platform/core/stream.h"
#include "platform/display/display.h"
#include "platform/pictures/picture_encoding.h"
#include "platform/pictures/pixmap.h"
#include "player/app/shared_state.h"
#include "player/pictures/element.h"
#include "player/pictures/picture_loading.h"
#include "player/program.h"
#include "player/show/camera_tracks.h"
#include "player/show/scene_cameras.h"
#include "player/show/shape_layout.h"
#include "support/encoded_bitmap.h"
#include "support/frame_pixels.h"
#include "support/temp_folder.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// Not powers of two, so the picture is resized on its way to a texture.
constexpr int kPictureWidth = 100;
constexpr int kPictureHeight = 60;

constexpr Rgb kRed = {255, 0, 0};
constexpr Rgb kBlue = {0, 0, 255};
constexpr Rgb kGreen = {0, 255, 0};
constexpr Rgb kYellow = {255, 255, 0};

// Red top-left, blue top-right, green bottom-left, yellow bottom-right.
PixmapPtr Quarters() {
  PixmapPtr p = TPixmap::Create(kPictureWidth, kPictureHeight);
  for (int y = 0; y < kPictureHeight; ++y) {
    for (int x = 0; x < kPictureWidth; ++x) {
      const bool top = y < kPictureHeight / 2, left = x < kPictureWidth / 2;
      const Rgb& c = top ? (left ? kRed : kBlue) : (left ? kGreen : kYellow);
      uint8_t* px = p->PixelAt(x, y);
      for (size_t i = 0; i < 3; ++i) px[i] = static_cast<uint8_t>(c[i]);
      px[3] = 255;
    }
  }
  return p;
}

// The quarters as JPEG bytes, encoded by FreeImage (bottom row first).
std::vector<uint8_t> QuartersJpeg() {
  const PixmapPtr p = Quarters();
  FIBITMAP* bitmap = FreeImage_Allocate(kPictureWidth, kPictureHeight, 24);
  for (int y = 0; y < kPictureHeight; ++y) {
    BYTE* row = FreeImage_GetScanLine(bitmap, kPictureHeight - 1 - y);
    for (int x = 0; x < kPictureWidth; ++x) {
      row[x * 3 + FI_RGBA_RED] = p->PixelAt(x, y)[0];
      row[x * 3 + FI_RGBA_GREEN] = p->PixelAt(x, y)[1];
      row[x * 3 + FI_RGBA_BLUE] = p->PixelAt(x, y)[2];
    }
  }
  return EncodeAndUnload(bitmap, FIF_JPEG, JPEG_QUALITYSUPERB);
}

struct Probe {
  float x, y;  // screen pixels from the top-left
  Rgb colour;
};

// The middle of each quarter of the sprite's picture, read on screen and put in
// screen order: top-left, top-right, bottom-left, bottom-right.
std::array<Rgb, 4> ReadOnScreen(const std::shared_ptr<TSprite>& sprite) {
  std::vector<Probe> probes;
  for (const float qy : {0.5f, -0.5f}) {
    for (const float qx : {-0.5f, 0.5f}) {
      TFormPoint(qx * sprite->scale_x, qy * sprite->scale_y, 0, sprite, nullptr);
      CameraProject(MainCamera, TFormedX(), TFormedY(), TFormedZ());
      const float sx = ProjectedX(), sy = ProjectedY();
      probes.push_back({sx, sy, FramePixel(static_cast<int>(sx), static_cast<int>(sy))});
    }
  }
  std::sort(probes.begin(), probes.end(), [](const Probe& a, const Probe& b) { return a.y < b.y; });
  std::sort(probes.begin(), probes.begin() + 2, [](const Probe& a, const Probe& b) { return a.x < b.x; });
  std::sort(probes.begin() + 2, probes.end(), [](const Probe& a, const Probe& b) { return a.x < b.x; });
  return {probes[0].colour, probes[1].colour, probes[2].colour, probes[3].colour};
}

constexpr std::array<Rgb, 4> kFront = {kRed, kBlue, kGreen, kYellow};
constexpr std::array<Rgb, 4> kBack = {kBlue, kRed, kYellow, kGreen};

void ExpectReads(const std::array<Rgb, 4>& want, const std::array<Rgb, 4>& got, int tolerance) {
  for (size_t i = 0; i < 4; ++i) {
    for (size_t c = 0; c < 3; ++c) EXPECT_NEAR(want[i][c], got[i][c], tolerance) << "quarter " << i << " channel " << c;
  }
}

class PictureFacingGL : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterEmbeddedFiles(); }
  void SetUp() override {
    ResetSharedState();
    ResetCameraState();
    InitImageLoading();
    TGlobal::Graphics3D(kWidth, kHeight, 32, 2, 60);
    SetupCameras();
  }
  void TearDown() override {
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    for (const auto& element : elements_) element->Free(1);
    elements_.Clear();
    DrainElementFreeQueue();
    FreeCameras();
    ContentStream = nullptr;
    TGlobal::ClearWorld(1, 1, 1);
    CloseGraphics();
    ResetCameraState();
    ResetSharedState();
  }
  // An element built the way a pool builds one, from a picture address.
  std::shared_ptr<TElement> Element(const std::string& address) {
    auto element = std::make_shared<TElement>();
    const PixmapPtr pixmap = LoadElementPixmap(address, -1, 0);
    EXPECT_TRUE(pixmap) << address;
    if (!pixmap || element->init(pixmap, address, 0, 0, address) != 1) return nullptr;
    ShowEntity(element->sprite);
    elements_.AddLast(element);
    return element;
  }
  TempFolder folder_;
  TList<TElement> elements_;
};

}  // namespace

TEST_F(PictureFacingGL, PicturesFromFilesAndRecordsReadAsPaintedFromTheFront) {
  const std::vector<uint8_t> png = EncodePng(*Quarters(), 1);
  const std::vector<uint8_t> jpeg = QuartersJpeg();
  folder_.WriteFile("quarters.png", std::string(png.begin(), png.end()));
  folder_.WriteFile("quarters.jpg", std::string(jpeg.begin(), jpeg.end()));
  // A content file with the JPEG as an image record at offset 8.
  const auto content = TStream::FromBytes(std::vector<uint8_t>(8, 0));
  content->Seek(8);
  content->WriteInt(1);
  content->WriteInt(static_cast<int32_t>(jpeg.size()));
  content->WriteBytes(jpeg.data(), static_cast<int64_t>(jpeg.size()));
  ContentStream = content;

  const struct {
    std::string address;
    int tolerance;  // JPEG is lossy
  } cases[] = {{folder_ / "quarters.png", 4}, {folder_ / "quarters.jpg", 40}, {"stream::8", 40}};
  // The main camera's pivot starts at (0, 0, -10) facing +z.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    const auto element = Element(c.address);
    ASSERT_TRUE(element);
    PositionEntity(element->sprite, 0, 0, -6);
    RenderWorld();
    ExpectReads(kFront, ReadOnScreen(element->sprite), c.tolerance);
    HideEntity(element->sprite);
  }
}

TEST_F(PictureFacingGL, TheCircleShowsFrontsOnItsNearSideAndBacksOnItsFarSide) {
  const std::vector<uint8_t> png = EncodePng(*Quarters(), 1);
  folder_.WriteFile("quarters.png", std::string(png.begin(), png.end()));
  constexpr int32_t kCount = 10;
  constexpr int32_t kCircle = 1;
  for (int32_t i = 0; i < kCount; ++i) ASSERT_TRUE(Element(folder_ / "quarters.png"));
  const auto anchor = CreatePivot();
  const auto all = elements_.ToArray();
  for (int32_t i = 0; i < kCount; ++i) {
    TElement& e = *all[static_cast<size_t>(i)];
    ShapeLayout(e, i, kCircle, elements_, anchor, kCount);
    e.UpdateStepValues(1);
    e.Update(1.0f, 1);  // follow: the sprite takes its destination's place at once
  }
  // The camera settles where the Circle puts it: outside the ring, a little
  // above it, looking at its centre.
  UpdateViewMotion(kCircle, kCount, 1);
  for (int frame = 0; frame < 600; ++frame) UpdateCameraMotion(1.0f, 0);
  ASSERT_GT(EntityDistance(CameraPivot, anchor), kCount / 3.14159265f);
  RenderWorld();

  // Picture 0 rests on the camera's side of the ring, picture 5 opposite it,
  // turned half round: its front faces away and its back shows through.
  const auto near_side = all[0]->sprite;
  const auto far_side = all[kCount / 2]->sprite;
  EXPECT_LT(EntityZ(near_side, 1), 0.0f);
  EXPECT_GT(EntityZ(far_side, 1), 0.0f);
  EXPECT_NEAR(180.0f, std::abs(EntityYaw(far_side, 1)), 0.01f);
  ExpectReads(kFront, ReadOnScreen(near_side), 4);
  ExpectReads(kBack, ReadOnScreen(far_side), 4);
}
