// A show for the set-switching suites: three pools of pictures in a content
// file, two sets that share one of them and go through track and turning
// shapes, the run loop's frames, and the counts that switching must leave as
// they were.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>

class TImageSet;
class TempFolder;

// Starts the modules the show needs, as the core does, for a test: shared
// state reset, no eviction, a machine of four processors.
void StartShowModules();

class SwitchingShow {
 public:
  // Writes the content file into the folder and lists its pools and the sets.
  explicit SwitchingShow(const TempFolder& folder);
  // Stops the loaders and frees the sets and pools.
  ~SwitchingShow();
  SwitchingShow(const SwitchingShow&) = delete;
  SwitchingShow& operator=(const SwitchingShow&) = delete;

  // Frames of the show as the run loop drives them; with draw, each is also
  // rendered and flipped.
  void Frames(int count) const;
  // Frames until every loader has finished.
  void FramesUntilLoaded() const;
  // Loads the two sets in turn, each after none to a few dozen frames (the
  // loaders are mid-way at most switches), stepping shapes and sending the
  // pictures away now and then. Returns the most elements seen mid-way.
  int32_t SwitchBackAndForth(int switches) const;

  std::shared_ptr<TImageSet> ships;
  std::shared_ptr<TImageSet> shores;
  bool draw = false;
};

struct ShowCounts {
  int32_t threads;
  int32_t entities;  // without the camera track's waypoints, which come and go
  int32_t textures;
  int32_t elements;
  bool operator==(const ShowCounts&) const = default;
};
ShowCounts CountsNow();
std::ostream& operator<<(std::ostream& out, const ShowCounts& counts);
