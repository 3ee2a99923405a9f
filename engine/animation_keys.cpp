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

template <class Key>
int64_t TKeyTrack<Key>::LastIn(int64_t lo, int64_t hi) const {
  const auto after = std::partition_point(keys_.begin(), keys_.end(), [hi](const Key& k) { return k.frame <= hi; });
  if (after == keys_.begin() || std::prev(after)->frame < lo) return -1;
  return std::prev(after) - keys_.begin();
}

template <class Key>
int64_t TKeyTrack<Key>::FirstIn(int64_t lo, int64_t hi) const {
  const auto first = std::partition_point(keys_.begin(), keys_.end(), [lo](const Key& k) { return k.frame < lo; });
  if (first == keys_.end() || first->frame > hi) return -1;
  return first - keys_.begin();
}

template <class Key>
void TKeyTrack<Key>::Add(const Key& key) {
  if (!keys_.empty() && keys_.back().frame == key.frame) {
    keys_.back() = key;
    return;
  }
  if (!keys_.empty() && keys_.back().frame > key.frame) ordered_ = false;
  keys_.push_back(key);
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
void TKeyTrack<Key>::DropFrom(int64_t from) {
  keys_.erase(std::partition_point(keys_.begin(), keys_.end(), [from](const Key& k) { return k.frame < from; }),
              keys_.end());
}

template class TKeyTrack<TVectorKey>;
template class TKeyTrack<TRotationKey>;

void TAnimationKeys::AddPosition(int32_t frame, float x, float y, float z) {
  if (InRange(frame)) position.Add({frame, x, y, z});
}

void TAnimationKeys::AddScale(int32_t frame, float x, float y, float z) {
  if (InRange(frame)) scale.Add({frame, x, y, z});
}

void TAnimationKeys::AddRotation(int32_t frame, float w, float x, float y, float z) {
  if (InRange(frame)) rotation.Add({frame, w, x, y, z});
}

void TAnimationKeys::Order() {
  position.Order();
  scale.Order();
  rotation.Order();
}

namespace {

template <class Key>
void AppendTrack(TKeyTrack<Key>& to, const TKeyTrack<Key>& from, int32_t at, int32_t last) {
  to.DropFrom(at);
  for (const Key& k : from.Keys()) {
    if (int64_t{k.frame} + at > last) break;
    Key moved = k;
    moved.frame += at;
    to.Add(moved);
  }
}

}  // namespace

void TAnimationKeys::Append(const TAnimationKeys& from, int32_t at, int32_t last) {
  at = std::max(at, 0);
  AppendTrack(position, from.position, at, last);
  AppendTrack(scale, from.scale, at, last);
  AppendTrack(rotation, from.rotation, at, last);
  frames = std::max(last, 0);
}
