// Picture loading and the texture hand-over between workers and the main
// thread, plus the texture and brush builders that take pixmaps directly.
#include "player/pictures/picture_loading.h"

#include <algorithm>
#include <limits>
#include <thread>

#include "engine/api.h"
#include "engine/world.h"
#include "platform/core/millisecs.h"
#include "platform/core/stream.h"
#include "platform/display/gl_name_queue.h"
#include "platform/pictures/picture_formats.h"
#include "platform/pictures/picture_input.h"
#include "platform/pictures/picture_limits.h"
#include "platform/pictures/picture_loader.h"
#include "player/app/log.h"
#include "player/app/shared_state.h"
#include "player/content/stream_address.h"

std::unordered_set<std::string> IgnoredPictures;
thread_local int32_t LastPictureWidth = 0;
thread_local int32_t LastPictureHeight = 0;
thread_local int32_t LastTextureBytes = 0;
TTextureMailbox TextureMailbox;
TMutex SpriteBuildMutex;

namespace {

// Static initialisation runs on the thread that enters main.
const std::thread::id kMainThread = std::this_thread::get_id();

// Overlay icons by overlay type: slot 0 (rightmost), slot 1.
struct OverlayIcons {
  const char* slot0;
  const char* slot1;
};
OverlayIcons IconsFor(int32_t overlayType) {
  switch (overlayType) {
    case 1:
      return {"incbin::Bin/Speaker.png", nullptr};
    case 2:
      return {"incbin::Bin/DetailsIcon.png", nullptr};
    case 3:
      return {"incbin::Bin/DetailsIcon.png", "incbin::Bin/Speaker.png"};
    case 4:
      return {"incbin::Bin/VideoIcon.png", nullptr};
    case 5:
      return {"incbin::Bin/DetailsIcon.png", "incbin::Bin/VideoIcon.png"};
    default:
      return {nullptr, nullptr};
  }
}

bool IsIgnored(const std::string& address) {
  const MutexLock lock(ImageMutex);
  return IgnoredPictures.contains(address);
}

// Power-of-two texture size of a picture side at a largest side.
int32_t TextureSide(int32_t side, int32_t maxSide) {
  int32_t size = NextPow2(side);
  while (size > maxSide) size /= 2;
  return size;
}

// A picture is drawn with its own aspect ratio, and its texture holds its
// longer side in at most maxSide texels: past this many times maxSide, a
// longer side decoded adds nothing but cost, and a very long thin picture's
// shorter side gives way (on screen it is that many times shorter anyway).
constexpr int64_t kLongestUseOfTexture = 8;

// The size hint that keeps the texture size of the full picture: decode
// smaller only while the shorter side still reaches maxSide, since then both
// sides end up at maxSide anyway. A picture whose shorter side is within
// maxSide is asked for at its own longer side, which reduces nothing; either
// way, never at more than kLongestUseOfTexture times maxSide.
int SizeHintFor(int width, int height, int32_t maxSide) {
  const int64_t longer = std::max(width, height);
  const int64_t shorter = std::min(width, height);
  if (shorter <= 0) return 0;
  const int64_t hint = shorter <= maxSide ? longer : (static_cast<int64_t>(maxSide) * longer + shorter - 1) / shorter;
  return static_cast<int>(std::min(hint, kLongestUseOfTexture * maxSide));
}

// Decodes the picture file in the count bytes of the stream from offset, read
// through its window, at reduced size when the texture is smaller;
// rawWidth/rawHeight get the picture's full size. Under ImageMutex.
TPicture DecodePictureFile(const TStream& stream, int64_t offset, int64_t count, int32_t maxSide, int32_t& rawWidth,
                           int32_t& rawHeight) {
  PictureInput input(stream, offset, count);
  // A show may hold thousands of records that are no picture, or one of a
  // gigabyte: those are refused from their first bytes.
  if (!MayDecodePictureFile(input)) return nullptr;
  int width = 0;
  int height = 0;
  const bool probed = ProbePictureSize(input, width, height);
  TPicture picture = DecodePixmap(input, probed ? SizeHintFor(width, height, maxSide) : 0);
  if (!picture) return nullptr;
  rawWidth = probed ? width : picture->Width();
  rawHeight = probed ? height : picture->Height();
  return picture;
}

// Reads an image record's two words (int32 version 1, int32 byte count) at the
// stream's position; false when the record is damaged or cut short.
bool ReadImageRecordLength(TStream& stream, int64_t& length) {
  int32_t version = 0;
  int32_t declared = 0;
  if (!stream.TryReadInt(version) || version != 1) return false;
  if (!stream.TryReadInt(declared) || declared <= 0 || declared > stream.Remaining()) return false;
  length = declared;
  return true;
}

// Decodes the image record at the stream's position and leaves the stream
// just past it, whether it held a picture or not.
TPicture DecodeStreamRecord(TStream& stream, int32_t maxSide, int32_t& rawWidth, int32_t& rawHeight) {
  const MutexLock lock(ImageMutex);
  int64_t count = 0;
  if (!ReadImageRecordLength(stream, count)) return nullptr;
  const int64_t start = stream.Pos();
  TPicture picture = DecodePictureFile(stream, start, count, maxSide, rawWidth, rawHeight);
  stream.Seek(start + count);
  return picture;
}

// Decodes a picture address under ImageMutex.
TPicture DecodeAddress(const std::string& address, int32_t maxSide, int32_t& rawWidth, int32_t& rawHeight) {
  const MutexLock lock(ImageMutex);
  if (IsStreamAddress(address)) {
    if (!ContentStream) {
      Log("Attempted to load FreeImage from null stream", 1);
      return nullptr;
    }
    const int64_t offset = StreamAddressOffset(address);
    if (offset <= 0 || !ContentStream->Seek(offset)) return nullptr;
    return DecodeStreamRecord(*ContentStream, maxSide, rawWidth, rawHeight);
  }
  const auto stream = TStream::OpenRead(address);
  if (!stream) return nullptr;
  const int64_t size = stream->Remaining();
  if (size <= 0) return nullptr;
  return DecodePictureFile(*stream, stream->Pos(), size, maxSide, rawWidth, rawHeight);
}

// Resizes to the level's power-of-two size; records the picture's full size.
TPicture FitToTextureLevel(TPicture picture, int32_t maxSide, int32_t rawWidth, int32_t rawHeight) {
  LastPictureWidth = rawWidth;
  LastPictureHeight = rawHeight;
  const int32_t w = TextureSide(picture->Width(), maxSide);
  const int32_t h = TextureSide(picture->Height(), maxSide);
  if (w != picture->Width() || h != picture->Height()) {
    const MutexLock lock(ImageMutex);
    picture = picture->Resized(w, h);
  }
  return picture;
}

// Waits for the main thread's answer to a published request; on an abort a
// request the main thread has not claimed yet is withdrawn.
std::shared_ptr<TTexture> AwaitMailboxAnswer() {
  TTextureMailbox& box = TextureMailbox;
  for (;;) {
    const int32_t state = box.state.load(std::memory_order_acquire);
    if (state == TTextureMailbox::kEmpty) break;
    if (AbortLoading && state == TTextureMailbox::kRequested) {
      int32_t expected = TTextureMailbox::kRequested;
      if (box.state.compare_exchange_strong(expected, TTextureMailbox::kEmpty, std::memory_order_acq_rel)) {
        box.request = nullptr;
        return nullptr;
      }
      continue;
    }
    std::this_thread::yield();
  }
  std::shared_ptr<TTexture> result = std::move(box.result);
  box.result = nullptr;
  return result;
}

}  // namespace

bool IsMainThread() {
  return std::this_thread::get_id() == kMainThread;
}

void InitImageLoading() {
  {
    const MutexLock lock(ImageMutex);
    IgnoredPictures.clear();
  }
  ClearTextureMailbox();
}

namespace {

// Levels past this would overflow; no texture is that large anyway.
constexpr int32_t kLargestLevel = 24;

}  // namespace

int32_t MaxTextureSide(int32_t level) {
  if (level < 0) level = TextureLevel;
  return 64 << std::clamp(level, 0, kLargestLevel);
}

int32_t TextureLevelFor(int32_t side) {
  int32_t level = 0;
  while (level < kLargestLevel && MaxTextureSide(level) < side) ++level;
  return level;
}

int32_t NextPow2(int32_t n) {
  int32_t size = 1;
  while (size < n && size < (1 << 30)) size *= 2;
  return size;
}

bool MayHoldPicture(const std::string& address) {
  if (!IsStreamAddress(address)) return true;
  const MutexLock lock(ImageMutex);
  // Without a content file the load says so itself.
  if (!ContentStream) return true;
  const int64_t offset = StreamAddressOffset(address);
  int64_t length = 0;
  if (offset <= 0 || !ContentStream->Seek(offset) || !ReadImageRecordLength(*ContentStream, length)) return false;
  uint8_t head[kPictureSignatureBytes] = {};
  const int64_t got = std::min(length, kPictureSignatureBytes);
  return ContentStream->TryReadBytes(head, got) && StartsAsPicture(head, got);
}

TPicture LoadImageChecked(const std::string& address, int32_t level, int32_t overlayType) {
  if (IsIgnored(address)) return nullptr;
  const int32_t maxSide = MaxTextureSide(level);
  int32_t rawWidth = 0;
  int32_t rawHeight = 0;
  TPicture picture = DecodeAddress(address, maxSide, rawWidth, rawHeight);
  if (!picture || picture->Width() == 0 || picture->Height() == 0) {
    Log("Failed to load FreeImage with file " + address + " added to ignore list", 1);
    const MutexLock lock(ImageMutex);
    IgnoredPictures.insert(address);
    return nullptr;
  }
  if (AbortLoading) return nullptr;
  const OverlayIcons icons = IconsFor(overlayType);
  if (icons.slot0) picture = AddImageIcon(icons.slot0, picture, 0);
  if (icons.slot1) picture = AddImageIcon(icons.slot1, picture, 1);
  picture = FitToTextureLevel(std::move(picture), maxSide, rawWidth, rawHeight);
  if (AbortLoading) return nullptr;
  return picture;
}

TPicture AddImageIcon(const std::string& iconAddress, const TPicture& picture, int32_t slot) {
  if (!picture) return picture;
  const int side = std::max(static_cast<int>(picture->Width() * 0.1f), static_cast<int>(picture->Height() * 0.1f));
  if (iconAddress.empty()) {
    Log("no file for icon " + iconAddress, 1);
    return picture;
  }
  // A picture under ten pixels has no room for an icon.
  if (side < 1) return picture;
  const MutexLock lock(ImageMutex);
  const PixmapPtr icon = LoadPixmap(iconAddress);
  if (!icon) return picture;
  const PixmapPtr thumb = icon->Thumbnail(side);
  picture->Paste(*thumb, picture->Width() - thumb->Width() * (slot + 1), 0, 200);
  return picture;
}

PixmapPtr LoadElementPixmap(const std::string& address, int32_t level, int32_t overlayType) {
  // The loader's pictures are RGBA8888 already.
  return LoadImageChecked(address, level, overlayType);
}

TPicture LoadImageFromStream(TStream& stream, int32_t level) {
  if (AbortLoading) return nullptr;
  const int32_t maxSide = MaxTextureSide(level);
  int32_t rawWidth = 0;
  int32_t rawHeight = 0;
  TPicture picture = DecodeStreamRecord(stream, maxSide, rawWidth, rawHeight);
  if (!picture || AbortLoading) return nullptr;
  picture = FitToTextureLevel(std::move(picture), maxSide, rawWidth, rawHeight);
  return AbortLoading ? nullptr : picture;
}

std::shared_ptr<TTexture> RequestTexture(const PixmapPtr& pixmap, int32_t flags) {
  if (AbortLoading || !pixmap) return nullptr;
  if (IsMainThread()) return TextureFromPixmap(pixmap, flags);
  TTextureMailbox& box = TextureMailbox;
  box.result = nullptr;
  box.flags = flags;
  box.request = pixmap;
  box.state.store(TTextureMailbox::kRequested, std::memory_order_release);
  return AwaitMailboxAnswer();
}

void ServeTextureMailbox() {
  TTextureMailbox& box = TextureMailbox;
  int32_t expected = TTextureMailbox::kRequested;
  if (!box.state.compare_exchange_strong(expected, TTextureMailbox::kServing, std::memory_order_acq_rel)) return;
  box.result = RequestTexture(box.request, box.flags);
  box.request = nullptr;
  box.state.store(TTextureMailbox::kEmpty, std::memory_order_release);
}

SpriteBuildLock::SpriteBuildLock() {
  if (!IsMainThread()) {
    SpriteBuildMutex.Lock();
    return;
  }
  SpriteBuildMutex.LockServing([] {
    const MutexLock graphics_lock(GraphicsMutex);
    ServeTextureMailbox();
  });
}

void ClearTextureMailbox() {
  TTextureMailbox& box = TextureMailbox;
  box.result = nullptr;
  box.request = nullptr;
  box.state.store(TTextureMailbox::kEmpty, std::memory_order_release);
}

std::shared_ptr<TTexture> TextureFromPixmap(const PixmapPtr& pixmap, int32_t flags) {
  return PixTTexture::LoadTexturePixMap(pixmap, flags, nullptr);
}

std::shared_ptr<TSprite> MakeSprite(const PixmapPtr& pixmap, const std::shared_ptr<TEntity>& parent, int32_t flags) {
  if (!pixmap) {
    Log("No pixmap to make sprite from", 1);
    return nullptr;
  }
  const std::shared_ptr<TTexture> texture = RequestTexture(pixmap, flags);
  if (!texture) return nullptr;
  std::shared_ptr<TSprite> sprite;
  {
    const MutexLock image_lock(ImageMutex);
    const MutexLock graphics_lock(GraphicsMutex);
    LastTextureBytes = texture->pixmap ? texture->pixmap->Width() * texture->pixmap->Height() * 4 : 0;
    texture->pixmap = nullptr;
    // A pixmap that was not decoded on this thread has no picture size on
    // record; its own size gives the aspect then.
    const bool recorded = LastPictureWidth > 0 && LastPictureHeight > 0;
    sprite = MakeBlankSprite(parent, recorded ? LastPictureWidth : pixmap->Width(),
                             recorded ? LastPictureHeight : pixmap->Height());
    if (!PaintSpriteTexture(sprite, texture)) {
      FreeEntity(sprite);
      return nullptr;
    }
  }
  Delay(10);
  return sprite;
}

std::shared_ptr<TSprite> MakeBlankSprite(const std::shared_ptr<TEntity>& parent, int32_t width, int32_t height) {
  const auto sprite = CreateSprite(parent);
  HideEntity(sprite);
  const float w = static_cast<float>(std::max(width, 1));
  const float h = static_cast<float>(std::max(height, 1));
  if (h > w) {
    ScaleSprite(sprite, w / h, 1.0f);
  } else {
    ScaleSprite(sprite, 1.0f, h / w);
  }
  return sprite;
}

bool PaintSpriteTexture(const std::shared_ptr<TSprite>& sprite, const std::shared_ptr<TTexture>& texture) {
  const std::shared_ptr<TSurface> surface = GetSurface(sprite, 1);
  if (!surface) {
    Log("Failed to get surface for sprite", 1);
    return false;
  }
  const std::shared_ptr<TBrush> brush = CreateBrush(255, 255, 255);
  if (!brush) {
    Log("Failed to get brush for sprite texture", 1);
    return false;
  }
  if (texture) BrushTexture(brush, texture, 0, 0);
  PaintSurface(surface, brush);
  FreeBrush(brush);
  return true;
}

std::shared_ptr<TSprite> LoadPictureSprite(const std::string& address, const std::shared_ptr<TEntity>& parent,
                                           int32_t level, int32_t overlayType) {
  const PixmapPtr pixmap = LoadElementPixmap(address, level, overlayType);
  if (!pixmap) return nullptr;
  return MakeSprite(pixmap, parent, 0);
}

std::shared_ptr<TTexture> LoadPictureTexture(const std::string& address, int32_t level, int32_t flags,
                                             int32_t overlayType) {
  const PixmapPtr pixmap = LoadElementPixmap(address, level, overlayType);
  if (!pixmap) return nullptr;
  return RequestTexture(pixmap, flags);
}

std::shared_ptr<TTexture> PixTTexture::LoadTexturePixMap(const PixmapPtr& pixmap, int flags,
                                                         std::shared_ptr<TTexture> texture) {
  return LoadAnimTexturePixMap(pixmap, flags, 0, 0, 0, 1, std::move(texture));
}

std::shared_ptr<TTexture> PixTTexture::LoadAnimTexturePixMap(const PixmapPtr& pixmap, int flags, int frame_width,
                                                             int frame_height, int first_frame, int frame_count,
                                                             std::shared_ptr<TTexture> texture) {
  if (!pixmap) return nullptr;
  if (frame_width == 0 && frame_height == 0) {
    frame_width = pixmap->Width();
    frame_height = pixmap->Height();
  }
  // Frames that do not lie inside the pixmap would be cut from outside it.
  if (frame_width <= 0 || frame_height <= 0 || first_frame < 0 || frame_count < 1) return nullptr;
  const int64_t columns = pixmap->Width() / frame_width;
  const int64_t rows = pixmap->Height() / frame_height;
  if (columns * rows < static_cast<int64_t>(first_frame) + frame_count) return nullptr;

  if (!texture) texture = std::make_shared<TTexture>();
  texture->file = "pixmap";
  texture->file_abs = "pixmap";
  texture->flags = flags;
  texture->FilterFlags();
  if (!texture_cache_list.Contains(texture)) texture_cache_list.AddLast(texture);

  PixmapPtr picture = pixmap;
  if ((texture->flags & kTexAlpha) && !picture->HasAlpha()) picture = TTexture::ApplyAlpha(picture);
  if (texture->flags & kTexMasked) {
    if (picture == pixmap) picture = picture->Copy();
    const uint8_t* first = picture->PixelAt(0, 0);
    picture->MaskColour(first[0], first[1], first[2]);
  }
  texture->pixmap = picture;

  // Names of an earlier upload into this texture go, unless another texture
  // shares them.
  if (texture->gltex && texture->gltex.use_count() == 1 && texture->gl_generation != 0) {
    FreeGLNames(GLNameKind::kTexture, *texture->gltex, texture->gl_generation);
  }
  texture->gltex = std::make_shared<std::vector<uint32_t>>(static_cast<size_t>(frame_count), 0u);
  texture->no_frames = frame_count;
  int column = static_cast<int>(first_frame % columns);
  int row = static_cast<int>(first_frame / columns);
  for (int i = 0; i < frame_count; ++i) {
    texture->UploadFrame(picture->Window(frame_width * column, frame_height * row, frame_width, frame_height), i);
    if (++column == columns) {
      column = 0;
      ++row;
    }
  }
  return texture;
}

std::shared_ptr<TBrush> PixTBrush::LoadBrushPixmap(const PixmapPtr& pixmap, int flags, float, float) {
  auto brush = std::make_shared<TBrush>();
  brush->no_texs = 1;
  brush->tex[0] = PixTTexture::LoadTexturePixMap(pixmap, flags, nullptr);
  return brush;
}

std::shared_ptr<TBrush> BrushFromPixmap(const PixmapPtr& pixmap, int flags, float u_scale, float v_scale) {
  return PixTBrush::LoadBrushPixmap(pixmap, flags, u_scale, v_scale);
}
