// The check an Ogg Vorbis clip passes before the mixer is given it. The Vorbis
// decoder trusts the codebooks a stream's setup header declares and builds
// each one's tables in full (partly on the stack) when the clip starts: one
// codebook of millions of entries, declared in a few bytes, takes the player
// down, and a few hundred of them cost gigabytes. The mixer is given only the
// first part of a chained file (several files one after another): the
// decoder reads the headers of every part when it opens such a file, and
// keeps those of the parts before one it cannot open (a leak per load). So
// every Vorbis stream of the first part is read here from its pages with
// libogg, which checks each page's checksum as the decoder's reader does, and
// its three headers are walked bit by bit, no length trusted:
// - identification: Vorbis version 0, 1 to 8 channels, a rate the mixer plays
//   without stretching a buffer into gigabytes, block sizes of 64 to 8192
//   samples (the short one not the longer);
// - comment: the vendor text and every comment inside the packet;
// - setup: codebooks, floors, residues, mappings and modes, each field as the
//   decoder reads it and each reference to another part in range, with
//   codebooks no bigger than real encoders come near and a bound on what the
//   decoder allocates for all of them together.
// The streams of a part are bounded too: the decoder keeps a list of them.
#pragma once

#include <ogg/ogg.h>

#include <memory>
#include <string>

// The check of a clip's first part, fed the clip's pages in order as libogg
// finds them (ogg_clip_plan.h walks them).
class FirstPartCheck {
 public:
  FirstPartCheck();
  ~FirstPartCheck();
  FirstPartCheck(const FirstPartCheck&) = delete;
  FirstPartCheck& operator=(const FirstPartCheck&) = delete;

  // Takes the next page: why the clip must not reach the mixer ("a codebook
  // of 4194304 entries; it plays up to 65536"), or "" while it may.
  std::string Page(ogg_page& page);
  // The last page taken is the first of a second part: the first part ended
  // before it (and the page's fault is that of the first part's end).
  bool NextPartBegan() const;
  // Every stream of the part has begun and every Vorbis stream's headers are
  // whole and passed: what follows them is sound.
  bool HeadersPassed() const;
  // Whether the part began a stream of that serial number.
  bool Began(int serial) const;
  // The fault of a first part that ends here, or "".
  std::string End() const;

 private:
  class Pages;
  std::unique_ptr<Pages> pages_;
};
