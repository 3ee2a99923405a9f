// The element-data record: the content that travels with a picture in the
// content file. Its sub-picture and audio are skipped on reading and read
// later through their stream addresses: the sub-picture when an element takes
// the record's data, the sound when the picture comes forward.
#include "player/pictures/element.h"

#include <algorithm>

#include "engine/texture.h"
#include "platform/core/stream.h"
#include "player/app/log.h"
#include "player/app/shared_state.h"
#include "player/content/content_records.h"
#include "player/content/stream_address.h"
#include "player/pictures/picture_loading.h"

TList<TElement> ElementDataList;

int32_t TElement::DataVersion() const {
  int32_t version = ELEMENT_DATA_VERSION;
  if (!detailText.empty()) version = ELEMENT_DATA_VERSION_W_TEXT;
  if (!subImageFile.empty() || !audioFile.empty()) version = ELEMENT_DATA_VERSION_W_SUB_AUDIO;
  if (!youTubeURL.empty() || !videoFileURL.empty()) version = ELEMENT_DATA_VERSION_W_SUB_AUDIO_VIDEO;
  return version;
}

int32_t TElement::WriteDataToStream(TStream& stream) const {
  const int32_t version = DataVersion();
  stream.WriteInt(version);
  stream.WriteInt(writePosition);
  WriteString16(stream, name);
  WriteString16(stream, urlAddress);
  WriteString16(stream, urlTitle);
  if (version >= ELEMENT_DATA_VERSION_W_TEXT) WriteString16(stream, detailText);
  if (version >= ELEMENT_DATA_VERSION_W_SUB_AUDIO_VIDEO) {
    WriteString16(stream, youTubeURL);
    WriteString16(stream, videoFileURL);
  }
  if (version < ELEMENT_DATA_VERSION_W_SUB_AUDIO) return 0;
  // A sub-picture that cannot be written still takes its place in the record,
  // or every field after it would be read from the wrong bytes.
  if (subImageFile.empty() || WriteImageRecord(stream, subImageFile, 4, 2, 0) == 0) {
    if (!subImageFile.empty()) Log("Sub-picture could not be written: " + subImageFile, 1);
    stream.WriteInt(0);
  }
  if (audioFile.empty()) {
    stream.WriteInt(0);
  } else {
    WriteAudioRecord(audioFile, stream);
  }
  return 0;
}

namespace {

// The stream address of the record at the current position, "" for the int32
// 0 placeholder (or a record of unknown kind); false for a record cut short.
template <class Skip>
bool ReadRecordAddress(TStream& stream, Skip skip, std::string& address) {
  const int64_t start = stream.Pos();
  const int32_t result = skip(stream);
  if (result < 0) return false;
  address = result == 1 ? StreamAddress(start) : "";
  return true;
}

bool ReadDataFields(TStream& stream, int32_t version, TElement& element) {
  if (!stream.TryReadInt(element.writePosition)) return false;
  if (version >= TElement::ELEMENT_DATA_VERSION && !ReadString16(stream, element.name)) return false;
  if (!ReadString16(stream, element.urlAddress) || !ReadString16(stream, element.urlTitle)) return false;
  if (version >= TElement::ELEMENT_DATA_VERSION_W_TEXT && !ReadString16(stream, element.detailText)) {
    return false;
  }
  if (version >= TElement::ELEMENT_DATA_VERSION_W_SUB_AUDIO_VIDEO) {
    if (!ReadString16(stream, element.youTubeURL) || !ReadString16(stream, element.videoFileURL)) return false;
  }
  if (version >= TElement::ELEMENT_DATA_VERSION_W_SUB_AUDIO) {
    if (!ReadRecordAddress(stream, SkipImageRecord, element.subImageFile)) return false;
    if (!ReadRecordAddress(stream, SkipAudioRecord, element.audioFile)) return false;
  }
  return true;
}

}  // namespace

std::shared_ptr<TElement> TElement::ReadDataFromStream(TStream& stream) {
  int32_t version = 0;
  if (!stream.TryReadInt(version)) return nullptr;
  if (version < 1 || version > ELEMENT_DATA_VERSION_W_SUB_AUDIO_VIDEO) return nullptr;
  auto element = std::make_shared<TElement>();
  if (!ReadDataFields(stream, version, *element)) return nullptr;
  return element;
}

int32_t ReadElementDataRecord(const std::shared_ptr<TStream>& stream) {
  if (!stream) return 0;
  const auto element = TElement::ReadDataFromStream(*stream);
  if (!element) {
    Log("Read Element Data Failed", 1);
    return 0;
  }
  ElementDataList.AddLast(element);
  return 1;
}

void TElement::InitChild() {
  if (!subImageFile.empty()) {
    const PixmapPtr pixmap = LoadElementPixmap(subImageFile, -1, 0);
    if (pixmap) {
      auto child = std::make_shared<TElement>();
      // A sub-picture that cannot be built is not kept.
      if (child->init(pixmap, "", 0, 0, "")) {
        childElement = child;
        child->parentElement = shared_from_this();
        child->alpha = 0.0f;
      }
    }
  }
  // The clip is read only when the picture comes forward (MakeActive): a set
  // of pictures with long clips costs no more than one of them playing.
  if (audioFile.empty() && detailText.empty() && youTubeURL.empty() && videoFileURL.empty()) return;
  // Reload level 0 with the icons the data asks for. The plain texture stays on
  // the sprite until the marked one is there, and stays when it cannot be made.
  std::shared_ptr<TTexture> plain;
  {
    const MutexLock graphics_lock(GraphicsMutex);
    plain = std::move(qualityTextures[0]);
    qualityTextures[0] = nullptr;
  }
  SetTextureLevel(0);
  const MutexLock graphics_lock(GraphicsMutex);
  if (!qualityTextures[0]) {
    qualityTextures[0] = plain;
    return;
  }
  if (plain) plain->FreeTexture();
  // The element holds the marked texture now; count what it takes.
  if (vramsize == 0) return;
  const int32_t bytes = std::max(qualityTextures[0]->width * qualityTextures[0]->height * 4, 1);
  ElementBytes += bytes - vramsize;
  vramsize = bytes;
}

int32_t TElement::CopyDataFromPosition(int32_t position) {
  std::shared_ptr<TElement> found;
  for (const auto& data : ElementDataList) {
    if (!data) continue;
    if (position == -1 ? data->picturePath == picturePath : data->writePosition == position) {
      found = data;
      break;
    }
  }
  if (!found) return 0;
  urlAddress = found->urlAddress;
  urlTitle = found->urlTitle;
  detailText = found->detailText;
  youTubeURL = found->youTubeURL;
  videoFileURL = found->videoFileURL;
  subImageFile = found->subImageFile;
  audioFile = found->audioFile;
  if (!urlAddress.empty() && urlTitle.empty()) urlTitle = urlAddress;
  InitChild();
  return 1;
}
