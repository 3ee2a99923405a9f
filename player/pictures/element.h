// One picture of the show: its sprite, the pivot it flies to, its fly-in,
// fade and scale state, its countdown, its texture levels and the content data
// that travels with it in the content file (link, details, video links, a
// sub-picture shown as a child element, audio).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/mutex.h"
#include "platform/core/object_list.h"

class TStream;
class TSound;
class TSprite;
class TPivot;
class TTexture;
class TEntity;
class TCamera;
class TPixmap;

class TElement : public std::enable_shared_from_this<TElement> {
 public:
  static constexpr int32_t ELEMENT_DATA_VERSION = 2;
  static constexpr int32_t ELEMENT_DATA_VERSION_W_TEXT = 3;
  static constexpr int32_t ELEMENT_DATA_VERSION_W_SUB_AUDIO = 4;
  static constexpr int32_t ELEMENT_DATA_VERSION_W_SUB_AUDIO_VIDEO = 5;

  std::shared_ptr<TSprite> sprite;
  std::string name;         // the picture address; also the sprite's entity name
  std::string picturePath;  // address used to load other texture levels
  int32_t rawWidth = 0;     // picture size before resizing
  int32_t rawHeight = 0;
  std::shared_ptr<TPivot> destination;  // where the sprite flies to; none for backgrounds
  float changeTime = 0.0f;              // countdown in milliseconds
  float pitchStart = 0.0f;              // sprite's local angles when the current move began
  float yawStart = 0.0f;
  float rollStart = 0.0f;
  float lastMoveSpeed = 0.0f;
  float stepDistance = 0.0f;  // distance to the destination when the move began
  int32_t vramsize = 0;       // texture bytes held
  // Texture bytes taken from the video-memory budget when the sprite was made;
  // given back, once, when the element is freed.
  std::atomic<int64_t> chargedVideoMemory{0};
  std::shared_ptr<TElement> childElement;
  std::shared_ptr<TElement> parentElement;
  // 0 inactive, 1 beside the camera, 2 close before it; the quality thread
  // reads it while the main thread changes it.
  std::atomic<int32_t> active{0};
  float alpha = 1.0f;
  float alphaChange = 0.0f;
  float scale = 1.0f;
  float targetScale = 1.0f;
  float scaleChange = 0.0f;
  int32_t background = 0;
  float nextUpdateSpeed = 1.0f;
  std::array<std::shared_ptr<TTexture>, 2> qualityTextures{};  // 0 standard, 1 high
  std::atomic<int32_t> wipeTextureQualitys{0};                 // free the levels above 0 on the main thread
  TMutex qualityChangeLock;
  // Texture level and flags of the standard texture: a reload of level 0 (with
  // the icons of the element's data) keeps them.
  int32_t standardLevel = 0;
  int32_t standardFlags = 0;
  int32_t positionChanges = 0;

  std::string urlAddress;
  std::string urlTitle;
  int32_t writePosition = 0;  // offset of the picture's image record: key of its data
  std::string detailText;
  std::string youTubeURL;
  std::string videoFileURL;
  std::shared_ptr<TSound> audioData;  // the clip, held while the picture is forward
  std::string subImageFile;
  std::string audioFile;

  TElement() = default;
  TElement(const TElement&) = delete;
  TElement& operator=(const TElement&) = delete;

  // 1 when the sprite was made from the pixmap, else 0 (also when the budget has
  // no room left for its texture once pools no shown set uses are evicted).
  int32_t init(const std::shared_ptr<TPixmap>& pixmap, const std::string& name, int32_t background,
               int32_t textureFlags, const std::string& picturePath);
  // Builds the sub-picture element and marks the texture with the icons of the
  // element's data; the audio is read when the picture comes forward.
  void InitChild();
  // 1 when element data for the position (-1: for this picturePath) was found and applied.
  int32_t CopyDataFromPosition(int32_t position);
  // Parking places relative to the main camera.
  void PositionForBG();
  void PositionForVRAMQue();
  void PositionForFlyIn();
  int32_t AtDestination();
  // One frame step of motion, fade, scale and countdown; 1 exactly when the
  // countdown ran out in this call. countDown 0 holds the countdown (the show
  // is paused) while the motion, fade and scale go on.
  int32_t Update(float step, int32_t follow, int32_t countDown = 1);
  void ClearParents();
  // Records the start of a move.
  void UpdateStepValues(int32_t normalise);
  // Loads (when missing) and shows the texture of a quality level.
  void SetTextureLevel(int32_t level);
  int32_t ChildCount() const;
  int32_t ParentCount() const;
  std::shared_ptr<TElement> TopParentElement();
  std::shared_ptr<TElement> StackContainsObject(const std::shared_ptr<TEntity>& entity);
  void MakeActive(const std::shared_ptr<TCamera>& camera, const std::shared_ptr<TElement>& parent, int32_t depth);
  void ExposeAsChild(int32_t cascade);
  void MakeInactive(const std::shared_ptr<TElement>& caller);
  void Free(int32_t freeChild);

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
// Reads an element-data record onto the end of ElementDataList: 1, or 0 for a
// damaged record.
int32_t ReadElementDataRecord(const std::shared_ptr<TStream>& stream);

// Elements freed off the main thread, waiting for the main thread to free them.
extern TMutex ElementQueueMutex;
extern TList<TElement> ElementFreeQueue;
// Elements holding a texture, and their texture bytes.
extern std::atomic<int32_t> ElementCount;
extern std::atomic<double> ElementBytes;

// Main thread, once a frame: frees the queued elements when the queue's lock
// is free right now.
void FreeQueuedElements();
// Main thread, at the end of 3D: frees every queued element.
void DrainElementFreeQueue();

// The pixmap an element's texture is made from with these texture flags.
// Without the alpha or masked flag the texture is opaque, and an opaque
// texture shows the colours a picture hides under its alpha (often white or
// magenta): such a picture is drawn over black first, as viewers show it.
std::shared_ptr<TPixmap> ElementTexturePixmap(const std::shared_ptr<TPixmap>& pixmap, int32_t textureFlags);

// Quality-thread body: raises the texture of an active element, lowers that of
// an inactive one.
void QualityThread(const std::shared_ptr<TElement>& element);
// The scale that fits a sub-picture inside its parent's picture.
float ChildScale(const TElement& child, const TElement& parent);
