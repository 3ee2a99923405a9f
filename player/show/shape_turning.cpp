// Shape turning: each frame the anchor revolves about the shape's axis at a
// rate that keeps the arc per picture alike for every count; the angles that do
// not revolve ease back, so a dragged shape springs back.
#include "player/show/shape_turning.h"

#include <cmath>
#include <optional>

#include "engine/api.h"
#include "player/app/scene_math.h"
#include "player/app/shared_state.h"
#include "player/content/custom_shape.h"
#include "player/content/shape_table.h"
#include "player/show/scene_cameras.h"

namespace {

constexpr float kEaseRate = 0.05f;

enum class Axis { kPitch, kYaw };

struct Revolution {
  Axis axis;
  double rate;  // degrees per unit of the (already scaled) step
};

// The axis and rate a shape revolves at; none for a shape that does not.
std::optional<Revolution> RevolutionOf(int32_t shape, int32_t count) {
  const double n = count;
  switch (shape) {
    case 1:
      return Revolution{Axis::kYaw, -0.5 / RingRadius(count)};
    case 2:
    case 3:
      return Revolution{Axis::kYaw, -0.25 / RingRadius(10)};
    case 4:
      return Revolution{Axis::kYaw, -0.25 / std::sqrt(std::sqrt(n))};
    case 5:
      return Revolution{Axis::kYaw, -0.25 / RingRadius(count)};
    case 6:
    case 7:
      return Revolution{Axis::kPitch, 0.25 / RingRadius(10)};
    case 8:
      return Revolution{Axis::kYaw, 1.0 / std::sqrt(n)};
    case 14:
      return Revolution{Axis::kYaw, 1.25 / std::ceil(std::sqrt(2.0 * n))};
    case 17: {
      // Fewer than 2 pictures in view leave no wall to size the turn by.
      const double walls = std::ceil(std::sqrt(static_cast<double>(ViewCount / 2))) * 2.0;
      return Revolution{Axis::kYaw, walls > 0.0 ? 1.25 / walls : 0.0};
    }
    case 18: {
      const double side = std::ceil(std::sqrt(static_cast<double>(ViewCount / 6)));
      return Revolution{Axis::kYaw, side > 0.0 ? 0.5 / side : 0.0};
    }
    default:
      break;
  }
  if (const auto custom = CustomShapeOfNumber(shape)) return Revolution{Axis::kYaw, custom->rotationSpeed};
  return std::nullopt;
}

// Backward (s below 0) the share turns negative and pushes the angle away; the
// wrap keeps it in range.
float Ease(float angle, float s) {
  return (0.0f - angle) * EaseShare(kEaseRate, s);
}

}  // namespace

int32_t TurnShape(float step, int32_t shape, const std::shared_ptr<TPivot>& anchor, int32_t count) {
  if (count < 1) count = 1;
  const float s = step * 1.25f;
  // Turning the anchor moves its children while loaders may be building sprites.
  const MutexLock graphics_lock(GraphicsMutex);
  if (shape != kParkingShape) {
    float pitch_turn = Ease(EntityPitch(anchor, 0), s);
    float yaw_turn = Ease(EntityYaw(anchor, 0), s);
    const float roll_turn = Ease(EntityRoll(anchor, 0), s);
    if (const auto revolution = RevolutionOf(shape, count)) {
      const auto turn = static_cast<float>(revolution->rate * s);
      (revolution->axis == Axis::kYaw ? yaw_turn : pitch_turn) = turn;
    }
    TurnEntity(anchor, pitch_turn, yaw_turn, roll_turn, 0);
  }
  RotateEntity(anchor, WrapAngle(EntityPitch(anchor, 0)), WrapAngle(EntityYaw(anchor, 0)),
               WrapAngle(EntityRoll(anchor, 0)), 0);
  return 0;
}
