// How far a set's visit had come, as plain values that outlive the set: the
// shape on screen with its view time left, the angle it had turned to and the
// camera's place, and the shapes and view times still to come. A play cycle
// that ends for a box takes it; the next one, after the content file is read
// again, puts the same set back where it stood.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "player/show/camera_place.h"

class TImageSet;

struct TSetProgress {
  std::string name;                               // "" = no set to go back to
  std::vector<int32_t> shapes;                    // the set's shape list (a shape button makes it one shape)
  std::vector<int32_t> stepShapes;                // shapes still to come in this visit
  std::optional<std::vector<int32_t>> stepTimes;  // their view times, for a set with times
  int32_t activeShape = 0;                        // 0: the visit starts afresh
  int32_t viewDuration = 0;
  int32_t timeLeft = 0;
  float pitch = 0.0f;  // the shape's angles (its anchor pivot's, local)
  float yaw = 0.0f;
  float roll = 0.0f;
  std::optional<TCameraPlace> camera;  // none on a track: it starts over
};

// The set's progress now. A set that is leaving or has ended keeps only its name
// and shapes: its pictures would come back only to leave again.
TSetProgress TakeSetProgress(const TImageSet& set);
// Loads the listed set of that name and puts it back on the shape, angle and
// view time it had, the camera where it stood (a track's camera at its start). Null when no listed
// set has the name (nothing is loaded then).
std::shared_ptr<TImageSet> ResumeSet(const TSetProgress& progress);
