// World-level operations without a context: the anti-aliasing table, ambient
// light, ClearWorld, the hardware report and the brush read-outs.
#include "engine/global.h"

#include <gtest/gtest.h>

#include <array>

#include "engine/api.h"
#include "engine/flint_2d.h"
#include "engine/hardware_info.h"
#include "engine/surface.h"
#include "engine/texture.h"
#include "support/temp_folder.h"
#include "test_entity.h"

namespace {

// AntiAlias sets aa_enabled, aa_passes and the rows of aa_jitter. Each case checks only the first
// and last jitter rows. Sample counts 1 and 2 both give two passes.
TEST(AntiAlias, PassesAndTheirJitterOffsets) {
  struct Case {
    int samples, enabled, passes;
    std::array<float, 2> first, last;  // the offsets of the first and the last pass
  };
  // Starts from a known pass count, since some calls below keep the previous one.
  aa_passes = 0;
  for (const Case& c : {
           Case{1, 1, 2, {0.25f, 0.75f}, {0.75f, 0.25f}},
           Case{2, 1, 2, {0.25f, 0.75f}, {0.75f, 0.25f}},
           Case{3, 1, 3, {0.5033923f, 0.8317967f}, {0.2261829f, 0.41315535f}},
           Case{4, 1, 4, {0.375f, 0.25f}, {0.625f, 0.75f}},
           Case{5, 1, 5, {0.5f, 0.5f}, {0.1f, 0.7f}},
           Case{6, 1, 6, {0.46464646f, 0.46464646f}, {0.2020202f, 0.2020202f}},
           Case{8, 1, 8, {0.5625f, 0.4375f}, {0.1875f, 0.3125f}},
           Case{9, 1, 9, {0.5f, 0.5f}, {0.8333333f, 0.055555556f}},
           Case{12, 1, 12, {0.41666666f, 0.625f}, {0.5833333f, 0.875f}},
           Case{16, 1, 16, {0.375f, 0.4375f}, {0.625f, 0.8125f}},
       }) {
    TGlobal::AntiAlias(c.samples);
    EXPECT_EQ(c.enabled, aa_enabled) << c.samples;
    EXPECT_EQ(c.passes, aa_passes) << c.samples;
    EXPECT_EQ(c.first[0], aa_jitter[0][0]) << c.samples;
    EXPECT_EQ(c.first[1], aa_jitter[0][1]) << c.samples;
    // The row index passes - 1 is the last pass.
    EXPECT_EQ(c.last[0], aa_jitter[c.passes - 1][0]) << c.samples;
    EXPECT_EQ(c.last[1], aa_jitter[c.passes - 1][1]) << c.samples;
  }
  // Unsupported counts switch anti-aliasing off and set the passes to 0, unlike AntiAlias(0)
  // below.
  for (const int samples : {7, -2, 17}) {
    TGlobal::AntiAlias(samples);
    EXPECT_EQ(0, aa_enabled) << samples;
    EXPECT_EQ(0, aa_passes) << samples;
  }
  // Four passes first, so that the following AntiAlias(0) can be seen keeping them.
  TGlobal::AntiAlias(4);
  TGlobal::AntiAlias(0);
  EXPECT_EQ(0, aa_enabled);
  EXPECT_EQ(4, aa_passes);  // off, with the pass count kept
  TGlobal::AntiAlias(1);
  EXPECT_EQ(0.25f, aa_jitter[0][0]);
  EXPECT_EQ(0.25f, aa_jitter[1][1]);
  EXPECT_EQ(0.875f, aa_jitter[2][0]);  // rows past the passes keep older values
}

TEST(AmbientLight, StoresZeroToOne) {
  // Each channel is scaled from 0–255 to 0–1: 255 gives 1 and 51 gives 0.2.
  TGlobal::AmbientLight(255, 51, 0);
  EXPECT_EQ(1.0f, ambient_r);
  EXPECT_EQ(0.2f, ambient_g);
  EXPECT_EQ(0.0f, ambient_b);
}

// A global, because the hook is a lambda without captures.
int g_hook_calls = 0;

class ClearWorldTest : public EngineWorld {};

TEST_F(ClearWorldTest, FreesEntitiesAndTexturesAsAsked) {
  const auto parent = TTestEntity::Create();
  const auto child = TTestEntity::Create(parent);
  TTestEntity::Create(child);
  // Puts the parent into pick_list, so that clearing the entities can be seen emptying that list
  // as well.
  parent->EntityPickMode(1);
  const auto texture = std::make_shared<TTexture>();
  texture_cache_list.AddLast(texture);
  AddClearWorldHook([] { ++g_hook_calls; });

  // With only the second flag set, neither the entity list nor the texture cache changes.
  TGlobal::ClearWorld(0, 1, 0);
  // Parent, child and grandchild.
  EXPECT_EQ(3, entity_list.Count());
  EXPECT_EQ(1, texture_cache_list.Count());

  TGlobal::ClearWorld(1, 0, 0);
  EXPECT_EQ(0, entity_list.Count());
  EXPECT_EQ(0, pick_list.Count());
  // After both calls the hook has run exactly once.
  EXPECT_EQ(1, g_hook_calls);
  EXPECT_EQ(1, texture_cache_list.Count());

  TGlobal::ClearWorld(0, 0, 1);
  EXPECT_EQ(0, texture_cache_list.Count());
  // Freed textures also lose their GL names and pixmap.
  EXPECT_TRUE(texture->gltex->empty());
  EXPECT_EQ(nullptr, texture->pixmap);
  texture->FreeTexture();  // twice is harmless
}

TEST(HardwareInfo, FlagsComeFromSubstringsOfTheExtensionString) {
  // Each flag comes from a substring search of the extension string, and hw_shader_objects also
  // needs the fragment shader.
  THardwareInfo::SetStrings("V", "R", "1.0", "GL_ARB_vertex_buffer_object GL_ARB_shader_objects GL_ARB_vertex_shader ");
  EXPECT_EQ(1, THardwareInfo::hw_vbo);
  EXPECT_EQ(1, THardwareInfo::hw_vertex_shader);
  EXPECT_EQ(0, THardwareInfo::hw_fragment_shader);
  EXPECT_EQ(0, THardwareInfo::hw_shader_objects);  // needs both shader kinds
  THardwareInfo::SetStrings("V", "R", "1.0",
                            "GL_ARB_shader_objects GL_ARB_vertex_shader GL_ARB_fragment_shader GL_ARB_multitexture");
  EXPECT_EQ(1, THardwareInfo::hw_shader_objects);
  EXPECT_EQ(1, THardwareInfo::hw_multitexture);
  // Each SetStrings call sets the flags again from the new string, so hw_vbo drops back to 0.
  EXPECT_EQ(0, THardwareInfo::hw_vbo);
}

TEST(HardwareInfo, ReportListsEachNameEndedByABlank) {
  // The limits are set directly here, not queried.
  THardwareInfo::SetStrings("Acme", "Fast", "4.5", "GL_A GL_B GL_C ");
  THardwareInfo::hw_max_texture_units = 8;
  THardwareInfo::hw_max_texture_size = 16384;
  THardwareInfo::hw_max_lights = 8;
  const std::vector<std::string> expected = {"Quill3D Hardwareinfo:",
                                             "",
                                             "Vendor:         Acme",
                                             "Renderer:       Fast",
                                             "OpenGL-Version: 4.5",
                                             "",
                                             "Max Texture Units: 8",
                                             "Max Texture Size:  16384",
                                             "Max Lights:        8",
                                             "",
                                             "OpenGL Extensions:",
                                             "GL_A",
                                             "GL_B",
                                             "GL_C",
                                             "",
                                             "- Ready -"};
  EXPECT_EQ(expected, THardwareInfo::ReportLines());
  // Without the trailing blank the last name, GL_C, is not listed, so index 12 is GL_B and index
  // 13 is the empty line that followed GL_C before.
  THardwareInfo::SetStrings("Acme", "Fast", "4.5", "GL_A GL_B GL_C");
  const auto lines = THardwareInfo::ReportLines();
  EXPECT_EQ(expected.size() - 1, lines.size());
  EXPECT_EQ("GL_B", lines[12]);
  EXPECT_EQ("", lines[13]);
}

// DisplayInfo(1) writes the report into the current working folder, which is switched to a
// temporary one here. Lines end in CR LF.
TEST(HardwareInfo, ReportFileInTheWorkingFolder) {
  TempFolder folder;
  ScopedWorkingFolder here(folder.path());
  THardwareInfo::SetStrings("Acme", "Fast", "4.5", "GL_A ");
  THardwareInfo::DisplayInfo(1);
  const std::string text = folder.ReadFile("Quill3DLog.txt");
  // Position 0 means the header opens the file.
  EXPECT_EQ(0u, text.find("Quill3D Hardwareinfo:\r\n\r\nVendor:         Acme\r\n"));
  EXPECT_NE(std::string::npos, text.find("OpenGL Extensions:\r\nGL_A\r\n\r\n- Ready -\r\n"));
}

TEST(Utility, UpdateValue) {
  // Moves a quarter of the way: 10 + (20 - 10) × 0.25 = 12.5.
  EXPECT_EQ(12.5f, TUtility::UpdateValue(10, 20, 0.25f));
}

// GetSurfaceBrush returns a separate brush that CompareBrushes reports as equal. Changing and
// freeing the copy leaves the surface's red at 1.
TEST(SurfaceBrush, IsACopyThatDrawsAlike) {
  const auto surface = std::make_shared<TSurface>();
  surface->brush->BrushColor(255, 0, 127.5f);
  const auto copy = TBrush::GetSurfaceBrush(surface);
  EXPECT_NE(surface->brush, copy);
  EXPECT_EQ(1, TBrush::CompareBrushes(surface->brush, copy));
  copy->BrushColor(0, 0, 0);
  copy->FreeBrush();
  EXPECT_EQ(1.0f, surface->brush->red);
}

}  // namespace

namespace {

// The free functions forward to member operations. The first vertex gets index 0, and ScaleTexture
// stores the reciprocal, so 2 becomes u_scale 0.5.
TEST(FlatInterface, ForwardsToTheSurfaceTextureAndBrushOperations) {
  const auto surface = std::make_shared<TSurface>();
  EXPECT_EQ(0, AddVertex(surface, 0, 0, 5));
  EXPECT_EQ(5.0f, VertexZ(surface, 0));
  EXPECT_EQ(1, AddTriangle(surface, 0, 0, 0));
  EXPECT_EQ(1, CountTriangles(surface));
  const auto copy = GetSurfaceBrush(surface);
  EXPECT_NE(surface->brush, copy);
  const auto texture = std::make_shared<TTexture>();
  texture_cache_list.AddLast(texture);
  // FreeTexture returns null and removes the texture from the cache.
  EXPECT_EQ(nullptr, FreeTexture(texture));
  EXPECT_FALSE(texture_cache_list.Contains(texture));
  EXPECT_EQ(0, ScaleTexture(texture, 2, 2));
  EXPECT_EQ(0.5f, texture->u_scale);
}

// A null object ends the process with exit code 255 and a message naming the function.
TEST(FlatInterfaceDeathTest, NullObjectsAreProgramErrors) {
  EXPECT_EXIT(TextureWidth(nullptr), testing::ExitedWithCode(255), "TextureWidth");
  EXPECT_EXIT(AddVertex(nullptr, 0, 0, 0), testing::ExitedWithCode(255), "AddVertex");
}

}  // namespace
