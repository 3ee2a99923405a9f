// Ogg Vorbis clips for the audio tests, the packer's tests, the fuzz target's
// seeds and the clip bench: a Vorbis header writer kept apart from the
// player's reader, clips crafted to cost the decoder what no real clip costs
// (each with the reason the player gives for refusing it), and the headers
// libvorbis's encoder writes, as the real ones the check must let through.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A codebook whose entries all have codes of one length: a single run of
// lengths in the ordered layout, a few bytes whatever its size. entries must
// be a power of two (2 at least).
struct CraftedCodebook {
  uint32_t entries = 2;
  uint32_t dimensions = 1;
};

// What a crafted setup header holds besides its codebooks: a floor of two
// points, a residue, a mapping and a mode whose block size (long or short)
// and references are given here.
struct CraftedSetup {
  std::vector<CraftedCodebook> books = std::vector<CraftedCodebook>(1);
  uint32_t residue_class_book = 0;
  uint32_t mode_mapping = 0;
  bool long_blocks = true;
};

std::vector<uint8_t> IdentificationHeader(uint32_t channels, uint32_t rate, int short_exponent = 8,
                                          int long_exponent = 11, uint32_t version = 0);
std::vector<uint8_t> CommentHeader();
std::vector<uint8_t> SetupHeader(const CraftedSetup& setup);

// The three headers as one Ogg stream: the identification header on a page
// of its own, the other two on the next page, then that many silent audio
// packets (each of a long block when the setup's mode has long blocks).
std::vector<uint8_t> OggStreamOf(const std::vector<std::vector<uint8_t>>& headers, int audio_packets = 8,
                                 int serial = 1);
// A stream of one channel at 22050 samples a second with that setup.
std::vector<uint8_t> CraftedOgg(const CraftedSetup& setup);

// The clip with the rate of its first stream changed, the page's checksum
// made right again.
std::vector<uint8_t> WithOggRate(std::vector<uint8_t> ogg, uint32_t rate);

// A long clip made of a short one's real pages (a generated tone compresses
// too well to be long otherwise): its header pages, then its sound pages
// again and again until the clip is at least `bytes` long, each with the
// sequence number, granule position and checksum an encoder would have
// written there. `serial` (when not 0) becomes the stream's serial number.
std::vector<uint8_t> RepeatedOgg(const std::vector<uint8_t>& ogg, uint64_t bytes, int serial = 0);

// The headers libvorbis's encoder writes for that many channels, rate and
// quality (-0.1 to 1), as an Ogg stream; empty when the encoder refuses.
std::vector<uint8_t> EncoderHeaders(int channels, int rate, float quality);

struct CraftedOggClip {
  std::string what;
  std::vector<uint8_t> clip;
  std::string fault;  // the player's reason; "" for a clip it plays
  size_t part = 0;    // then the bytes the mixer is given, when not all (a chained file's first part)
};
std::vector<CraftedOggClip> CraftedOggClips();
