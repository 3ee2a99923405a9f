// The table of built-in shapes, filled once at start-up. Only the maximum
// counts change afterwards (the settings' shape budget).
#include "player/content/shape_table.h"

#include <string_view>

std::array<std::string, kShapeCount> ShapeNames;
std::array<int32_t, kShapeCount> ShapeMinCount{};
std::array<int32_t, kShapeCount> ShapeMaxCount{};
std::array<int32_t, kShapeCount> ShapeIsTrack{};
std::array<int32_t, kShapeCount> AllowedShapes{};

namespace {

// One row of kRows. ResetShapeTable copies its fields into the four tables at the row's index, so
// a row's position is its shape number.
struct ShapeRow {
  std::string_view name;
  int32_t min_count;
  int32_t max_count;
  int32_t is_track;
};

using namespace std::string_view_literals;

// Shapes 13 and 15 carry a U+0010 control character after the hyphen.
constexpr std::array<ShapeRow, kShapeCount> kRows{{
    {"Unused"sv, 0, 0, 1},
    {"Circle"sv, 7, 100, 0},
    {"Tube - Vertical"sv, 9, 40, 0},
    {"Sprial - Vertical"sv, 9, 40, 0},
    {"Randomized Flats"sv, 40, 400, 0},
    {"Close Circle"sv, 3, 25, 0},
    {"Tube - H"sv, 18, 50, 0},
    {"Spiral - H"sv, 18, 50, 0},
    {"Wall"sv, 4, 100, 0},
    {"Spiral - Track"sv, 24, 200, 1},
    {"Tower - Track"sv, 4, 40, 1},
    {"Wall - Track"sv, 4, 64, 1},
    {"Waterfall - Track"sv, 15, 100, 1},
    {"Corner Cube -\x10 Front"sv, 8, 100, 0},
    {"Cube Rotating"sv, 18, 150, 0},
    {"Corner Cube -\x10 Back"sv, 8, 100, 0},
    {"Cube All Corners - Track"sv, 18, 149, 1},
    {"Crossed Walls"sv, 7, 200, 0},
    {"Inside Cube"sv, 18, 149, 0},
    {"Custom Mesh"sv, 20, 1000, 0},
}};

// Set by ResetShapeTable and read by InitShapeTable. After the first fill, only an explicit reset
// rewrites the tables.
bool table_filled = false;

}  // namespace

// Rewrites every row of all four tables from kRows. Any maximum the settings have lowered goes
// back to its table value: shape 4's ShapeMaxCount returns to 400.
void ResetShapeTable() {
  for (int32_t i = 0; i < kShapeCount; ++i) {
    ShapeNames[i] = std::string(kRows[i].name);
    ShapeMinCount[i] = kRows[i].min_count;
    ShapeMaxCount[i] = kRows[i].max_count;
    ShapeIsTrack[i] = kRows[i].is_track;
  }
  table_filled = true;
}

void InitShapeTable() {
  // Returning here keeps a second call from overwriting maxima the settings have already lowered.
  if (table_filled) return;
  ResetShapeTable();
}
