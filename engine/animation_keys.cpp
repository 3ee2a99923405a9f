// TAnimationKeys: adding, ordering and appending keys, and the bisections that
// find them.
#include "engine/animation_keys.h"

#include <algorithm>

namespace {

template <class Key>
bool EarlierFrame(const Key& a, const Key& b) {
  return a.frame < b.frame;
}

}  // namespace

template <class Key>
const Key* TKeyTrack<Key>::At(int64_t frame) const {
  const int64_t i = FirstIn(frame, frame);
  return i < 0 ? nullptr : &keys_[static_cast<size_t>(i)];
}

// Exported animations mostly carry keys at evenly spaced frames, so the
// first probe goes where the frame would stand if they did; when it misses,
// bisection finds the key.
template <class Key>
size_t TKeyTrack<Key>::After(int64_t frame) const {
  const size_t n = keys_.size();
  if (n == 0 || frame < keys_.front().frame) return 0;
  if (frame >= keys_.back().frame) return n;
  // Here n >= 2 and front <= frame < back: the probe lies in 0 .. n - 2.
  const int64_t front = keys_.front().frame;
  const auto probe = static_cast<size_t>(static_cast<double>(frame - front) * static_cast<double>(n - 1) /
                                         static_cast<double>(int64_t{keys_.back().frame} - front));
  if (probe + 1 < n && keys_[probe].frame <= frame && keys_[probe + 1].frame > frame) return probe + 1;
  return static_cast<size_t>(std::upper_bound(keys_.begin(), keys_.end(), frame,
                                              [](int64_t f, const Key& k) { return f < k.frame; }) -
                             keys_.begin());
}

template <class Key>
int64_t TKeyTrack<Key>::LastIn(int64_t lo, int64_t hi) const {
  const size_t after = After(hi);
  if (after == 0 || keys_[after - 1].frame < lo) return -1;
  return static_cast<int64_t>(after) - 1;
}

template <class Key>
int64_t TKeyTrack<Key>::FirstIn(int64_t lo, int64_t hi) const {
  const size_t first = After(lo - 1);
  if (first == keys_.size() || keys_[first].frame > hi) return -1;
  return static_cast<int64_t>(first);
}

template <class Key>
void TKeyTrack<Key>::Order() {
  if (!ordered_) {
    ordered_ = true;
    std::stable_sort(keys_.begin(), keys_.end(), EarlierFrame<Key>);
    // Of a run of keys on one frame, the one added last stays.
    size_t kept = 0;
    for (size_t i = 0; i < keys_.size(); ++i) {
      if (i + 1 < keys_.size() && keys_[i + 1].frame == keys_[i].frame) continue;
      keys_[kept++] = keys_[i];
    }
    keys_.resize(kept);
  }
  keys_.shrink_to_fit();
}

template <class Key>
void TKeyTrack<Key>::AppendFrom(const TKeyTrack& from, int32_t at, int32_t last) {
  keys_.resize(After(int64_t{at} - 1));
  for (const Key& k : from.keys_) {
    if (int64_t{k.frame} + at > last) break;
    keys_.push_back(k);
    keys_.back().frame += at;
  }
}

template class TKeyTrack<TVectorKey>;
template class TKeyTrack<TRotationKey>;

void TAnimationKeys::Reserve(int32_t kinds, size_t more) {
  if (kinds & kPosition) position.Reserve(more);
  if (kinds & kScale) scale.Reserve(more);
  if (kinds & kRotation) rotation.Reserve(more);
}

void TAnimationKeys::Order() {
  position.Order();
  scale.Order();
  rotation.Order();
}

void TAnimationKeys::Append(const TAnimationKeys& from, int32_t at, int32_t last) {
  at = std::max(at, 0);
  position.AppendFrom(from.position, at, last);
  scale.AppendFrom(from.scale, at, last);
  rotation.AppendFrom(from.rotation, at, last);
  frames = std::max(last, 0);
}
