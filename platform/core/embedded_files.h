// Files compiled into the program ("incbin::" + name). The build turns the
// files of Bin/ and Data/ into a table that the program registers at start-up.
#pragma once

#include <cstdint>
#include <string>

struct EmbeddedFile {
  const uint8_t* data = nullptr;
  int64_t size = 0;
};

// Registers (or replaces) a file under its name. The memory must outlive the program.
void RegisterEmbeddedFile(const std::string& name, const uint8_t* data, int64_t size);

// The registered file, or {nullptr, 0} when no file has that name.
EmbeddedFile FindEmbeddedFile(const std::string& name);
