// Picture loading: decode a picture address (file, "incbin::" or "stream::"),
// paste overlay icons, shrink it to the texture level's power-of-two size and
// turn it into a texture or a hidden, aspect-correct sprite. Workers hand their
// pixmaps to the main thread (which owns the GL context) through a one-slot
// mailbox and wait for the texture.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/brush.h"
#include "engine/texture.h"
#include "platform/core/mutex.h"
#include "platform/pictures/pixmap.h"

class TEntity;
class TSprite;
class TStream;

// A decoded picture of the image loader: RGBA, top row first.
using TPicture = PixmapPtr;

// --- textures and brushes made straight from pixmaps (main thread only) -------
class PixTTexture : public TTexture {
 public:
  static std::shared_ptr<TTexture> LoadTexturePixMap(const PixmapPtr& pixmap, int flags,
                                                     std::shared_ptr<TTexture> texture = nullptr);
  // Frames cut row by row from a grid of frame_width x frame_height cells
  // (0 x 0 = the whole pixmap).
  static std::shared_ptr<TTexture> LoadAnimTexturePixMap(const PixmapPtr& pixmap, int flags, int frame_width,
                                                         int frame_height, int first_frame, int frame_count,
                                                         std::shared_ptr<TTexture> texture = nullptr);
};

class PixTBrush : public TBrush {
 public:
  // A brush whose layer 0 is the pixmap's texture; the scales are not used.
  static std::shared_ptr<TBrush> LoadBrushPixmap(const PixmapPtr& pixmap, int flags, float u_scale = 1.0f,
                                                 float v_scale = 1.0f);
};
std::shared_ptr<TBrush> BrushFromPixmap(const PixmapPtr& pixmap, int flags, float u_scale = 1.0f, float v_scale = 1.0f);

// --- module state ---------------------------------------------------------------
// Addresses that once failed to decode; never tried again. Guarded by ImageMutex.
extern std::unordered_set<std::string> IgnoredPictures;
// Size of the picture this thread decoded last, before any resizing, and the
// bytes of the texture this thread's last MakeSprite built. Per thread, so each
// loader reads the values of its own load.
extern thread_local int32_t LastPictureWidth;
extern thread_local int32_t LastPictureHeight;
extern thread_local int32_t LastTextureBytes;

// The one-slot hand-over from a worker to the main thread. `state` publishes
// the other slots: the worker fills them and then raises it to kRequested; the
// main thread claims the request (kServing), stores the result and lowers it
// to kEmpty last. A worker that gives up on an abort withdraws a request that
// was not claimed yet, so the slots never change under it.
struct TTextureMailbox {
  enum State : int32_t { kEmpty = 0, kRequested = 1, kServing = 2 };
  PixmapPtr request;
  std::shared_ptr<TTexture> result;
  int32_t flags = 0;
  std::atomic<int32_t> state{kEmpty};
};
extern TTextureMailbox TextureMailbox;
// Whoever may wait on the mailbox holds this lock, so the slot has one user.
extern TMutex SpriteBuildMutex;

// Holds SpriteBuildMutex for a scope. The worker that holds the lock may be
// waiting for the main thread to answer its texture request, so the main
// thread keeps serving the mailbox until its turn comes; elsewhere this is a
// plain lock. The main thread must not hold GraphicsMutex meanwhile.
class SpriteBuildLock {
 public:
  SpriteBuildLock();
  ~SpriteBuildLock() { SpriteBuildMutex.Unlock(); }
  SpriteBuildLock(const SpriteBuildLock&) = delete;
  SpriteBuildLock& operator=(const SpriteBuildLock&) = delete;
};

// Starts the module (empty ignore list, empty mailbox). Main thread.
void InitImageLoading();
// True on the program's main thread (the one that owns the GL context).
bool IsMainThread();

// --- operations -----------------------------------------------------------------
// Largest texture side of a level: 64 doubled level times; a negative level
// means the global TextureLevel.
int32_t MaxTextureSide(int32_t level);
// The smallest texture level whose largest side holds a side this long.
int32_t TextureLevelFor(int32_t side);
// Smallest power of two that is at least n (1 for n <= 1).
int32_t NextPow2(int32_t n);

// False for a content-file record that cannot hold a picture: damaged, or its
// first bytes are no picture's (the rest of it is not read). True for any
// other address, which only a decode can tell.
bool MayHoldPicture(const std::string& address);
// The decoded picture with its overlay icons, resized to the level's
// power-of-two size; Null when it cannot be decoded (the address is then
// ignored from now on) or loading was aborted.
TPicture LoadImageChecked(const std::string& address, int32_t level, int32_t overlayType);
// The picture with the icon pasted right-aligned on its top edge at slot
// (0 = rightmost), or the unchanged picture when the icon cannot be read.
TPicture AddImageIcon(const std::string& iconAddress, const TPicture& picture, int32_t slot);
// LoadImageChecked as an RGBA8888 pixmap, or Null.
PixmapPtr LoadElementPixmap(const std::string& address, int32_t level, int32_t overlayType);
// The image record at the stream's current position, resized like
// LoadImageChecked (no icons, no ignore list), or Null.
TPicture LoadImageFromStream(TStream& stream, int32_t level);

// A texture for the pixmap: made directly on the main thread, through the
// mailbox elsewhere. Null after an abort.
std::shared_ptr<TTexture> RequestTexture(const PixmapPtr& pixmap, int32_t flags);
// Main thread, start of every frame: answers a pending request.
void ServeTextureMailbox();
// Main thread, after the workers stopped: empties both slots.
void ClearTextureMailbox();
// Main thread only.
std::shared_ptr<TTexture> TextureFromPixmap(const PixmapPtr& pixmap, int32_t flags);

// A hidden sprite showing the pixmap with the last decoded picture's aspect
// ratio (child of parent, or of nothing), or Null.
std::shared_ptr<TSprite> MakeSprite(const PixmapPtr& pixmap, const std::shared_ptr<TEntity>& parent, int32_t flags);
// A hidden sprite (child of parent, or of nothing) with the aspect ratio of a
// width x height picture, its longer side 1, and no texture yet. Main thread,
// or under GraphicsMutex.
std::shared_ptr<TSprite> MakeBlankSprite(const std::shared_ptr<TEntity>& parent, int32_t width, int32_t height);
// Shows the texture on the sprite, or no texture for Null; false when the
// sprite cannot take one. Main thread, or under GraphicsMutex.
bool PaintSpriteTexture(const std::shared_ptr<TSprite>& sprite, const std::shared_ptr<TTexture>& texture);
std::shared_ptr<TSprite> LoadPictureSprite(const std::string& address, const std::shared_ptr<TEntity>& parent,
                                           int32_t level, int32_t overlayType);
std::shared_ptr<TTexture> LoadPictureTexture(const std::string& address, int32_t level, int32_t flags,
                                             int32_t overlayType);
