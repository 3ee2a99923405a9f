// For death tests of the fatal-signal handling: a call that runs the calling
// thread out of stack, so that it dies of SIGSEGV.
#pragma once

// Recurses until the stack runs out; never returns.
void RunOutOfStack();
