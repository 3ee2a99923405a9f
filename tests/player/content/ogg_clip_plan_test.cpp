// The plan of a long Ogg Vorbis clip: read at its start and its end only,
// what it holds no more than a short clip's, and its bytes the clip's own; a
// chained clip walked to the end of its first part, and no further.
#include "player/content/ogg_clip_plan.h"

#include <gtest/gtest.h>

#include "media_synth.h"
#include "player/vorbis_clips_support.h"

namespace {

// A reader of a clip in memory that counts the bytes read through it.
struct CountingReader {
  explicit CountingReader(const std::vector<uint8_t>& clip) : bytes(BytesReader(clip)) {}
  ClipReader Reader() {
    return [this](uint64_t at, size_t size) {
      std::vector<uint8_t> piece = bytes(at, size);
      read += piece.size();
      return piece;
    };
  }
  ClipReader bytes;
  uint64_t read = 0;
};

// The bytes the mixer is given by the plan.
std::vector<uint8_t> Given(const std::vector<uint8_t>& clip, const ClipPlan& plan) {
  std::vector<uint8_t> given = plan.head;
  const auto body = clip.begin() + static_cast<std::ptrdiff_t>(plan.body_at);
  given.insert(given.end(), body, body + static_cast<std::ptrdiff_t>(plan.body_size));
  given.insert(given.end(), plan.tail.begin(), plan.tail.end());
  return given;
}

TEST(OggClipPlan, ALongClipIsReadAtItsStartAndItsEndOnly) {
  const std::vector<uint8_t> clip = RepeatedOgg(SynthOgg(10.0f, 300, 900), 8 << 20);
  CountingReader counting(clip);
  const std::optional<ClipPlan> plan = PlanOggVorbis(counting.Reader(), clip.size());
  ASSERT_TRUE(plan);
  EXPECT_LT(counting.read, 256u << 10);
  EXPECT_LT(plan->head.size() + plan->tail.size(), 128u << 10);
  EXPECT_TRUE(Given(clip, *plan) == clip);
}

TEST(OggClipPlan, AChainedClipIsWalkedToTheEndOfItsFirstPart) {
  const std::vector<uint8_t> first = RepeatedOgg(SynthOgg(10.0f, 300, 900), 2 << 20);
  const std::vector<uint8_t> second = RepeatedOgg(SynthOgg(10.0f, 900, 300, 44100), 4 << 20, 77);
  std::vector<uint8_t> chained = first;
  chained.insert(chained.end(), second.begin(), second.end());
  CountingReader counting(chained);
  const std::optional<ClipPlan> plan = PlanOggVorbis(counting.Reader(), chained.size());
  ASSERT_TRUE(plan);
  EXPECT_TRUE(Given(chained, *plan) == first);
  EXPECT_LT(counting.read, first.size() + (1u << 20));
}

}  // namespace
