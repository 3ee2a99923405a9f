// The demo show the build makes: it loads, and its extras are where the
// packer put them (audio, details, links, a sub-picture, a custom shape).
#include <gtest/gtest.h>

#include "platform/desktop/file_system.h"
#include "player/content/audio.h"
#include "player/content/content_records.h"
#include "player/content/custom_shape.h"
#include "player/content/wrapper_header.h"
#include "player/content_model_support.h"
#include "player/pictures/element.h"
#include "player/pictures/element_pool.h"
#include "player/show/content_file.h"
#include "player/show/image_set.h"

TEST(DemoShow, LoadsWithItsExtras) {
  const std::string path = VISTALOOM_BINARY_DIR "/demo/Demo.qlw";
  // The demo show is built separately, so the test skips rather than fails when the file is not
  // there.
  if (FileType(path) != FileKind::kFile) GTEST_SKIP() << "the demo show is made with the player";
  ScopedContentModel model;
  const auto header = LoadWrapper(path);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->title, "Vistaloom Demo");
  EXPECT_EQ(SetList.Count(), 3);
  // Follow-up set names are separated by NUL characters; the explicit length of 24 keeps the
  // embedded NULs, which a plain C-string constructor would cut off at the first one.
  EXPECT_EQ(ToolSet->nextSet, std::string("Patterns\0Fractals\0Towers", 24));
  EXPECT_EQ(PoolList.Count(), 4);
  EXPECT_EQ(CustomShapes.Count(), 1);
  // 24 + 14 + 16 + 3 = 57 element data records in all.
  EXPECT_EQ(ElementDataList.Count(), 24 + 14 + 16 + 3);
  int audio = 0, details = 0, links = 0, subs = 0;
  for (const auto& data : ElementDataList) {
    // Each comparison adds 0 or 1, so these counters tally records with a non-empty field.
    audio += !data->audioFile.empty();
    details += !data->detailText.empty();
    links += !data->urlAddress.empty();
    subs += !data->subImageFile.empty();
    // Only records that name an audio file try to load one; a failure reports that file.
    if (!data->audioFile.empty()) {
      EXPECT_TRUE(LoadAudio(data->audioFile)) << data->audioFile;
    }
    if (!data->subImageFile.empty()) {
      EXPECT_TRUE(LoadStreamPicture(data->subImageFile));
    }
  }
  EXPECT_EQ(audio, 3);
  EXPECT_EQ(details, 3);
  EXPECT_EQ(links, 2);
  EXPECT_EQ(subs, 1);
  // Only the last file of each pool is decoded, and a failure names the pool.
  for (const auto& pool : PoolList) {
    EXPECT_TRUE(LoadStreamPicture(pool->files.back())) << pool->name;
  }
  // Closes the audio opened by the loads in the loop above.
  CloseAudio();
}
