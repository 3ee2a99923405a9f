// TGlobal::UpdateWorld: the collision pass first, so animation poses the
// entities where their collisions left them.
#include "engine/world_update.h"

#include "engine/animation.h"
#include "engine/collision_pass.h"
#include "engine/global.h"
#include "engine/world.h"

namespace {

// Advances the time after the pose; a frame therefore shows the time reached
// in the previous update.
void StepTime(TEntity& e, float step, int first, int last) {
  const auto f = static_cast<float>(first);
  const auto l = static_cast<float>(last);
  switch (e.anim_mode) {
    case 0:
      e.anim_update = 0;
      break;
    case 1:
      e.anim_time += step;
      if (e.anim_time > l) e.anim_time = f + (e.anim_time - l);
      break;
    case 2:
      if (e.anim_dir == 1) {
        e.anim_time += step;
        if (e.anim_time > l) {
          e.anim_time -= step;
          e.anim_dir = -1;
        }
      }
      if (e.anim_dir == -1) {
        e.anim_time -= step;
        if (e.anim_time < f) {
          e.anim_time += step;
          e.anim_dir = 1;
        }
      }
      break;
    case 3:
      e.anim_time += step;
      if (e.anim_time > l) {
        e.anim_time = l;
        e.anim_mode = 0;
      }
      break;
    default:
      break;
  }
}

void AnimateEntity(TEntity& e, float speed) {
  if (e.anim == 0 || e.anim_update != 1) return;
  // A sequence number outside the recorded sequences has no frames to show.
  if (e.anim_seq < 0 || static_cast<size_t>(e.anim_seq) >= e.anim_seqs_first.size() ||
      static_cast<size_t>(e.anim_seq) >= e.anim_seqs_last.size()) {
    return;
  }
  const int first = e.anim_seqs_first[static_cast<size_t>(e.anim_seq)];
  const int last = e.anim_seqs_last[static_cast<size_t>(e.anim_seq)];
  if (e.anim_trans > 0) {
    --e.anim_trans;
    if (e.anim_trans > 0) {
      e.anim_time += (1.0f - e.anim_time) / static_cast<float>(e.anim_trans);
      TAnimation::AnimateMesh2(e, e.anim_time, first, last);
      if (e.anim_trans == 1) e.anim_time = static_cast<float>(first);
      return;
    }
    // The transition is over: the sequence starts on its first frame (a
    // transition of one update blends nothing and comes here at once).
    e.anim_time = static_cast<float>(first);
  }
  TAnimation::AnimateMesh(e, e.anim_time, first, last);
  StepTime(e, e.anim_speed * speed, first, last);
}

}  // namespace

int UpdateAnimations(float speed) {
  for (const auto& e : entity_list.ToArray()) {
    if (e) AnimateEntity(*e, speed);
  }
  return 0;
}

int TGlobal::UpdateWorld(float speed) {
  UpdateCollisions();
  UpdateAnimations(speed);
  return 0;
}
