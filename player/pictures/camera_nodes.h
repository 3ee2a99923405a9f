// The scene's camera nodes and display ratios: the main camera on its pivot,
// the look pivot, the track centre, the overlay camera and the HUD depth that
// pictures and on-screen items are placed against. The show's cameras make,
// move and free them.
#pragma once

#include <memory>

#include "engine/camera.h"
#include "engine/pivot.h"

// Scene nodes, made by SetupCameras and freed by FreeCameras.
extern std::shared_ptr<TPivot> CameraPivot;
extern std::shared_ptr<TCamera> MainCamera;
extern std::shared_ptr<TPivot> LookPivot;
extern std::shared_ptr<TPivot> TrackCentre;
extern std::shared_ptr<TCamera> OverlayCamera;

// Display ratios, set when the cameras are made.
extern float HUDDepth;
extern float DoubleAspect;
extern float DoubleInvAspect;
