// The model loader's textures on a real context: names resolve against the
// model's folder (and never outside it), the texture settings of the file
// reach the loaded textures, and the working folder is the same afterwards.
#include <gtest/gtest.h>

#include <cmath>

#include "b3d_writer.h"
#include "engine/global.h"
#include "engine/mesh.h"
#include "engine/model.h"
#include "engine/surface.h"
#include "engine/texture.h"
#include "platform/desktop/file_system.h"
#include "platform/display/display.h"
#include "platform/pictures/picture_encoding.h"
#include "platform/pictures/pixmap.h"
#include "support/temp_folder.h"

namespace {

void WritePicture(const TempFolder& folder, const std::string& name) {
  PixmapPtr p = TPixmap::Create(4, 4);
  p->Fill(200, 100, 50, 255);
  const std::vector<uint8_t> png = EncodePng(*p, 5);
  folder.WriteFile(name, std::string(png.begin(), png.end()));
}

class ModelTextures : public testing::Test {
 protected:
  void SetUp() override { TGlobal::Graphics3D(320, 240, 32, 2, 60); }
  void TearDown() override {
    TGlobal::ClearWorld(1, 1, 1);
    CloseGraphics();
  }
};

TEST_F(ModelTextures, TexturesComeFromTheModelsFolderWithTheFilesSettings) {
  TempFolder folder;
  ASSERT_TRUE(CreateDirectories(folder / "models"));
  WritePicture(folder, "models/skin.png");
  WritePicture(folder, "outside.png");
  B3DWriter w;
  w.Begin("TEXS");
  // Flags 65536 + 9: flags 9 on texture-coordinate set 1; a quarter turn in radians.
  w.Str("skin.png").Ints({65536 + 9, 3}).Floats({0.25f, 0.5f, 2, 4, 1.5707964f});
  w.Str("../outside.png").Ints({9, 2}).Floats({0, 0, 1, 1, 0});  // would leave the model's folder
  w.End();
  w.Begin("BRUS").Int(2).Str("b").Floats({1, 1, 1, 1, 0}).Ints({0, 0, 0, 1}).End();
  w.Node("m").Mesh().Verts(3).Tris(0, {0, 1, 2}).End();
  folder.WriteFile("models/m.b3d", w.Bytes());

  const ScopedWorkingFolder here(folder.path());
  const auto mesh = TModel::LoadAnimB3D("models/m.b3d");
  EXPECT_EQ(folder.path(), CurrentDir());
  ASSERT_NE(nullptr, mesh);
  const auto& brush = *mesh->surf_list->at(0)->brush;
  ASSERT_NE(nullptr, brush.tex[0]);
  const TTexture& t = *brush.tex[0];
  EXPECT_EQ(9, t.flags);
  EXPECT_EQ(1, t.coords);
  EXPECT_EQ(3, t.blend);
  EXPECT_FLOAT_EQ(0.25f, t.u_pos);
  EXPECT_FLOAT_EQ(0.5f, t.v_pos);
  EXPECT_FLOAT_EQ(2.0f, t.u_scale);
  EXPECT_FLOAT_EQ(4.0f, t.v_scale);
  EXPECT_NEAR(90.0f, t.angle, 1e-4f);
  EXPECT_EQ(4, t.width);
  EXPECT_EQ(nullptr, brush.tex[1]);
}

}  // namespace
