// WAV clips for the audio tests, the fuzz target and its seeds: a chunk writer
// kept apart from the player's, clips crafted as show files have carried them
// to break the mixer, each with the clean clip it must play as (or none when
// it must be refused), and a strict reader of the WAV the mixer is given.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One chunk: its id, its declared length (the body's size unless given) and
// its body, with a zero pad byte after an odd-length body unless told not to.
std::vector<uint8_t> WavChunk(const char* id, const std::vector<uint8_t>& body, bool pad = true,
                              std::optional<uint32_t> declared = std::nullopt);
// "RIFF", the length of what follows, "WAVE" and the chunks in order.
std::vector<uint8_t> RiffWave(const std::vector<std::vector<uint8_t>>& chunks);
// The body of a plain format chunk whose block size and byte rate fit the rest.
std::vector<uint8_t> FormatBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits);
// The body of an extensible format chunk (40 bytes) of that sub-format tag.
std::vector<uint8_t> ExtensibleFormatBody(uint16_t sub_tag, uint16_t channels, uint32_t rate, uint16_t bits);
// Sound data of that many bytes, no two neighbours alike.
std::vector<uint8_t> SoundBytes(size_t size);

struct CraftedClip {
  std::string what;
  std::vector<uint8_t> clip;
  std::optional<std::vector<uint8_t>> twin;  // the clean clip it plays as; none: refused
  std::string fault = "";                    // then why, as CanonicalWav says it
};
std::vector<CraftedClip> CraftedClips();

// A WAV read back strictly: "RIFF" with the file's length, "WAVE", a 16-byte
// format chunk of a tag the mixer plays with fields that agree, then a data
// chunk of whole sample frames that ends the file (with its pad byte when odd).
struct WavLayout {
  std::string fault;  // "" when the bytes are exactly that
  uint16_t tag = 0;
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint16_t bits = 0;
  std::vector<uint8_t> data;
};
WavLayout ReadWavLayout(const std::vector<uint8_t>& wav);
