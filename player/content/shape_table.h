// The table of built-in shapes: name, fewest and most pictures each is meant
// for, and whether its camera follows a track that ends by itself.
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr int32_t kShapeCount = 20;         // table rows, shape numbers 0 to 19
constexpr int32_t kParkingShape = 100;      // pictures rest beside the main camera
constexpr int32_t kCustomShapeBase = 1000;  // 1000 + k: custom shape k

extern std::array<std::string, kShapeCount> ShapeNames;
extern std::array<int32_t, kShapeCount> ShapeMinCount;
// Lowered by the settings to the shape budget for the allowed shapes.
extern std::array<int32_t, kShapeCount> ShapeMaxCount;
extern std::array<int32_t, kShapeCount> ShapeIsTrack;

// 1 where a built-in shape may appear on the shapes wheel and counts in the shape budget.
extern std::array<int32_t, kShapeCount> AllowedShapes;
// Its value at start-up: shapes 0, 5, 13, 15 and 19 are not allowed.
constexpr std::array<int32_t, kShapeCount> kDefaultAllowedShapes = {0, 1, 1, 1, 1, 0, 1, 1, 1, 1,
                                                                    1, 1, 1, 0, 1, 0, 1, 1, 1, 0};

// Fills the four tables once; later calls do nothing.
void InitShapeTable();
// Puts the original values back (for tests and a fresh start).
void ResetShapeTable();

// True for 1 to 19, the only numbers that may index the tables as a built-in
// shape (0 is "no shape"; negative numbers from a file must never index them).
inline bool IsBuiltInShape(int32_t shape) {
  return shape >= 1 && shape < kShapeCount;
}
