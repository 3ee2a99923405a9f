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
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Why the clip must not reach the mixer ("a codebook of 4194304 entries; it
// plays up to 65536"), or "" when every Vorbis stream of its first part
// passes; *first_part then holds the size of that part, all the mixer is
// given (the whole clip unless it is a chained file).
std::string OggVorbisFault(const std::vector<uint8_t>& clip, size_t* first_part = nullptr);
