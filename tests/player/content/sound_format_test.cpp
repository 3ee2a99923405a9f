// The WAV the mixer is given: clips crafted to break the mixer, and clips
// ordinary players play (RF64, a block size of 0), come out as their clean
// twin byte for byte or not at all, every encoding the mixer plays comes out
// as exactly RIFF, WAVE, format and data with its samples whole, and what it
// cannot play is refused.
#include "player/content/sound_format.h"

#include <gtest/gtest.h>

#include "media_synth.h"
#include "player/vorbis_clips_support.h"
#include "player/wav_clips_support.h"

namespace {

// Each crafted clip either rebuilds to its clean twin byte for byte, or is refused with an empty
// result and the exact fault text recorded with it.
TEST(CanonicalWav, CraftedClipsComeOutAsTheirCleanTwinOrNotAtAll) {
  for (const CraftedClip& c : CraftedClips()) {
    SCOPED_TRACE(c.what);
    std::string fault;
    const std::vector<uint8_t> rebuilt = CanonicalWav(c.clip, &fault);
    if (!c.twin) {
      EXPECT_TRUE(rebuilt.empty());
      EXPECT_EQ(fault, c.fault);
      continue;
    }
    // The clean twins are already in the rebuilt layout: they come back as they are.
    EXPECT_EQ(CanonicalWav(*c.twin), *c.twin);
    EXPECT_EQ(rebuilt, *c.twin);
    // MixerClip for a WAV clip gives the same bytes as CanonicalWav, and the rebuilt file reads
    // back without a fault.
    EXPECT_EQ(MixerClip(c.clip, SoundKind::kWav), *c.twin);
    EXPECT_EQ(ReadWavLayout(rebuilt).fault, "");
  }
}

TEST(CanonicalWav, EncodingsTheMixerPlaysKeepTheirSamples) {
  struct Case {
    const char* what;
    std::vector<uint8_t> format;
    uint16_t tag;            // after the rebuild; 0: refused
    std::string fault = "";  // then why
  };
  std::vector<uint8_t> unknown_sub_format = ExtensibleFormatBody(1, 2, 44100, 16);
  // Byte 30 of the extensible body lies inside the sub-format identifier, which starts at byte 24;
  // changing it leaves a sub-format the rebuild does not know.
  unknown_sub_format[30] = 0x11;
  std::vector<uint8_t> more_valid_bits = ExtensibleFormatBody(1, 2, 44100, 16);
  // Byte 18 holds the valid bits per sample: 24 valid bits in a 16-bit sample is refused.
  more_valid_bits[18] = 24;
  std::vector<uint8_t> short_block = FormatBody(1, 2, 22050, 16);
  // Byte 12 is the low byte of the block size, set to 2 where two 16-bit channels need 4; byte 8
  // below zeroes the low byte of the byte rate. Both clips still come out with tag 1 and their
  // samples whole.
  short_block[12] = 2;
  std::vector<uint8_t> slow_byte_rate = FormatBody(1, 2, 22050, 16);
  slow_byte_rate[8] = 0;
  const std::vector<Case> cases = {
      {"8-bit PCM", FormatBody(1, 1, 8000, 8), 1},
      {"16-bit PCM", FormatBody(1, 2, 44100, 16), 1},
      {"24-bit PCM", FormatBody(1, 2, 48000, 24), 1},
      {"32-bit PCM", FormatBody(1, 6, 48000, 32), 1},
      {"32-bit float", FormatBody(3, 2, 44100, 32), 3},
      {"64-bit float", FormatBody(3, 1, 96000, 64), 3},
      {"A-law", FormatBody(6, 1, 8000, 8), 6},
      {"mu-law", FormatBody(7, 2, 8000, 8), 7},
      {"extensible 24-bit PCM", ExtensibleFormatBody(1, 2, 48000, 24), 1},
      {"extensible 32-bit float", ExtensibleFormatBody(3, 8, 384000, 32), 3},
      {"a format chunk with an empty extension",
       [] {
         // A float format chunk followed by a zero extension size, two more bytes, is still
         // accepted.
         std::vector<uint8_t> format = FormatBody(3, 2, 44100, 32);
         format.insert(format.end(), {0, 0});
         return format;
       }(),
       3},
      {"the lowest rate", FormatBody(1, 1, 1000, 16), 1},
      {"a rate below any recording", FormatBody(1, 1, 999, 16), 0,
       "a rate of 999 samples a second; it plays 1000 to 384000"},
      {"the highest rate", FormatBody(1, 1, 384000, 16), 1},
      {"a rate past 384000", FormatBody(1, 1, 384001, 16), 0,
       "a rate of 384001 samples a second; it plays 1000 to 384000"},
      {"extensible of an unknown sub-format", unknown_sub_format, 0, "an extensible format of an unknown sub-format"},
      {"extensible with more valid bits than its samples hold", more_valid_bits, 0,
       "more valid bits than its samples hold"},
      {"extensible cut to the plain size", FormatBody(0xFFFE, 2, 44100, 16), 0,
       "an extensible format chunk too short for its sub-format"},
      {"12-bit PCM", FormatBody(1, 1, 8000, 12), 0, "format 1 with 12-bit samples, which it does not play"},
      {"16-bit float", FormatBody(3, 1, 8000, 16), 0, "format 3 with 16-bit samples, which it does not play"},
      {"ADPCM", FormatBody(2, 1, 8000, 4), 0, "format 2 with 4-bit samples, which it does not play"},
      {"no channels", FormatBody(1, 0, 8000, 16), 0, "0 channels; it plays 1 to 8"},
      {"nine channels", FormatBody(1, 9, 8000, 16), 0, "9 channels; it plays 1 to 8"},
      {"a rate of 0", FormatBody(1, 1, 0, 16), 0, "a rate of 0 samples a second; it plays 1000 to 384000"},
      {"a rate of 1", FormatBody(1, 1, 1, 16), 0, "a rate of 1 samples a second; it plays 1000 to 384000"},
      {"a block size that disagrees", short_block, 1},
      {"a byte rate that disagrees", slow_byte_rate, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A sound cut inside its last sample frame keeps its whole frames.
    const std::vector<uint8_t> sound = SoundBytes(6 * 8 * 10 + 5);
    std::string fault;
    const std::vector<uint8_t> rebuilt =
        CanonicalWav(RiffWave({WavChunk("fmt ", c.format), WavChunk("data", sound)}), &fault);
    if (c.tag == 0) {
      EXPECT_TRUE(rebuilt.empty());
      EXPECT_EQ(fault, c.fault);
      continue;
    }
    const WavLayout layout = ReadWavLayout(rebuilt);
    ASSERT_EQ(layout.fault, "");
    EXPECT_EQ(layout.tag, c.tag);
    // Channels, bits and rate are checked against fixed offsets of the format body (2, 14, and 4
    // to 6), which plain and extensible bodies share; every rate here fits in those three low
    // bytes.
    EXPECT_EQ(layout.channels, c.format[2]);
    EXPECT_EQ(layout.bits, c.format[14]);
    EXPECT_EQ(layout.rate, uint32_t{c.format[4]} | uint32_t{c.format[5]} << 8 | uint32_t{c.format[6]} << 16);
    // A frame is one sample for each channel: 8 channels of 32 bits give 8 * 32 / 8 = 32 bytes.
    const size_t frame = layout.channels * layout.bits / 8u;
    EXPECT_EQ(layout.data, std::vector<uint8_t>(sound.begin(), sound.end() - static_cast<long>(sound.size() % frame)));
  }
}

TEST(MixerClip, OggPassesAsItIsAndRefusalsSayWhy) {
  const std::vector<uint8_t> ogg = SynthOgg(0.1f, 440, 880);
  EXPECT_EQ(MixerClip(ogg, SoundKind::kOggVorbis), ogg);
  const std::vector<uint8_t> format = WavChunk("fmt ", FormatBody(1, 1, 8000, 16));
  const std::vector<uint8_t> data = WavChunk("data", SoundBytes(18));
  struct Case {
    std::vector<uint8_t> bytes;
    SoundKind kind;
    std::string fault;
  };
  // A clip of the wrong kind is refused with a fault naming the kind expected; a WAV refusal wraps
  // CanonicalWav's own fault in brackets.
  for (const Case& c : std::vector<Case>{
           {ogg, SoundKind::kWav, "not a WAV sound"},
           {SynthWav(0.1f, 440, 880), SoundKind::kOggVorbis, "not an Ogg Vorbis sound"},
           {RiffWave({format, format, data}), SoundKind::kWav,
            "a WAV sound the player cannot play (two format chunks)"},
           {RiffWave({WavChunk("fmt ", FormatBody(1, 9, 8000, 16)), data}), SoundKind::kWav,
            "a WAV sound the player cannot play (9 channels; it plays 1 to 8)"},
       }) {
    std::string fault;
    EXPECT_TRUE(MixerClip(c.bytes, c.kind, &fault).empty());
    EXPECT_EQ(fault, c.fault);
  }
  // An Ogg Vorbis clip passes as it is once its headers do (a chained file as
  // its first part).
  for (const CraftedOggClip& c : CraftedOggClips()) {
    SCOPED_TRACE(c.what);
    std::string fault;
    const std::vector<uint8_t> given = MixerClip(c.clip, SoundKind::kOggVorbis, &fault);
    if (c.fault.empty()) {
      // A part of 0 marks an unchained clip, which is passed whole; otherwise only the first
      // part's bytes are given.
      const size_t part = c.part != 0 ? c.part : c.clip.size();
      EXPECT_EQ(given, std::vector<uint8_t>(c.clip.begin(), c.clip.begin() + static_cast<std::ptrdiff_t>(part)));
    } else {
      EXPECT_TRUE(given.empty());
      // The Ogg Vorbis refusal wraps the crafted clip's own fault in the same way.
      EXPECT_EQ(fault, "an Ogg Vorbis sound the player cannot play (" + c.fault + ")");
    }
  }
}

}  // namespace
