// The built-in shape table: a few rows checked against their published values.
#include "player/content/shape_table.h"

#include <gtest/gtest.h>

TEST(ShapeTable, RowsHoldTheirValues) {
  // The tables are shared globals that the next test changes, so each test resets them first.
  ResetShapeTable();
  EXPECT_EQ(ShapeNames[0], "Unused");
  EXPECT_EQ(ShapeIsTrack[0], 1);
  EXPECT_EQ(ShapeNames[3], "Sprial - Vertical");
  EXPECT_EQ(ShapeMinCount[4], 40);
  EXPECT_EQ(ShapeMaxCount[4], 400);
  EXPECT_EQ(ShapeIsTrack[9], 1);
  EXPECT_EQ(ShapeIsTrack[16], 1);
  EXPECT_EQ(ShapeIsTrack[17], 0);
  EXPECT_EQ(ShapeMaxCount[19], 1000);
  // Name 13 holds a 0x10 byte at index 13, checked by its length and its position.
  EXPECT_EQ(ShapeNames[13].size(), 20u);
  EXPECT_EQ(ShapeNames[13][13], '\x10');
  EXPECT_EQ(ShapeNames[15], std::string("Corner Cube -\x10 Back"));
  EXPECT_EQ(ShapeNames[15].size(), 19u);
}

TEST(ShapeTable, InitKeepsLoweredCountsAndResetRestores) {
  ResetShapeTable();
  // A lowered maximum survives InitShapeTable; only ResetShapeTable brings back the row's 100.
  ShapeMaxCount[1] = 12;
  InitShapeTable();
  EXPECT_EQ(ShapeMaxCount[1], 12);
  ResetShapeTable();
  EXPECT_EQ(ShapeMaxCount[1], 100);
}

TEST(ShapeTable, OnlyOneToNineteenAreBuiltIn) {
  // The bounds 0 and 20 sit on either side of the built-in range 1 to 19.
  for (const int32_t shape : {-5, -1, 0, 20, 100, 1000}) EXPECT_FALSE(IsBuiltInShape(shape)) << shape;
  for (const int32_t shape : {1, 19}) EXPECT_TRUE(IsBuiltInShape(shape)) << shape;
}
