// Collision response: stop, slide, slide along a crease, and the final
// position of a move (see col_response.h).
#include "engine/collision/col_response.h"

#include <cmath>

#include "engine/collision/col_math.h"
#include "engine/collision/col_results.h"

namespace {

// How far the response plane sits off the contact, so the next sweep starts
// clear of the obstacle rather than touching it.
constexpr float kPushOff = 0.001f;
// Two planes whose normals agree this closely leave no crease to slide along.
constexpr float kCreaseLimit = 0.999999f;
constexpr float kShortestSlide = 1e-6f;

float PlaneDistance(const ColPlane& plane, const ColVector& p) {
  return col_dot(plane.normal, p) + plane.d;
}

// The mover can neither slide nor stop at a better place: it goes back to its start.
int32_t Abandon(ColInfo& info) {
  info.steps = kColStepLimit;
  return 0;
}

int32_t EndAtSource(ColInfo& info) {
  info.destination = info.source;
  return 0;
}

// The destination moved onto the line where the new plane meets the kept one.
ColVector OntoCrease(const ColPlane& plane, const ColPlane& kept, const ColVector& destination) {
  const ColVector& n = plane.normal;
  ColVector line = col_cross(n, kept.normal);
  col_try_normalize(line);
  ColVector q0 = n * -plane.d;
  q0 = q0 - n * (col_dot(n, q0) + plane.d);
  const ColVector across = col_cross(n, line);
  const float s2 = -(col_dot(kept.normal, q0) + kept.d) / col_dot(kept.normal, across);
  const ColVector q = q0 + across * s2;
  return q + line * (col_dot(line, destination - q) / col_dot(line, line));
}

// Picks the slide's destination against the planes kept from earlier steps.
// Returns false when the move ends here (the info is already updated).
bool SlideDestination(ColInfo& info, const ColPlane& plane, int32_t step, int32_t& result) {
  const float s = PlaneDistance(plane, info.destination);
  const ColVector projected = info.destination - plane.normal * s;
  switch (info.plane_count) {
    case 0:
      info.steps = step;
      info.destination = projected;
      return true;
    case 1: {
      const ColPlane& kept = info.planes[0];
      if (PlaneDistance(kept, projected) >= 0.0f) {
        info.steps = step;
        info.destination = projected;
        info.plane_count = 0;
        return true;
      }
      if (std::fabs(col_dot(kept.normal, plane.normal)) >= kCreaseLimit) {
        result = Abandon(info);
        return false;
      }
      info.steps = step;
      info.destination = OntoCrease(plane, kept, info.destination);
      return true;
    }
    default:
      info.steps = step;
      if (PlaneDistance(info.planes[0], projected) < 0.0f || PlaneDistance(info.planes[1], projected) < 0.0f) {
        result = EndAtSource(info);
        return false;
      }
      info.destination = projected;
      info.plane_count = 0;
      return true;
  }
}

}  // namespace

int32_t col_respond(ColInfo* info_record, ColHit* hit_record, int32_t response) {
  col_require(info_record, "collision info");
  col_require(hit_record, "hit");
  ColInfo& info = *info_record;
  ColHit& hit = *hit_record;
  const ColVector origin = info.sweep.origin;
  const ColVector direction = info.sweep.direction;
  const ColVector& n = hit.normal;

  const ColVector centre = origin + direction * hit.time;
  ColVector contact = centre - n * info.radii.x;
  contact.y *= info.inv_y_scale;
  col_publish_contact(contact);

  const int32_t step = info.steps + 1;
  if (step == kColStepLimit) return Abandon(info);

  const ColPlane plane{n, -col_dot(n, centre) - kPushOff};
  // A contact whose normal does not face the sweep (a grazing touch) gives no
  // time at which the centre reaches the pushed-off plane; the sweep then stays
  // where it is, as for a contact at its very start.
  const float approach = col_dot(n, direction);
  const float push_off_time = approach < 0.0f ? -(col_dot(n, origin) + plane.d) / approach : 0.0f;
  hit.time = push_off_time;
  if (push_off_time > 0.0f) {
    info.source = origin + direction * push_off_time;
    info.length_left *= 1.0f - push_off_time;
    info.flat_length_left *= 1.0f - push_off_time;
  }

  if (response == kColResponseStop) {
    info.steps = step;
    info.destination = info.source;
    return 0;
  }

  int32_t result = 0;
  if (!SlideDestination(info, plane, step, result)) return result;

  ColVector slide = info.destination - info.source;
  if (col_dot(slide, info.first_direction) <= 0.0f) return EndAtSource(info);

  float length = 0.0f;
  float limit = 0.0f;
  const bool limited = response == kColResponseSlide || response == kColResponseSlideFlat;
  if (response == kColResponseSlide) {
    length = col_length(slide);
    limit = info.length_left;
  } else if (response == kColResponseSlideFlat) {
    length = std::sqrt(slide.x * slide.x + slide.z * slide.z);
    limit = info.flat_length_left;
  }
  if (limited) {
    if (length <= kShortestSlide) return EndAtSource(info);
    if (limit < length) slide = slide * (limit / length);
  }

  info.sweep = ColLine{info.source, slide};
  info.destination = info.source + slide;
  info.planes[info.plane_count] = plane;
  info.plane_count += 1;
  return 1;
}

int32_t col_final_position(ColInfo* info_record) {
  col_require(info_record, "collision info");
  ColInfo& info = *info_record;
  if (info.steps == 0) return 0;
  if (info.steps > kColStepLimit - 1) {
    col_publish_final(info.start);
    return 1;
  }
  info.destination.y *= info.inv_y_scale;
  col_publish_final(info.destination);
  return 1;
}
