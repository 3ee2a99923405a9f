// Starting a thread where the system may have no room for another one (its
// address space or its thread count used up): the refusal is an answer the
// caller handles, never an exception that ends the program.
#pragma once

#include <functional>
#include <optional>
#include <thread>

// A thread running body, with a signal stack of its own (fatal_signals.h);
// nothing when the system could not start it, and body was not run.
std::optional<std::thread> TryStartThread(std::function<void()> body);

// Tests: the next `count` starts are refused as the system refuses them.
void RefuseThreadStarts(int count);
