// TAnimationKeys: one bone's key frames, indexed by frame number 0..frames.
// Positions and rotations are held in the engine's stored sense (z negated,
// quaternion w and z negated).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class TAnimationKeys {
 public:
  static constexpr int32_t kPosition = 1;
  static constexpr int32_t kScale = 2;
  static constexpr int32_t kRotation = 4;

  int32_t frames = 0;  // number of the last frame
  std::vector<int32_t> flags{0};
  std::vector<float> px{0.0f}, py{0.0f}, pz{0.0f};
  std::vector<float> sx{0.0f}, sy{0.0f}, sz{0.0f};
  std::vector<float> qw{0.0f}, qx{0.0f}, qy{0.0f}, qz{0.0f};

  std::shared_ptr<TAnimationKeys> Copy() const { return std::make_shared<TAnimationKeys>(*this); }
  // Grows (or shrinks) every array to last + 1 frames; new frames hold no key.
  void Resize(int32_t last);
  // True when frame k lies within every array and carries the key kind;
  // frames outside the arrays count as having no key at all.
  bool Has(int32_t k, int32_t kind) const;
};
