// One picture of the show. This file holds the content data that travels with
// a picture in the content file (link, details, video links, sub-picture and
// audio) and the element-data record that carries it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/object_list.h"

class TStream;
class TSound;

class TElement {
 public:
  static constexpr int32_t ELEMENT_DATA_VERSION = 2;
  static constexpr int32_t ELEMENT_DATA_VERSION_W_TEXT = 3;
  static constexpr int32_t ELEMENT_DATA_VERSION_W_SUB_AUDIO = 4;
  static constexpr int32_t ELEMENT_DATA_VERSION_W_SUB_AUDIO_VIDEO = 5;

  std::string name;         // the picture address; also the sprite's entity name
  std::string picturePath;  // address used to load other texture levels
  int32_t background = 0;

  std::string urlAddress;
  std::string urlTitle;
  int32_t writePosition = 0;  // offset of the picture's image record: key of its data
  std::string detailText;
  std::string youTubeURL;
  std::string videoFileURL;
  std::shared_ptr<TSound> audioData;
  std::string subImageFile;
  std::string audioFile;

  // The record version this element's data needs: the smallest that holds it.
  int32_t DataVersion() const;
  // Writes the element-data record; returns 0.
  int32_t WriteDataToStream(TStream& stream) const;
  // A new element holding only the record's fields, or Null for an unknown
  // version or a record that is cut short or damaged.
  static std::shared_ptr<TElement> ReadDataFromStream(TStream& stream);
};

// Element-data records of the content file, in file order.
extern TList<TElement> ElementDataList;
