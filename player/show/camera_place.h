// Where the camera stood, as plain values that outlive the scene nodes: its
// pivot's place and turn, the point it looks at and the camera's own turn. A
// set put back where its visit stood puts the camera back there too.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

struct TCameraPlace {
  int32_t mode = 0;                 // the view mode it was taken in
  std::array<float, 3> position{};  // CameraPivot
  std::array<float, 3> rotation{};  // CameraPivot's pitch, yaw and roll
  std::array<float, 3> look{};      // LookPivot
  std::array<float, 3> turn{};      // MainCamera's pitch, yaw and roll on its pivot
};

// The camera's place now; none on a track, whose waypoints are built afresh.
std::optional<TCameraPlace> TakeCameraPlace();
// Puts the camera there when the view is in the mode it was taken in and not
// on a track; otherwise the camera stays where the view's start put it.
void PutCameraPlace(const TCameraPlace& place);
