// Fuzz target: a content file read by LoadWrapper, then every picture,
// sub-picture, audio clip and set icon it names decoded the way the show does.
#include <cstddef>
#include <cstdint>
#include <string>

#include "content_model_support.h"
#include "fuzz_support.h"
#include "player/content/audio.h"
#include "player/content/content_records.h"
#include "player/content/wrapper_header.h"
#include "player/pictures/element.h"
#include "player/pictures/element_pool.h"
#include "player/pictures/picture_loading.h"
#include "player/show/content_file.h"
#include "player/show/image_set.h"

namespace {

void LoadPicture(const std::string& address) {
  if (address.empty()) return;
  LoadElementPixmap(address, -1, 0);
}

void LoadEveryRecord() {
  for (const auto& pool : PoolList) {
    if (!pool) continue;
    for (const auto& file : pool->files) LoadPicture(file);
  }
  for (const auto& element : ElementDataList) {
    if (!element) continue;
    LoadPicture(element->subImageFile);
    if (!element->audioFile.empty()) LoadAudio(element->audioFile);
  }
  // A set's icon is read from the file again when the sets wheel draws it.
  for (const auto& set : SetList) {
    if (set) set->setIconPixmap.Pixmap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzTarget();
  InitAudio();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = WriteFuzzFile("show.qlw", data, size);
  const ScopedContentModel model;
  InitImageLoading();  // forgets the pictures that failed for the input before
  if (LoadWrapper(path)) LoadEveryRecord();
  return 0;
}
