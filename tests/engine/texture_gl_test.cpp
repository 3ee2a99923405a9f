// The engine on a real context under Xvfb: GraphicsInit's state, the 2D switch,
// Text, texture loading with its flags, cache and frames, GL names freed, and
// vertex buffers after a surface grew.
#include <FreeImage.h>
#include <GL/glew.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "engine/brush.h"
#include "engine/debug_log.h"
#include "engine/flint_2d.h"
#include "engine/global.h"
#include "engine/hardware_info.h"
#include "engine/surface.h"
#include "engine/texture.h"
#include "engine/texture_filter.h"
#include "engine/world.h"
#include "platform/display/display.h"
#include "platform/pictures/picture_encoding.h"
#include "support/frame_pixels.h"
#include "support/temp_folder.h"

namespace {

// The window size every Engine3D test opens; TextPutsWhitePixelsWhereItIsDrawn scans the whole
// frame at this size.
constexpr int kWidth = 320;
constexpr int kHeight = 240;

using Rgba = std::array<uint8_t, 4>;

// The PNG bytes are copied into a string because WriteFile takes text, and LoadTexture then reads
// them from disk.
void WritePng(const TempFolder& folder, const std::string& name, const PixmapPtr& pixmap) {
  const std::vector<uint8_t> png = EncodePng(*pixmap, 5);
  folder.WriteFile(name, std::string(png.begin(), png.end()));
}

// A picture of one colour; the channels go to Fill in the order red, green, blue, alpha.
PixmapPtr Flat(int width, int height, Rgba colour) {
  PixmapPtr p = TPixmap::Create(width, height);
  p->Fill(colour[0], colour[1], colour[2], colour[3]);
  return p;
}

// Built with FreeImage directly as a 24-bit picture, so the file carries no alpha and the colour's
// fourth entry is ignored. The FI_RGBA_* offsets place each channel where FreeImage expects it on
// this platform, since its byte order is not fixed. Because the colour is flat, it does not matter
// that FreeImage stores scan lines bottom-up.
void WriteJpeg(const TempFolder& folder, const std::string& name, int width, int height, Rgba colour) {
  FIBITMAP* bitmap = FreeImage_Allocate(width, height, 24);
  for (int y = 0; y < height; ++y) {
    BYTE* line = FreeImage_GetScanLine(bitmap, y);
    for (int x = 0; x < width; ++x) {
      line[x * 3 + FI_RGBA_RED] = colour[0];
      line[x * 3 + FI_RGBA_GREEN] = colour[1];
      line[x * 3 + FI_RGBA_BLUE] = colour[2];
    }
  }
  // JPEG is lossy, so the alpha-from-brightness check that reads this file allows a few levels of
  // tolerance.
  FreeImage_Save(FIF_JPEG, bitmap, (folder / name).c_str(), JPEG_QUALITYSUPERB);
  FreeImage_Unload(bitmap);
}

// The top-left texel of a level of a 2D texture.
Rgba Texel(uint32_t name, int level = 0) {
  // This leaves the texture bound to GL_TEXTURE_2D. glGetTexImage writes the whole level, so the
  // buffer is sized from that level's own width and height. For example, level 0 of a 512 x 256
  // texture needs 524288 bytes. A smaller buffer would be overrun, even though only the first four
  // bytes are returned.
  glBindTexture(GL_TEXTURE_2D, name);
  GLint w = 0, h = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
  glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return {pixels[0], pixels[1], pixels[2], pixels[3]};
}

// Queries the width and height of one mipmap level, as GL reports them after upload.
std::array<int, 2> LevelSize(uint32_t name, int level) {
  glBindTexture(GL_TEXTURE_2D, name);
  GLint w = 0, h = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
  return {w, h};
}

GLint Integer(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

// Each test gets a fresh window, and every engine debug message is collected in messages_ so that
// tests can match the exact text.
class Engine3D : public testing::Test {
 protected:
  void SetUp() override {
    TGlobal::Graphics3D(kWidth, kHeight, 32, 2, 60);  // mode 2: a window, whatever the depth
    // Each message gets a trailing newline, which is why the undecodable-file test compares the
    // whole string, newline included.
    SetEngineDebugLog([this](const std::string& m) { messages_ += m + "\n"; });
  }
  void TearDown() override {
    // A GL error left behind by any test fails it here, before cleanup. The world and the texture
    // filters are cleared while the context is still open. Each Graphics3D adds its own filter, so
    // without ClearTextureFilters the filters would pile up across tests, while
    // GraphicsInitLeavesThe3DState... expects exactly one.
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    TGlobal::ClearWorld(1, 1, 1);
    TTexture::ClearTextureFilters();
    SetEngineDebugLog(nullptr);
    CloseGraphics();
  }
  std::string messages_;
};

// Matrix stacks start at depth 1, so a depth of 2, with the attribute stacks at 1, shows that one
// push of the 2D state is still outstanding. The single filter has empty text, which matches every
// file name, and flags 9.
TEST_F(Engine3D, GraphicsInitLeavesThe3DStateWithThe2DStatePushed) {
  EXPECT_EQ(kWidth, graphics_width);
  EXPECT_EQ(0, graphics_depth);  // windowed
  EXPECT_EQ(1, use_vbo);
  ASSERT_EQ(1, texture_filter_list.Count());
  EXPECT_EQ("", texture_filter_list.First()->text);
  EXPECT_EQ(9, texture_filter_list.First()->flags);
  for (const GLenum capability : {GL_LIGHTING, GL_DEPTH_TEST, GL_FOG, GL_CULL_FACE, GL_SCISSOR_TEST, GL_NORMALIZE,
                                  GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_NORMAL_ARRAY}) {
    EXPECT_TRUE(glIsEnabled(capability)) << capability;
  }
  EXPECT_EQ(GL_LEQUAL, Integer(GL_DEPTH_FUNC));
  EXPECT_EQ(GL_GEQUAL, Integer(GL_ALPHA_TEST_FUNC));
  EXPECT_EQ(GL_SEPARATE_SPECULAR_COLOR, Integer(GL_LIGHT_MODEL_COLOR_CONTROL));
  EXPECT_EQ(1, Integer(GL_LIGHT_MODEL_LOCAL_VIEWER));
  EXPECT_EQ(GL_NICEST, Integer(GL_PERSPECTIVE_CORRECTION_HINT));
  EXPECT_EQ(1, Integer(GL_ATTRIB_STACK_DEPTH));
  EXPECT_EQ(1, Integer(GL_CLIENT_ATTRIB_STACK_DEPTH));
  EXPECT_EQ(2, Integer(GL_MODELVIEW_STACK_DEPTH));
  EXPECT_EQ(2, Integer(GL_PROJECTION_STACK_DEPTH));
  EXPECT_EQ(2, Integer(GL_TEXTURE_STACK_DEPTH));
  EXPECT_EQ(GL_MODELVIEW, Integer(GL_MATRIX_MODE));
}

// The defaulted == compares every field. The depths are, in order: attribute, client attribute,
// modelview, projection and texture stacks.
struct StateSnapshot {
  std::array<GLint, 5> depths;
  std::array<GLboolean, 8> enabled;
  GLint matrix_mode, depth_func, polygon_front;
  bool operator==(const StateSnapshot&) const = default;
};

StateSnapshot Snapshot() {
  StateSnapshot s{};
  s.depths = {Integer(GL_ATTRIB_STACK_DEPTH), Integer(GL_CLIENT_ATTRIB_STACK_DEPTH), Integer(GL_MODELVIEW_STACK_DEPTH),
              Integer(GL_PROJECTION_STACK_DEPTH), Integer(GL_TEXTURE_STACK_DEPTH)};
  const GLenum caps[8] = {GL_LIGHTING,   GL_DEPTH_TEST, GL_FOG,          GL_CULL_FACE,
                          GL_TEXTURE_2D, GL_BLEND,      GL_VERTEX_ARRAY, GL_NORMAL_ARRAY};
  for (int i = 0; i < 8; ++i) s.enabled[static_cast<size_t>(i)] = glIsEnabled(caps[i]);
  s.matrix_mode = Integer(GL_MATRIX_MODE);
  s.depth_func = Integer(GL_DEPTH_FUNC);
  GLint modes[2] = {};
  // GL_POLYGON_MODE returns two values, front and back, so the array needs room for both; only the
  // front value is kept.
  glGetIntegerv(GL_POLYGON_MODE, modes);
  s.polygon_front = modes[0];
  return s;
}

// Wireframe(1) comes first so that the polygon mode is lines beforehand. Begin2D must then draw
// filled, and End2D must bring the lines back. Begin2D pops the pushed state, leaving the
// attribute stack at 0 and the modelview stack at 1.
TEST_F(Engine3D, Begin2DAndEnd2DRoundTripLeavesStateAndStacksUnchanged) {
  TGlobal::Wireframe(1);
  const StateSnapshot before = Snapshot();
  TFlint2D::Begin2D();
  EXPECT_EQ(0, Integer(GL_ATTRIB_STACK_DEPTH));
  EXPECT_EQ(1, Integer(GL_MODELVIEW_STACK_DEPTH));
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  EXPECT_EQ(GL_MODELVIEW, Integer(GL_MATRIX_MODE));
  GLint modes[2] = {};
  glGetIntegerv(GL_POLYGON_MODE, modes);
  EXPECT_EQ(GL_FILL, modes[0]);  // the 2D layer draws filled
  TFlint2D::End2D();
  EXPECT_EQ(before, Snapshot());
  EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
  TGlobal::Wireframe(0);
}

// The box 20..80 by 30..50 surrounds "Hello" drawn at 20,30. A pixel counts as lit only when all
// three channels exceed 128. One lit pixel outside the box fails the test.
TEST_F(Engine3D, TextPutsWhitePixelsWhereItIsDrawn) {
  TFlint2D::Begin2D();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  TFlint2D::Text(20, 30, "Hello");
  const FrameRegion frame = ReadWholeFrame();
  int inside = 0, outside = 0;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const Rgb& p = frame.At(x, y);
      const bool lit = p.red > 128 && p.green > 128 && p.blue > 128;
      const bool in_box = x >= 20 && x < 80 && y >= 30 && y < 50;
      (in_box ? inside : outside) += lit ? 1 : 0;
    }
  }
  TFlint2D::End2D();
  EXPECT_GT(inside, 30);
  EXPECT_EQ(0, outside);
}

// 300 x 200 rounds up to 512 x 256. Flag 1 alone gives no mipmaps. Adding flag 8 gives 9 levels
// below the base: the width halves 512 to 1 over nine steps, and the height stops at 1 after
// eight, so level 8 is 2 x 1. Because the colour is flat, the last level still averages to about
// 200 red. The flags differ, so the two loads are separate objects.
TEST_F(Engine3D, PicturesBecomePowerOfTwoTexturesWithCpuMipmaps) {
  TempFolder folder;
  WritePng(folder, "p.png", Flat(300, 200, {200, 100, 50, 255}));
  TTexture::ClearTextureFilters();
  const auto plain = TTexture::LoadTexture(folder / "p.png", 1);
  ASSERT_TRUE(plain);
  EXPECT_EQ(512, plain->width);
  EXPECT_EQ(256, plain->height);
  EXPECT_EQ(0, plain->no_mipmaps);
  // The loader must leave the unpack row length back at its default of 0.
  EXPECT_EQ(0, Integer(GL_UNPACK_ROW_LENGTH));
  const auto mipmapped = TTexture::LoadTexture(folder / "p.png", 8);
  ASSERT_TRUE(mipmapped);
  EXPECT_NE(plain, mipmapped);
  EXPECT_EQ(9, mipmapped->no_mipmaps);
  const uint32_t name = (*mipmapped->gltex)[0];
  EXPECT_EQ((std::array<int, 2>{256, 128}), LevelSize(name, 1));
  EXPECT_EQ((std::array<int, 2>{2, 1}), LevelSize(name, 8));
  EXPECT_EQ((std::array<int, 2>{1, 1}), LevelSize(name, 9));
  EXPECT_NEAR(200, Texel(name, 9)[0], 2);
  EXPECT_EQ(folder / "p.png", mipmapped->file_abs);
}

// The same file with the same flags comes back as the same object. Its stored flags are 1 OR the 9
// of the filter that GraphicsInit added. FreeTexture deletes the GL name and drops the cache
// entry, so the next load builds a new object. LoadBrush then finds that new object in the cache.
TEST_F(Engine3D, TheCacheHandsOutOneTexturePerFileAndSettings) {
  TempFolder folder;
  WritePng(folder, "c.png", Flat(16, 16, {1, 2, 3, 255}));
  const auto first = TTexture::LoadTexture(folder / "c.png", 1);
  const auto again = TTexture::LoadTexture(folder / "c.png", 1);
  EXPECT_EQ(first, again);
  EXPECT_EQ(1, texture_cache_list.Count());
  EXPECT_EQ(1 | 9, first->flags);  // the filter GraphicsInit added
  const uint32_t name = (*first->gltex)[0];
  EXPECT_TRUE(glIsTexture(name));
  first->FreeTexture();
  EXPECT_FALSE(glIsTexture(name));
  EXPECT_EQ(0, texture_cache_list.Count());
  const auto fresh = TTexture::LoadTexture(folder / "c.png", 1);
  EXPECT_NE(first, fresh);
  const auto brush = TBrush::LoadBrush(folder / "c.png", 1);
  EXPECT_EQ(fresh, brush->tex[0]);
  EXPECT_EQ(1, brush->no_texs);
}

// Passing the existing texture reloads it in place. When decoding fails, the result is null, the
// texture stays cached, and its old name stays alive. When it succeeds, the same object returns
// with a new name, and the old name is deleted only afterwards.
TEST_F(Engine3D, AReloadInPlaceSwapsNamesOnlyWhenTheNewPictureIsUp) {
  TempFolder folder;
  WritePng(folder, "r.png", Flat(8, 8, {255, 0, 0, 255}));
  const auto texture = TTexture::LoadTexture(folder / "r.png", 1);
  ASSERT_TRUE(texture);
  const uint32_t old_name = (*texture->gltex)[0];

  folder.WriteFile("r.png", "no longer a picture");
  EXPECT_EQ(nullptr, TTexture::LoadTexture(folder / "r.png", 1, texture));
  EXPECT_TRUE(texture_cache_list.Contains(texture));
  EXPECT_EQ(old_name, (*texture->gltex)[0]);
  EXPECT_TRUE(glIsTexture(old_name));
  EXPECT_NE(std::string::npos, messages_.find("ERROR: Cannot decode texture"));

  WritePng(folder, "r.png", Flat(8, 8, {0, 255, 0, 255}));
  EXPECT_EQ(texture, TTexture::LoadTexture(folder / "r.png", 1, texture));
  EXPECT_EQ(1, texture_cache_list.Count());
  const uint32_t new_name = (*texture->gltex)[0];
  EXPECT_EQ(255, Texel(new_name)[1]);
  EXPECT_NE(old_name, new_name);
  EXPECT_FALSE(glIsTexture(old_name));
}

// The file starts with the PNG signature but cannot be decoded. The error is the only message
// logged, and the cache stays empty. A missing file also gives null.
TEST_F(Engine3D, AnUndecodableFileGivesNullAndLeavesTheCacheAlone) {
  TempFolder folder;
  folder.WriteFile("bad.png", "\x89PNG but not really");
  EXPECT_EQ(nullptr, TTexture::LoadTexture(folder / "bad.png", 1));
  EXPECT_EQ(0, texture_cache_list.Count());
  EXPECT_EQ("ERROR: Cannot decode texture: " + (folder / "bad.png") + "\n", messages_);
  EXPECT_EQ(nullptr, TTexture::LoadTexture(folder / "missing.png", 1));
}

// The arguments after the flags are frame width, frame height, first frame and frame count. Frames
// are numbered row by row across the grid, so frames 1..3 of the strip are colours 1..3, and
// frames 2..3 of the column are colours 2 and 3. The texture's width is the frame width, not the
// picture's.
TEST_F(Engine3D, FramesAreCutRowByRowFromTheGrid) {
  TempFolder folder;
  const Rgba colours[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
  const PixmapPtr strip = TPixmap::Create(256, 64);
  const PixmapPtr column = TPixmap::Create(64, 256);
  for (int i = 0; i < 4; ++i) {
    strip->Window(64 * i, 0, 64, 64)->Fill(colours[i][0], colours[i][1], colours[i][2], 255);
    column->Window(0, 64 * i, 64, 64)->Fill(colours[i][0], colours[i][1], colours[i][2], 255);
  }
  WritePng(folder, "strip.png", strip);
  WritePng(folder, "column.png", column);
  const auto across = TTexture::LoadAnimTexture(folder / "strip.png", 1, 64, 64, 1, 3);
  ASSERT_TRUE(across);
  ASSERT_EQ(3, across->no_frames);
  for (int f = 0; f < 3; ++f) EXPECT_EQ(colours[f + 1], Texel((*across->gltex)[static_cast<size_t>(f)])) << f;
  const auto down = TTexture::LoadAnimTexture(folder / "column.png", 1, 64, 64, 2, 2);
  ASSERT_TRUE(down);
  EXPECT_EQ(colours[2], Texel((*down->gltex)[0]));
  EXPECT_EQ(colours[3], Texel((*down->gltex)[1]));
  EXPECT_EQ(64, down->width);

  // Pictures that cannot hold the frames give Null, nothing is read outside them.
  EXPECT_EQ(nullptr, TTexture::LoadAnimTexture(folder / "strip.png", 3, 128, 128, 0, 1));
  // Frames 2..4 are asked for, but the strip holds only frames 0..3. Neither failed load adds a
  // cache entry, so the count stays at the two successful loads.
  EXPECT_EQ(nullptr, TTexture::LoadAnimTexture(folder / "strip.png", 5, 64, 64, 2, 3));
  EXPECT_EQ(2, texture_cache_list.Count());
}

// Run without a display and without the file: a zero height, negative sizes or a zero frame count
// end the process with code 255 and a message naming LoadAnimTexture, instead of returning null.
TEST(EngineDeathTest, InvalidFrameArgumentsAreProgramErrors) {
  EXPECT_EXIT(TTexture::LoadAnimTexture("x.png", 1, 64, 0, 0, 1), testing::ExitedWithCode(255), "LoadAnimTexture");
  EXPECT_EXIT(TTexture::LoadAnimTexture("x.png", 1, -64, -64, 0, 1), testing::ExitedWithCode(255), "LoadAnimTexture");
  EXPECT_EXIT(TTexture::LoadAnimTexture("x.png", 1, 64, 64, 0, 0), testing::ExitedWithCode(255), "LoadAnimTexture");
}

// Flag 2 on a JPEG takes alpha from brightness: (90 + 120 + 150) / 3 = 120, within JPEG error. A
// PNG keeps its own alpha of 40. Flag 4 gives black pixels alpha 0 and leaves the one red pixel
// opaque; this is checked on the texture's kept pixmap.
TEST_F(Engine3D, AlphaFromBrightnessOrThePicturesOwnAndMasks) {
  TempFolder folder;
  WriteJpeg(folder, "j.jpg", 8, 8, {90, 120, 150, 255});
  WritePng(folder, "a.png", Flat(8, 8, {90, 120, 150, 40}));
  const PixmapPtr masked = Flat(8, 8, {0, 0, 0, 255});
  masked->PixelAt(0, 0)[0] = 255;
  WritePng(folder, "m.png", masked);
  const auto jpeg = TTexture::LoadTexture(folder / "j.jpg", 2);
  EXPECT_NEAR(120, Texel((*jpeg->gltex)[0])[3], 3);
  const auto png = TTexture::LoadTexture(folder / "a.png", 2);
  EXPECT_EQ(40, Texel((*png->gltex)[0])[3]);
  const auto mask = TTexture::LoadTexture(folder / "m.png", 4);
  EXPECT_EQ(255, mask->pixmap->PixelAt(0, 0)[3]);
  EXPECT_EQ(0, mask->pixmap->PixelAt(1, 0)[3]);
}

TEST_F(Engine3D, CreatedTexturesCubeMapsAndBackBufferCopies) {
  // The last argument is the frame count, so each of the two frames gets a GL name, and the pixmap
  // holds both side by side at 2 x 64 = 128 pixels wide.
  const auto blank = TTexture::CreateTexture(64, 32, 1, 2);
  ASSERT_EQ(2u, blank->gltex->size());
  EXPECT_EQ(64, blank->width);
  EXPECT_EQ(128, blank->pixmap->Width());
  EXPECT_TRUE(texture_cache_list.Contains(blank));
  // With flag 128 the pixmap holds six 16-pixel faces in a row, 96 pixels wide. Binding the name
  // as a cube map raises no error, which shows it was created with that target.
  const auto cube = TTexture::CreateTexture(16, 16, 128, 1);
  EXPECT_EQ(96, cube->pixmap->Width());
  glBindTexture(GL_TEXTURE_CUBE_MAP, (*cube->gltex)[0]);
  EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());

  TempFolder folder;
  WritePng(folder, "cube.png", Flat(96, 16, {9, 9, 9, 255}));
  const auto loaded = TTexture::LoadCubeMapTexture(folder / "cube.png", 128);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(16, loaded->width);
  // A strip 5 pixels wide cannot hold six faces, so the load gives null.
  WritePng(folder, "thin.png", Flat(5, 16, {9, 9, 9, 255}));
  EXPECT_EQ(nullptr, TTexture::LoadCubeMapTexture(folder / "thin.png", 128));

  // The top-left corner of the screen lands in the texture.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // Copies the back buffer into frame 1, the second GL name.
  blank->BackBufferToTex(0, 1);
  EXPECT_EQ((Rgba{0, 0, 255, 255}), Texel((*blank->gltex)[1]));
}

// Buffers 0 to 4 are array buffers and buffer 5 is the index buffer. With 3 vertices: buffers 0
// and 3 use 12 bytes per vertex (36), buffers 1 and 2 use 8 (24), buffer 4 uses 16 (48), and each
// index takes 2 bytes (6). After a fourth vertex and a second triangle these become 48, 32, 32,
// 48, 64 and 12, so UpdateVBO must resize the buffers to the grown surface.
TEST_F(Engine3D, VertexBuffersFollowASurfaceThatGrew) {
  TSurface surface;
  for (int i = 0; i < 3; ++i) surface.AddVertex(static_cast<float>(i), 0, 0);
  surface.AddTriangle(0, 1, 2);
  surface.UpdateVBO();
  auto size_of = [&](int buffer) {
    const GLenum target = buffer == 5 ? GL_ELEMENT_ARRAY_BUFFER_ARB : GL_ARRAY_BUFFER_ARB;
    glBindBufferARB(target, surface.vbo_id[static_cast<size_t>(buffer)]);
    GLint bytes = 0;
    glGetBufferParameterivARB(target, GL_BUFFER_SIZE_ARB, &bytes);
    return bytes;
  };
  EXPECT_EQ((std::array<int, 6>{36, 24, 24, 36, 48, 6}),
            (std::array<int, 6>{size_of(0), size_of(1), size_of(2), size_of(3), size_of(4), size_of(5)}));
  surface.AddVertex(0, 1, 0);
  surface.AddTriangle(0, 2, 3);
  surface.UpdateVBO();
  EXPECT_EQ((std::array<int, 6>{48, 32, 32, 48, 64, 12}),
            (std::array<int, 6>{size_of(0), size_of(1), size_of(2), size_of(3), size_of(4), size_of(5)}));
  EXPECT_EQ(0, surface.reset_vbo);
  const uint32_t buffer = surface.vbo_id[0];
  surface.FreeVBO();
  EXPECT_FALSE(glIsBufferARB(buffer));
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
}

// There is no fixture here; each round opens and closes its own display. The second round checks
// that text still draws after a close and reopen.
TEST(EngineContexts, A3DDisplayClosedAndReopenedDrawsTextAgain) {
  for (int round = 0; round < 2; ++round) {
    TGlobal::Graphics3D(kWidth, kHeight, 0, 2, 60);
    TFlint2D::Begin2D();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    TFlint2D::Text(5, 5, "Again");
    int lit = 0;
    for (const Rgb& pixel : ReadFrameRegion(5, 5, 40, 16).pixels) lit += pixel.red > 128 ? 1 : 0;
    EXPECT_GT(lit, 10) << round;
    TFlint2D::End2D();
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    TGlobal::ClearWorld(1, 1, 1);
    TTexture::ClearTextureFilters();
    CloseGraphics();
  }
}

}  // namespace

namespace {

// Mode 1 with depth 0 gives a 16-bit full screen. Mode 7 is unknown and falls back to a window
// that reports depth 0. Filters are cleared before each close, since every Graphics3D adds one.
TEST(Graphics3DModes, ModeOneWithDepthZeroOpensA16BitFullScreen) {
  TGlobal::Graphics3D(1280, 1024, 0, 1, 60);
  EXPECT_EQ(16, graphics_depth);
  EXPECT_EQ(1, graphics_mode);
  EXPECT_TRUE(SDL_GetWindowFlags(GraphicsWindow()) & SDL_WINDOW_FULLSCREEN);
  EXPECT_EQ(1280, graphics_width);
  TTexture::ClearTextureFilters();
  CloseGraphics();
  TGlobal::Graphics3D(200, 100, 24, 7, 60);  // an unknown mode opens a window
  EXPECT_EQ(0, graphics_depth);
  EXPECT_FALSE(SDL_GetWindowFlags(GraphicsWindow()) & SDL_WINDOW_FULLSCREEN);
  TTexture::ClearTextureFilters();
  CloseGraphics();
}

// This test expects the probe to give empty strings and no vertex buffer support rather than
// failing.
TEST(HardwareProbe, WithoutAContextTheStringsReadEmpty) {
  CloseGraphics();  // no context current: the driver hands out Null strings
  THardwareInfo::GetInfo();
  EXPECT_EQ("", THardwareInfo::hw_vendor);
  EXPECT_EQ("", THardwareInfo::hw_extensions);
  EXPECT_EQ(0, THardwareInfo::hw_vbo);
}

TEST(HardwareProbe, ReadsTheDriverOfAContext) {
  TGlobal::Graphics3D(64, 64, 0, 2, 60);
  EXPECT_FALSE(THardwareInfo::hw_vendor.empty());
  // The version string must name a compatibility profile; the fixed-function calls tested above
  // need one. Eight lights is the minimum that fixed-function GL guarantees.
  EXPECT_NE(std::string::npos, THardwareInfo::hw_version.find("Compatibility Profile"));
  EXPECT_GE(THardwareInfo::hw_max_texture_units, 1);
  EXPECT_GE(THardwareInfo::hw_max_lights, 8);
  EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
  TTexture::ClearTextureFilters();
  CloseGraphics();
}

}  // namespace

namespace {

// The variables are unset inside the death-test statement, which runs in a child process, so the
// other tests keep their display.
TEST(Graphics3DDeathTest, NoDisplayEndsTheProgramWithTheReason) {
  EXPECT_EXIT(
      {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        TGlobal::Graphics3D(640, 480, 32, 1, 60);
      },
      testing::ExitedWithCode(255), "Unable to open the 3D display: No display");
}

}  // namespace
