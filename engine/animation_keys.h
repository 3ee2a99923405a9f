// TAnimationKeys: one bone's key frames, kept sparse: per kind only the keys
// there are, as (frame, value) in frame order. Memory follows the keys, not
// the frame range, and a pose finds its keys by bisection. Positions and
// rotations are held in the engine's stored sense (z negated, quaternion w
// and z negated).
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

// Constructors, so that a list can make a key in place from its values.
struct TVectorKey {
  TVectorKey() = default;
  TVectorKey(int32_t f, float vx, float vy, float vz) : frame(f), x(vx), y(vy), z(vz) {}
  int32_t frame = 0;
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

struct TRotationKey {
  TRotationKey() = default;
  TRotationKey(int32_t f, float vw, float vx, float vy, float vz) : frame(f), w(vw), x(vx), y(vy), z(vz) {}
  int32_t frame = 0;
  float w = 0.0f, x = 0.0f, y = 0.0f, z = 0.0f;
};

// The keys of one kind, in frame order with at most one key per frame.
template <class Key>
class TKeyTrack {
 public:
  size_t Count() const { return keys_.size(); }
  const Key& operator[](size_t i) const { return keys_[i]; }
  // The key at exactly this frame, else Null.
  const Key* At(int64_t frame) const;
  // The index of the first key on a frame after `frame` (Count() when none is).
  size_t After(int64_t frame) const;
  // The index of the last key with lo <= frame <= hi, else -1.
  int64_t LastIn(int64_t lo, int64_t hi) const;
  // The index of the first key with lo <= frame <= hi, else -1.
  int64_t FirstIn(int64_t lo, int64_t hi) const;

  // Makes room for this many more keys, at least doubling the room when it
  // must grow: a bone's keys may come in many small chunks, and room made to
  // the exact size for each would move every key before it each time.
  void Reserve(size_t more) {
    const size_t wanted = keys_.size() + more;
    if (wanted > keys_.capacity()) keys_.reserve(std::max(wanted, 2 * keys_.size()));
  }
  // Adds the key (frame, values...); one for a frame that has a key already
  // replaces it. Keys added out of frame order are put in order by Order().
  // Made in place from its values: a load adds every key of its file here.
  template <class... Values>
  void Add(int32_t frame, Values... values) {
    if (!keys_.empty() && keys_.back().frame >= frame) {
      if (keys_.back().frame == frame) {
        keys_.back() = Key{frame, values...};
        return;
      }
      ordered_ = false;
    }
    keys_.emplace_back(frame, values...);
  }
  // Sorts the keys by frame, of keys added for one frame the last staying,
  // and gives back the room that adding left spare.
  void Order();
  // Replaces the keys from frame `at` on by from's, moved `at` frames on,
  // up to frame `last`. from must be in order.
  void AppendFrom(const TKeyTrack& from, int32_t at, int32_t last);

 private:
  std::vector<Key> keys_;
  bool ordered_ = true;
};

class TAnimationKeys {
 public:
  static constexpr int32_t kPosition = 1;
  static constexpr int32_t kScale = 2;
  static constexpr int32_t kRotation = 4;

  int32_t frames = 0;  // number of the last frame a key may stand on
  TKeyTrack<TVectorKey> position, scale;
  TKeyTrack<TRotationKey> rotation;

  std::shared_ptr<TAnimationKeys> Copy() const { return std::make_shared<TAnimationKeys>(*this); }

  // Makes room for this many more keys of each kind in kinds (kPosition ...).
  void Reserve(int32_t kinds, size_t more);
  // Keys on frames outside 0..frames are dropped. Keys added out of frame
  // order must be put in order by Order() before a pose reads them.
  void AddPosition(int32_t frame, float x, float y, float z) {
    if (InRange(frame)) position.Add(frame, x, y, z);
  }
  void AddScale(int32_t frame, float x, float y, float z) {
    if (InRange(frame)) scale.Add(frame, x, y, z);
  }
  void AddRotation(int32_t frame, float w, float x, float y, float z) {
    if (InRange(frame)) rotation.Add(frame, w, x, y, z);
  }
  // Puts keys that were added out of frame order in order (TKeyTrack::Order).
  void Order();
  // Appends another bone's keys as a sequence: its frame 0 takes the place of
  // frame `at`, the keys from there on are replaced, and keys past `last` are
  // left out; frames becomes last.
  void Append(const TAnimationKeys& from, int32_t at, int32_t last);

 private:
  bool InRange(int32_t frame) const { return frame >= 0 && frame <= frames; }
};
