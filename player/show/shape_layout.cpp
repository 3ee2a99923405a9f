// Shape layouts: the destination of one picture on the set's shape. Random
// layouts give the picture a change time and are drawn again when they land
// exactly on another picture's place.
#include "player/show/shape_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/api.h"
#include "engine/world.h"
#include "platform/core/random.h"
#include "player/app/scene_math.h"
#include "player/content/custom_shape.h"
#include "player/content/shape_table.h"
#include "player/show/scene_cameras.h"

namespace {

// A full shape leaves no free place; after this many draws the picture stays
// on the last place drawn (another picture's place).
constexpr int32_t kMaxLayoutDraws = 1000;

struct Place {
  const std::shared_ptr<TEntity>& dest;
  int32_t i;
  int32_t n;
};

void Pos(const Place& p, double x, double y, double z) {
  PositionEntity(p.dest, static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), 0);
}
void Rot(const Place& p, double pitch, double yaw, double roll) {
  RotateEntity(p.dest, static_cast<float>(pitch), static_cast<float>(yaw), static_cast<float>(roll), 0);
}
void Move(const Place& p, double d) {
  MoveEntity(p.dest, 0, 0, static_cast<float>(d));
}

// One of the s values -s + 1, -s + 3, ..., s - 1.
int32_t R(int32_t s) {
  return 2 * Rand(1, s) - s - 1;
}
// A depth offset from -0.5 to 0.5 in steps of 0.1.
double Jitter() {
  return Rand(-5, 5) / 10.0;
}

// The time the picture rests before a random layout draws it anew: up to
// (per_picture x n + 5) seconds, which for half a million pictures or more
// stops at int32's end.
float RandomChangeTime(int32_t per_picture, int32_t n) {
  const int64_t longest = (int64_t{per_picture} * n + 5) * 1000;
  return static_cast<float>(Rand(5000, static_cast<int32_t>(std::min<int64_t>(longest, INT32_MAX))));
}

void Ring(const Place& p, double x, double y, double pitch, double yaw, double roll, double radius) {
  Pos(p, x, y, 0);
  Rot(p, pitch, yaw, roll);
  Move(p, -radius);
}

float RandomizedFlats(const Place& p) {
  double s = std::sqrt(std::sqrt(static_cast<double>(p.n)));
  if (s < 1.0) s = 1.0;
  // Without an open display there is no aspect to follow: lay out a square.
  const bool has_display = graphics_width > 0 && graphics_height > 0;
  const double a = has_display ? static_cast<double>(graphics_height) / graphics_width : 1.0;
  const auto across = static_cast<int32_t>(s);
  const auto up = static_cast<int32_t>(std::ceil(s * a));
  const double z = 2.0 * Rand(-across, across);
  const double y = 2.0 * Rand(-up, up);
  const double x = 2.0 * Rand(-across, across);
  Pos(p, x, y, z);
  const bool camera_behind = EntityZ(CameraPivot, 0) <= 0.0f;
  const double yaw = 90.0 * Rand(0, 3);
  const double pitch = 90.0 * (camera_behind ? Rand(0, 1) : Rand(-1, 0));
  Rot(p, pitch, yaw, 0);
  return RandomChangeTime(EntityPitch(p.dest, 0) == 0.0f ? 4 : 1, p.n);
}

float ThreeFaceCube(const Place& p) {
  auto s = static_cast<int32_t>(std::ceil(std::sqrt(static_cast<double>(p.n / 3))));
  while (int64_t{3} * s * s <= p.n) ++s;
  switch (Rand(0, 2)) {
    case 0: {
      const int32_t y = R(s);
      Pos(p, R(s), y, 0);
      Rot(p, 0, 0, 0);
      break;
    }
    case 1: {
      const int32_t z = R(s);
      Pos(p, 0, R(s), z);
      Rot(p, 0, 90, 0);
      break;
    }
    default: {
      const int32_t z = R(s);
      Pos(p, R(s), 0, z);
      Rot(p, 90, 0, 90.0 * Rand(0, 1));
      break;
    }
  }
  Move(p, -s);
  return RandomChangeTime(2, p.n);
}

float SixFaceCube(const Place& p) {
  auto s = static_cast<int32_t>(std::ceil(std::sqrt(static_cast<double>(p.n / 6))));
  while (int64_t{6} * s * s <= p.n) ++s;
  const int32_t face = Rand(0, 5);
  const int32_t first = R(s);
  const int32_t second = R(s);
  // Faces 0 and 3 face along z, 1 and 4 along x, 2 and 5 along y.
  switch (face % 3) {
    case 0:
      Pos(p, second, first, 0);
      break;
    case 1:
      Pos(p, 0, second, first);
      break;
    default:
      Pos(p, second, 0, first);
      break;
  }
  static constexpr double kFacePitch[6] = {0, 0, 90, 0, 0, 270};
  static constexpr double kFaceYaw[6] = {0, 90, 0, 180, 270, 0};
  Rot(p, kFacePitch[face], kFaceYaw[face], 0);
  Move(p, -s);
  return RandomChangeTime(2, p.n);
}

void CrossedWalls(const Place& p) {
  // A single picture still gets a wall of one place.
  const int32_t h = p.n / 2 > 0 ? p.n / 2 : 1;
  const auto c = static_cast<int32_t>(std::ceil(std::sqrt(static_cast<double>(h))));
  if (p.i < h) {
    const int32_t row = p.i / c;
    const int32_t col = p.i % c;
    const double z = Jitter();
    Pos(p, 2 * col - c + 1, 2 * row - c + 1, z);
    Rot(p, 0, 0, 0);
    return;
  }
  const int32_t j = p.i - h;
  const int32_t row = j / c;
  const int32_t col = j % c;
  const double x = Jitter();
  Pos(p, x, 2 * row - c + 1, 2 * col - c + 1);
  Rot(p, 0, 90, 0);
}

// -90 degrees per picture, brought back by whole turns until it is -360 or
// above: in one step, where a turn at a time would take a quarter of i turns
// (and, past float precision, never end).
double TowerYaw(int32_t i) {
  double yaw = -90.0 * i;
  if (yaw < -360.0) yaw += 360.0 * std::ceil((-360.0 - yaw) / 360.0);
  return yaw;
}

void Park(const Place& p) {
  EntityParent(p.dest, MainCamera, 1);
  Pos(p, 4, -2, 0);
  Rot(p, 0, 0, 0);
}

// Lays out once; returns the change time, and sets random when the layout was
// drawn at random (and may have landed on another picture).
float LayOutOnce(const Place& p, int32_t shape, bool& random) {
  random = false;
  const int32_t i = p.i;
  const int32_t n = p.n;
  const double rr10 = RingRadius(10);
  switch (shape) {
    case 1:
    case 5:
      Ring(p, 0, 0, 0, i * (360.0 / n), 0, RingRadius(n));
      return 0.0f;
    case 2:
      Ring(p, 0, -2.1 * std::floor(i / 10.0) + 2.1 * std::ceil(n / 10.0) / 2.0 + 1.05, 0, 36.0 * i, 0, rr10);
      return 0.0f;
    case 3:
      Ring(p, 0, -3.0 * (i / 10.0) + 3.0 * std::ceil(n / 10.0) / 2.0 + 1.0, 0, 36.0 * i, -10, rr10);
      return 0.0f;
    case 4:
      random = true;
      return RandomizedFlats(p);
    case 6:
      Ring(p, 2.1 * std::floor(i / 10.0) - 2.1 * std::ceil(n / 10.0) / 2.0 + 1.05, 0, -36.0 * i, 0, 0, rr10);
      return 0.0f;
    case 7:
      Ring(p, 3.0 * (i / 10.0) - 3.0 * std::ceil(n / 10.0) / 2.0 + 1.0, 0, -36.0 * i, 0, -10, rr10);
      return 0.0f;
    case 8: {
      const auto c = static_cast<int32_t>(std::ceil(std::sqrt(static_cast<double>(n))));
      const auto row = static_cast<int32_t>(static_cast<double>(i) / c);
      const int32_t col = i - c * row;
      const double z = Jitter();
      Pos(p, 2.1 * col - 2.1 * c / 2.0 + 1.05, 2.1 * row - 2.1 * c / 2.0 + 1.05, z);
      Rot(p, 0, 0, 0);
      return 5000.0f;
    }
    case 9:
      Ring(p, 0, 3.0 * (i / 10.0) - 3.0 * (n / 10.0) / 2.0, 0, -36.0 * i, -15, rr10);
      TurnEntity(p.dest, -25, 180, 0, 0);
      return 0.0f;
    case 10:
      Pos(p, 0, 2.1 * std::floor(i / 4.0) - 2.1 * (n / 4.0) / 2.0 + 1.0, 0);
      Rot(p, 0, TowerYaw(i), 0);
      Move(p, -RingRadius(4));
      return 0.0f;
    case 11: {
      const auto c = static_cast<int32_t>(std::sqrt(static_cast<double>(n)));
      const double z = Jitter();
      Pos(p, 2.1 * (i % c), 2.1 * (i / c), z);
      Rot(p, 0, 0, 0);
      return RandomChangeTime(2, n);
    }
    case 12: {
      const int32_t row = i / 5;
      const int32_t col = i % 5;
      Pos(p, 2.0 * col, -1.68 * row, -0.9 * row);
      Rot(p, row % 2 != 0 ? 45 : 10, 0, 0);
      return 0.0f;
    }
    case 13:
    case 15:
      random = true;
      return ThreeFaceCube(p);
    case 14:
    case 16:
    case 18:
      random = true;
      return SixFaceCube(p);
    case 17:
      CrossedWalls(p);
      return 5000.0f;
    case kParkingShape:
      Park(p);
      return 0.0f;
    default:
      break;
  }
  if (const auto custom = CustomShapeOfNumber(shape)) {
    if (i >= 0 && i < custom->vertexCount && static_cast<size_t>(i) < custom->x.size()) {
      const auto v = static_cast<size_t>(i);
      Pos(p, custom->x[v], custom->y[v], custom->z[v]);
      Rot(p, custom->pitch[v], custom->yaw[v], custom->roll[v]);
    } else {
      Park(p);
    }
  }
  return 0.0f;
}

}  // namespace

bool DestinationOverlaps(const std::shared_ptr<TEntity>& destination,
                         const std::vector<std::shared_ptr<TEntity>>& others) {
  const float x = EntityX(destination, 0);
  const float y = EntityY(destination, 0);
  const float z = EntityZ(destination, 0);
  for (const auto& other : others) {
    if (!other || other == destination) continue;
    if (EntityX(other, 0) == x && EntityY(other, 0) == y && EntityZ(other, 0) == z) return true;
  }
  return false;
}

float LayOutDestination(const std::shared_ptr<TEntity>& destination, int32_t index, int32_t shape,
                        const std::vector<std::shared_ptr<TEntity>>& others, const std::shared_ptr<TEntity>& anchor,
                        int32_t count) {
  // No picture count gives no shape to size; lay out as for one picture.
  if (count < 1) count = 1;
  const Place place{destination, index, count};
  float change_time = 0.0f;
  for (int32_t draw = 0; draw < kMaxLayoutDraws; ++draw) {
    if (GetParent(destination) != anchor) EntityParent(destination, anchor, 1);
    bool random = false;
    change_time = LayOutOnce(place, shape, random);
    if (!random || !DestinationOverlaps(destination, others)) break;
  }
  return change_time;
}
