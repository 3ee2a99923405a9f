// What every fuzz target shares: a quiet start (the readers' progress lines
// would drown the fuzzer's own), program errors kept as findings, and a
// private temporary folder for the readers that take a path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Call once from LLVMFuzzerInitialize.
void StartFuzzTarget();
// Writes the input to name inside the target's temporary folder; the path.
std::string WriteFuzzFile(const std::string& name, const uint8_t* data, size_t size);
// The target's temporary folder (made on first use, removed at exit).
const std::string& FuzzFolder();
