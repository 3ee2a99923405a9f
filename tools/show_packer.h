// Packs a show folder into a content file with the player's own writers.
//
// The show folder:
//   show.txt              key=value lines: title, author, date, url, email,
//                         description ("\n" in a value is a line break); optional
//   sets.txt              one set per line, fields separated by '|':
//                         name|pools|background pools|shapes|times|view ms|randomize|auto-activate
//                         (lists separated by ','; the last two may be left out); the line of
//                         the tool set starts with '*'.
//                         The tool set's follow-up sets are all the other sets.
//   Pictures/<pool>/      the pool's pictures (.jpg, .jpeg, .png, .bmp), in name order;
//                         beside a picture, named as the picture without its extension:
//                         <picture>.txt (details text),
//                         <picture>.url (address, then an optional title line),
//                         <picture>.wav or .ogg (audio clip);
//                         links.pbl: pairs of lines, parent picture then its sub-picture;
//                         any other file is skipped (and reported)
//   Shapes/*.txt          custom shape files, numbered 1000, 1001, ... in name order
// What is no file (a named pipe, a socket, a device) is never opened: in a
// pool folder, in Shapes/ or as show.txt it is skipped and reported; as
// sets.txt it fails the pack. A link is taken as what it leads to.
// Text files are UTF-8 (with a byte-order mark or without) or UTF-16 with its
// byte-order mark; another encoding, or a NUL character, fails the pack.
// A view time (view ms, or in the times list) of -1 repeats the shape; one
// below -1 fails the pack.
//
// Pictures are stored as the player is to show them: upright by their EXIF
// orientation, and drawn over black when they have alpha.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct PackOptions {
  int32_t level = 4;   // pictures at most 64 << level pixels on their longer side
  int32_t limit = -1;  // pictures per pool; -1 all
  int32_t format = 2;  // FreeImage format of re-encoded pictures (2 = JPEG)
  int32_t flags = 0;   // FreeImage save flags
  // Told of each file of the show that is left out, and why (paths from the
  // show folder; a links file's line as "Pictures/Sea/links.pbl line 3"); a
  // picture the decoder refuses while the file is written, with its words.
  std::function<void(const std::string& file, const std::string& why)> skipped;
  // Told of a picture packed although its decoder had something to say (a
  // JPEG cut short), with the decoder's words.
  std::function<void(const std::string& file, const std::string& message)> warned;
  // Told after each picture is packed: which, how many so far, of how many.
  std::function<void(const std::string& file, int32_t done, int32_t total)> progress;
};

// Checks the folder, fills the content model from it and writes the content
// file. The file is written beside the output and renamed onto it only when
// whole, so a failed or interrupted pack leaves no file behind and an older
// output as it was. Returns an empty string on success, otherwise what went
// wrong in one line, naming the file or line at fault
// ("Pictures/Sea/Notes.jpg: not a picture", "sets.txt line 3: ...").
std::string PackShow(const std::string& folder, const std::string& output, const PackOptions& options = {});
