// The engine's program errors go through the platform's single exit for them.
#include "engine/engine_error.h"

#include "platform/core/program_error.h"

void EngineError(const std::string& op, const std::string& problem) {
  ProgramError(op + ": " + problem);
}

void NeedIndex(int i, int lo, int hi, const char* op) {
  if (i >= lo && i <= hi) return;
  EngineError(op, "index " + std::to_string(i) + " out of range " + std::to_string(lo) + ".." + std::to_string(hi));
}
