// How the mixer is given an Ogg Vorbis clip, which may be hours long, without
// holding it or walking all of it when its picture comes forward. The mixer's
// decoder (libvorbisfile) opens a clip by reading its headers from the start,
// then looks for its last page from near its end: when that page belongs to
// a stream the first part did not begin, it takes the clip for a chained file
// (several files one after another), searches all of it for the other parts
// and reads each part's headers, which nothing has checked. So:
// - the clip's pages are walked from its start until every Vorbis stream's
//   headers have passed (vorbis_headers.h), and the decoder is given those
//   very pages, held;
// - the end is searched for its last page as the decoder searches it, and
//   the bytes searched are held too;
// - when that page is of a stream of the first part, the decoder reads the
//   clip as one part and the pages between are read from the clip as it
//   plays, whatever they hold (the decoder decodes sound only with the
//   checked headers); otherwise the walk goes on to the end of the first
//   part, the mixer is given that part only, and its end is searched again.
// A later part whose streams reuse the first part's serial numbers is, to the
// decoder, more pages of the first part: it decodes them with the first
// part's headers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "player/content/sound_format.h"

// The plan for an Ogg Vorbis clip of `size` bytes: its header pages (held),
// the clip after them up to its end or the end of its first part (read as it
// plays), and the bytes in which the decoder looks for the last page (held).
// None when the clip must not reach the mixer; then *fault says why ("a
// codebook of 4194304 entries; it plays up to 65536").
std::optional<ClipPlan> PlanOggVorbis(const ClipReader& read, uint64_t size, std::string* fault = nullptr);
