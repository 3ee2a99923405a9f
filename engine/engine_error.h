// The engine's checks on its callers: a Null object, a texture slot outside
// 0..7, a collision type outside 0..99 or an index out of range is a mistake in
// the calling program and ends it as a program error (never undefined behaviour).
#pragma once

#include <memory>
#include <string>

// Reports a caller's mistake in the operation `op` and ends the program (exit code -1).
[[noreturn]] void EngineError(const std::string& op, const std::string& problem);

// Returns the object behind p, or ends the program when p is Null.
template <class T>
T& Need(const std::shared_ptr<T>& p, const char* op) {
  if (!p) EngineError(op, "Null object");
  return *p;
}
template <class T>
T& Need(T* p, const char* op) {
  if (!p) EngineError(op, "Null object");
  return *p;
}

// Ends the program unless lo <= i <= hi.
void NeedIndex(int i, int lo, int hi, const char* op);

inline constexpr int kTextureSlots = 8;
inline constexpr int kCollisionTypes = 100;
inline void NeedTextureSlot(int index, const char* op) {
  NeedIndex(index, 0, kTextureSlots - 1, op);
}
inline void NeedCollisionType(int type, const char* op) {
  NeedIndex(type, 0, kCollisionTypes - 1, op);
}
