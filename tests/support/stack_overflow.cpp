// A recursion the compiler can neither prove endless nor fold into a loop, to
// run a thread out of stack.
#include "support/stack_overflow.h"

namespace {

// Read at every depth, so the recursion is not provably endless and stays.
volatile bool keep_recursing = true;

// Each frame keeps an array the compiler cannot drop.
int Recurse(int depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  if (keep_recursing) return Recurse(depth + 1) + frame[0];
  return frame[0];
}

}  // namespace

void RunOutOfStack() {
  Recurse(0);
}
