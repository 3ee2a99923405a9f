// TAnimationKeys: sizing and the key-presence test.
#include "engine/animation_keys.h"

void TAnimationKeys::Resize(int32_t last) {
  frames = last < 0 ? 0 : last;
  const auto n = static_cast<size_t>(frames) + 1;
  flags.resize(n, 0);
  for (auto* a : {&px, &py, &pz, &sx, &sy, &sz, &qw, &qx, &qy, &qz}) a->resize(n, 0.0f);
}

bool TAnimationKeys::Has(int32_t k, int32_t kind) const {
  if (k < 0 || k > frames) return false;
  const auto i = static_cast<size_t>(k);
  if (i >= flags.size()) return false;
  if ((flags[i] & kind) == 0) return false;
  if (kind == kPosition) return i < px.size() && i < py.size() && i < pz.size();
  if (kind == kRotation) return i < qw.size() && i < qx.size() && i < qy.size() && i < qz.size();
  return i < sx.size() && i < sy.size() && i < sz.size();
}
