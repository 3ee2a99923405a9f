// The Vorbis header check: clips crafted to cost the decoder what no real clip
// costs are refused with their reason, a chained file passes as its first
// part, and every stream libvorbis's encoder writes passes, whatever its
// quality, rate and channels.
#include "player/content/vorbis_headers.h"

#include <gtest/gtest.h>

#include "player/content/ogg_clip_plan.h"
#include "player/vorbis_clips_support.h"

namespace {

std::string FaultOf(const std::vector<uint8_t>& clip, uint64_t* given = nullptr) {
  std::string fault;
  const std::optional<ClipPlan> plan = PlanOggVorbis(BytesReader(clip), clip.size(), &fault);
  if (plan && given != nullptr) *given = plan->Size();
  return fault;
}

TEST(OggVorbisFault, CraftedClipsAreRefusedWithTheirReason) {
  for (const CraftedOggClip& c : CraftedOggClips()) {
    SCOPED_TRACE(c.what);
    uint64_t given = 0;
    EXPECT_EQ(FaultOf(c.clip, &given), c.fault);
    if (c.fault.empty()) {
      EXPECT_EQ(given, c.part != 0 ? c.part : c.clip.size());
    }
  }
}

TEST(OggVorbisFault, EveryStreamTheEncoderWritesPasses) {
  for (const int rate : {8000, 11025, 22050, 44100, 48000, 96000, 192000}) {
    for (const int channels : {1, 2, 6, 8}) {
      for (const float quality : {-0.1f, 0.4f, 1.0f}) {
        SCOPED_TRACE(testing::Message() << rate << " Hz, " << channels << " channels, quality " << quality);
        const std::vector<uint8_t> headers = EncoderHeaders(channels, rate, quality);
        ASSERT_FALSE(headers.empty());
        EXPECT_EQ(FaultOf(headers), "");
      }
    }
  }
}

}  // namespace
