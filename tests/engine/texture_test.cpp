// Texture helpers that need no context: power-of-two sizes, mipmap sizes, the
// filters, file lookup, the cache match, alpha from brightness and settings.
#include "engine/texture.h"

#include <gtest/gtest.h>

#include "engine/debug_log.h"
#include "engine/texture_filter.h"
#include "engine/world.h"
#include "platform/desktop/file_system.h"
#include "support/temp_folder.h"

namespace {

// These tests use the global filter list, the texture cache and the debug log without a display,
// so all three are reset after each test.
class TextureHelpers : public testing::Test {
 protected:
  void TearDown() override {
    texture_filter_list.Clear();
    texture_cache_list.Clear();
    SetEngineDebugLog(nullptr);
  }
};

// Gives the smallest power of two not below n, with every n of 1 or less giving 1; for example 257
// gives 512.
TEST_F(TextureHelpers, Pow2Size) {
  const std::pair<int, int> cases[] = {{-5, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 4}, {256, 256}, {257, 512}, {300, 512}};
  for (const auto& [n, size] : cases) EXPECT_EQ(size, TTexture::Pow2Size(n)) << n;
}

// Each level halves the size but never goes below 1. Levels outside 0..no_mipmaps give 0. A 512 x
// 256 texture counts 9 mipmaps, because its larger side needs nine halvings to reach 1.
TEST_F(TextureHelpers, MipmapSizesHalveDownToOne) {
  TTexture t;
  t.width = 512;
  t.height = 256;
  t.no_mipmaps = 9;
  const int widths[] = {512, 256, 128, 64, 32, 16, 8, 4, 2, 1};
  const int heights[] = {256, 128, 64, 32, 16, 8, 4, 2, 1, 1};
  for (int level = 0; level <= 9; ++level) {
    EXPECT_EQ(widths[level], t.MipmapWidth(level)) << level;
    EXPECT_EQ(heights[level], t.MipmapHeight(level)) << level;
  }
  EXPECT_EQ(0, t.MipmapWidth(-1));
  EXPECT_EQ(0, t.MipmapWidth(10));
  EXPECT_EQ(9, t.CountMipmaps());
}

// Every filter whose text occurs in the file name ORs in its flags. The empty text matches any
// name, while "MASKED" misses "sky_masked.png", giving 1 | 8 | 4 = 13. With no filters the flags
// stay as they were.
TEST_F(TextureHelpers, FilterFlagsOrInEveryMatchingFilter) {
  TTexture t;
  t.file = "sky_masked.png";
  t.flags = 1;
  TTexture::TextureFilter("", 8);
  TTexture::TextureFilter("masked", 4);
  TTexture::TextureFilter("MASKED", 2);  // case matters
  t.FilterFlags();
  EXPECT_EQ(1 | 8 | 4, t.flags);
  TTexture::ClearTextureFilters();
  t.flags = 1;
  t.FilterFlags();
  EXPECT_EQ(1, t.flags);
}

// A path that exists is kept as given. Otherwise the name after the last slash or backslash is
// tried in the current folder. Only a complete miss returns 0 and logs the bare name.
TEST_F(TextureHelpers, FileFindFallsBackToTheBareNameInTheCurrentFolder) {
  TempFolder folder;
  folder.WriteFile("wood.png", "x");
  folder.WriteFile("sub/stone.png", "x");
  ScopedWorkingFolder here(folder.path());
  std::string messages;
  SetEngineDebugLog([&](const std::string& m) { messages += m + "\n"; });

  std::string name = "sub/stone.png";
  EXPECT_EQ(1, TTexture::FileFind(name));
  EXPECT_EQ("sub/stone.png", name);
  name = "/no/such/folder/wood.png";
  EXPECT_EQ(1, TTexture::FileFind(name));
  EXPECT_EQ("wood.png", name);
  name = "C:\\textures\\wood.png";
  EXPECT_EQ(1, TTexture::FileFind(name));
  EXPECT_EQ("wood.png", name);
  EXPECT_TRUE(messages.empty());
  name = "/no/such/folder/missing.png";
  EXPECT_EQ(0, TTexture::FileFind(name));
  EXPECT_EQ("ERROR: Cannot find texture: missing.png\n", messages);
}

// Relative names get the current folder prepended. Backslashes become slashes, and names that are
// already absolute, or start with incbin:: or a drive, are kept.
TEST_F(TextureHelpers, FileAbsKeepsAbsoluteAndEmbeddedNames) {
  TempFolder folder;
  ScopedWorkingFolder here(folder.path());
  const std::string cwd = CurrentDir();
  EXPECT_EQ(cwd + "/wood.png", TTexture::FileAbs("wood.png"));
  EXPECT_EQ(cwd + "/a/b.png", TTexture::FileAbs("a\\b.png"));
  EXPECT_EQ("/tmp/x.png", TTexture::FileAbs("/tmp/x.png"));
  EXPECT_EQ("incbin::Bin/x.png", TTexture::FileAbs("incbin::Bin/x.png"));
  EXPECT_EQ("C:/t/x.png", TTexture::FileAbs("C:\\t\\x.png"));
}

// A match needs the same file, the same flags and the same drawing settings, such as scale; coords
// is left out of the comparison.
TEST_F(TextureHelpers, TexInListMatchesFileFlagsAndDrawingSettings) {
  auto cached = std::make_shared<TTexture>();
  cached->file = "a.png";
  cached->flags = 9;
  texture_cache_list.AddLast(cached);
  TTexture probe;
  probe.file = "a.png";
  probe.flags = 9;
  probe.coords = 1;  // not compared
  EXPECT_EQ(cached, probe.TexInList());
  probe.flags = 1;
  EXPECT_EQ(nullptr, probe.TexInList());
  probe.flags = 9;
  cached->ScaleTexture(2, 4);
  EXPECT_EQ(nullptr, probe.TexInList());
}

TEST_F(TextureHelpers, SettingsAreStoredAsTheInterfaceSays) {
  TTexture t;
  // Scale is stored as its reciprocal: 1/2 = 0.5 and 1/4 = 0.25. Position is stored negated.
  t.ScaleTexture(2, 4);
  EXPECT_EQ(0.5f, t.u_scale);
  EXPECT_EQ(0.25f, t.v_scale);
  t.PositionTexture(0.25f, 0);
  EXPECT_EQ(-0.25f, t.u_pos);
  EXPECT_EQ(-0.0f, t.v_pos);
  t.RotateTexture(30);
  t.TextureBlend(3);
  t.TextureCoords(1);
  t.SetCubeFace(4);
  t.SetCubeMode(2);
  EXPECT_EQ(30.0f, t.angle);
  EXPECT_EQ(3, t.blend);
  EXPECT_EQ(1, t.coords);
  EXPECT_EQ(4, t.cube_face);
  EXPECT_EQ(2, t.cube_mode);
}

// Alpha becomes the truncated mean of red, green and blue: 61 / 3 gives 20, and (255 + 20 + 31) /
// 3 = 306 / 3 gives 102. The result is a new pixmap, and the colour channels stay unchanged.
TEST_F(TextureHelpers, ApplyAlphaAveragesTheColour) {
  const PixmapPtr p = TPixmap::Create(2, 1);
  p->Fill(10, 20, 31, 255);
  p->PixelAt(1, 0)[0] = 255;
  const PixmapPtr a = TTexture::ApplyAlpha(p);
  EXPECT_EQ(20, a->PixelAt(0, 0)[3]);  // 61 / 3 truncated
  EXPECT_EQ(102, a->PixelAt(1, 0)[3]);
  EXPECT_EQ(10, a->PixelAt(0, 0)[0]);
  EXPECT_TRUE(a->HasAlpha());
  EXPECT_EQ(255, p->PixelAt(0, 0)[3]);  // the source is untouched
}

}  // namespace
