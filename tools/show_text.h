// The text files of a show folder as the packer takes them: UTF-8, with or
// without its byte-order mark, or UTF-16 with its mark (as Windows editors save
// "Unicode" text), decoded to UTF-8. Anything else is refused in one line that
// names the file, the line and the encoding, never read as something it is not.
#pragma once

#include <string>
#include <string_view>

struct ShowText {
  std::string text;   // UTF-8, without a byte-order mark
  std::string fault;  // "" when the file can be read; else "<name> line N: why"
};

// bytes: the whole file; name: the file as the show maker knows it
// ("sets.txt", "Pictures/Sea/a.txt"), for the fault. A NUL character is
// refused too: no name or text of a show holds one, and in a list of the
// content file it would split a name in two.
ShowText DecodeShowText(std::string_view bytes, const std::string& name);

// The same for the file at path; a file that cannot be read is a fault.
ShowText ReadShowText(const std::string& path, const std::string& name);
