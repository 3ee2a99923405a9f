// How the program asks the system for memory, chosen once at start so that the
// cost of a frame or a picture load does not depend on what the process did
// before. The player and every bench program set it first thing in main.
#pragma once

#include <string>

// Fixes glibc's heap thresholds (see allocation.cpp for the figures behind
// them). Call before anything large is allocated; calling again does nothing.
// When another allocator has replaced glibc's malloc, it is left as it is.
void ConfigureAllocation();

// One line naming the allocator in use and its settings, for bench output.
std::string AllocationBehaviour();
