// The engine ends the program, with the program error's exit code, where a
// caller hands it a Null object, a slot, a type or an index out of range.
#include <gtest/gtest.h>

#include "engine/api.h"
#include "test_entity.h"

using EngineErrorDeathTest = EngineWorld;

TEST_F(EngineErrorDeathTest, CallerMistakesEndTheProgram) {
  auto e = TTestEntity::Create();
  auto t = std::make_shared<TTexture>();
  const std::shared_ptr<TEntity> none;
  const auto code = testing::ExitedWithCode(255);
  EXPECT_EXIT(PositionEntity(none, 0, 0, 0), code, "PositionEntity: Null object");
  EXPECT_EXIT(EntityX(none), code, "EntityX");
  EXPECT_EXIT(PointEntity(e, none), code, "PointEntity");
  EXPECT_EXIT(EntityDistance(e, none), code, "EntityDistance");
  auto mesh = CreateMesh();
  EXPECT_EXIT(PaintEntity(mesh, nullptr), code, "PaintEntity");
  EXPECT_EXIT(EntityTexture(mesh, t, 0, 8), code, "EntityTexture: index 8");
  EXPECT_EXIT(EntityTexture(mesh, t, 0, -1), code, "EntityTexture");
  EXPECT_EXIT(EntityTexture(mesh, nullptr, 0, 0), code, "EntityTexture");
  EXPECT_EXIT(EntityTexture(e, t, 0, 0), code, "EntityTexture: the entity is not a mesh");
  EXPECT_EXIT(BrushTexture(CreateBrush(), t, 0, 8), code, "BrushTexture");
  EXPECT_EXIT(EntityType(e, 100), code, "EntityType: index 100");
  EXPECT_EXIT(EntityType(e, -1), code, "EntityType");
  EXPECT_EXIT(EntityCollided(e, 100), code, "EntityCollided");
  EXPECT_EXIT(GetMatElement(e, 4, 0), code, "GetMatElement");
  EXPECT_EXIT(Animate(e, 1, 1, 1), code, "Animate");
  EXPECT_EXIT(SetAnimTime(e, 1, -1), code, "SetAnimTime");
  EXPECT_EXIT(ExtractAnimSeq(e, 0, 1, 3), code, "ExtractAnimSeq");
  // A freed entity has no brush left to paint.
  FreeEntity(e);
  EXPECT_EXIT(EntityColor(e, 1, 2, 3), code, "EntityColor");
}
