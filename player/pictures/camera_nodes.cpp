// The scene's camera nodes and display ratios; the show's cameras set them.
#include "player/pictures/camera_nodes.h"

std::shared_ptr<TPivot> CameraPivot;
std::shared_ptr<TCamera> MainCamera;
std::shared_ptr<TPivot> LookPivot;
std::shared_ptr<TPivot> TrackCentre;
std::shared_ptr<TCamera> OverlayCamera;

float HUDDepth = 0.0f;
float DoubleAspect = 0.0f;
float DoubleInvAspect = 0.0f;
