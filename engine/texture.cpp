// Texture bodies: creation, loading through the pixmap decoder, frame grids,
// cube maps, the cache and the filters, and the upload with CPU-built mipmaps.
#include "engine/texture.h"

#include <GL/glew.h>

#include <algorithm>

#include "engine/brush.h"
#include "engine/debug_log.h"
#include "engine/engine_error.h"
#include "engine/texture_filter.h"
#include "engine/world.h"
#include "platform/core/embedded_files.h"
#include "platform/desktop/file_system.h"
#include "platform/display/gl_name_queue.h"
#include "platform/pictures/picture_loader.h"

namespace {

constexpr char kIncbinPrefix[] = "incbin::";

// Cube faces in the order the creators fill them.
constexpr GLenum kCubeFaces[6] = {
    GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_POSITIVE_X,
    GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y,
};
// Faces as BackBufferToTex numbers them (4 and 5 the other way round).
constexpr GLenum kCopyFaces[6] = {
    GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_POSITIVE_X,
    GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_CUBE_MAP_POSITIVE_Y,
};

bool Exists(const std::string& name) {
  // Names with the embedded prefix exist when the embedded lookup finds data for the rest of the
  // name; sizeof(kIncbinPrefix) - 1 is the prefix length (8) without its terminating null. Any
  // other name exists only when the file system reports a regular file, so a folder of that name
  // does not count.
  if (name.rfind(kIncbinPrefix, 0) == 0) return FindEmbeddedFile(name.substr(sizeof(kIncbinPrefix) - 1)).data;
  return FileType(name) == FileKind::kFile;
}

// Compares raw pointers and removes only the first matching link, then stops; a texture that is
// not cached leaves the list unchanged.
void RemoveFromCache(const TTexture* texture) {
  for (auto link = texture_cache_list.begin(); link != texture_cache_list.end(); ++link) {
    if (link->get() == texture) {
      texture_cache_list.RemoveLink(link);
      return;
    }
  }
}

// Uploads one level from a picture, honouring its pitch, and leaves the unpack
// state as GL's default for whoever uploads next.
void UploadLevel(GLenum target, int level, const TPixmap& picture) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // GL reads this as pixels per row, so a window onto a wider picture is read with its parent's
  // stride rather than as packed rows.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, picture.RowLength());
  glTexImage2D(target, level, GL_RGBA8, picture.Width(), picture.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               picture.Pixels());
  // Row length 0 means tightly packed rows again; the alignment of 4 set above already matches
  // GL's default.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

// Decodes a texture picture and applies the alpha and mask flags; Null when it
// cannot be decoded.
PixmapPtr LoadTexturePicture(const std::string& file, int flags) {
  PixmapPtr picture = LoadPixmap(file);
  if (!picture) return nullptr;
  // ApplyAlpha returns a copy, so alpha is derived from brightness only when the flag asks for it
  // and the decoded picture has no alpha of its own.
  if ((flags & kTexAlpha) && !picture->HasAlpha()) picture = TTexture::ApplyAlpha(picture);
  if (flags & kTexMasked) picture->MaskColour(0, 0, 0);
  return picture;
}

// What a loader may change on a texture before it knows the load succeeds.
struct LoaderState {
  // Saved before PrepareLoad writes these three fields, so a failed decode hands a caller's
  // texture back with its former name and flags; the size and GL names change only after a
  // successful decode, so they need no saving.
  explicit LoaderState(const TTexture& t) : file(t.file), file_abs(t.file_abs), flags(t.flags) {}
  void RestoreTo(TTexture& t) const {
    t.file = file;
    t.file_abs = file_abs;
    t.flags = flags;
  }
  std::string file, file_abs;
  int32_t flags;
};

// Steps shared by the loaders: find the file, name the texture, apply the
// filters and ask the cache. Returns the texture to hand back at once (a cache
// hit, or Null when the file is missing) through `result`, else false with
// `entered` telling whether tex was appended to the cache just now.
bool PrepareLoad(std::string& file, int flags, const std::shared_ptr<TTexture>& tex, std::shared_ptr<TTexture>& result,
                 bool& entered) {
  entered = false;
  // FileFind may shorten file to its bare name, and that shortened name is what the texture
  // stores; a missing file changes nothing on tex.
  if (!TTexture::FileFind(file)) {
    result = nullptr;
    return true;
  }
  tex->file = file;
  tex->file_abs = TTexture::FileAbs(file);
  tex->flags = flags;
  // Filters run before the cache lookup so the lookup compares the final flags.
  tex->FilterFlags();
  const std::shared_ptr<TTexture> hit = tex->TexInList();
  // A hit equal to tex means a cached texture is being reloaded into itself, so it is uploaded
  // again without a second cache entry. For example, two LoadTexture("a.png") calls with the same
  // flags: the second call's fresh texture matches the first, which is returned.
  if (hit && hit != tex) {
    result = hit;
    return true;
  }
  if (!hit) {
    texture_cache_list.AddLast(tex);
    entered = true;
  }
  return false;
}

std::shared_ptr<TTexture> FailLoad(const std::shared_ptr<TTexture>& tex, const LoaderState& saved, bool entered,
                                   const std::string& message) {
  EngineDebugLog(message);
  // Only an entry this call made is removed, so a texture cached before the load stays cached.
  if (entered) RemoveFromCache(tex.get());
  saved.RestoreTo(*tex);
  return nullptr;
}

// The names a texture held before a new upload, deleted once the new ones are
// in place (a reload keeps drawing the old picture until then).
struct OldNames {
  std::shared_ptr<std::vector<uint32_t>> names;
  uint64_t generation = 0;
};

OldNames SwapInNewNames(TTexture& texture, int count) {
  // The old array is moved out with the generation of the context that made its names, and the
  // texture gets a fresh array of count zeros that the frames fill one by one.
  OldNames old{std::move(texture.gltex), texture.gl_generation};
  texture.gltex = std::make_shared<std::vector<uint32_t>>(static_cast<size_t>(count), 0u);
  texture.gl_generation = CurrentGLGeneration();
  return old;
}

void ReleaseOldNames(const OldNames& old) {
  // A use count of 1 means only old still holds the array; a texture sharing it (see gltex) still
  // draws with those names, so they are kept.
  if (old.names && old.names.use_count() == 1) FreeGLNames(GLNameKind::kTexture, *old.names, old.generation);
}

void UploadCube(TTexture& texture, const PixmapPtr& picture, int face_width, int face_height) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_CUBE_MAP, name);
  for (int i = 0; i < 6; ++i) {
    // Face i is the window at x = face_width * i, each resized to powers of two; width and height
    // end as those of the last face.
    const PixmapPtr face = TTexture::AdjustPixmap(picture->Window(face_width * i, 0, face_width, face_height));
    UploadLevel(kCubeFaces[i], 0, *face);
    texture.width = face->Width();
    texture.height = face->Height();
  }
  // Cube faces are uploaded at level 0 only.
  texture.no_mipmaps = 0;
  const OldNames old = SwapInNewNames(texture, 1);
  (*texture.gltex)[0] = name;
  ReleaseOldNames(old);
}

}  // namespace

TTexture::~TTexture() {
  // Names shared with another texture are left to whichever holder goes last; ReleaseNames also
  // skips a texture whose generation is 0.
  if (gltex && gltex.use_count() == 1) ReleaseNames();
}

void TTexture::ReleaseNames() {
  if (gltex && gl_generation != 0) FreeGLNames(GLNameKind::kTexture, *gltex, gl_generation);
}

int TTexture::FreeTexture() {
  RemoveFromCache(this);
  ReleaseNames();
  pixmap = nullptr;
  gltex = std::make_shared<std::vector<uint32_t>>();
  // Resetting the generation and emptying the array is what makes a second FreeTexture, and the
  // destructor afterwards, free nothing.
  gl_generation = 0;
  cube_pixmap = {};
  return 0;
}

void TTexture::UploadFrame(const PixmapPtr& frame_picture, int frame) {
  // The frame must index the array that SwapInNewNames sized beforehand.
  NeedIndex(frame, 0, static_cast<int>(gltex->size()) - 1, "UploadFrame");
  PixmapPtr level_picture = AdjustPixmap(frame_picture);
  width = level_picture->Width();
  height = level_picture->Height();
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  int level = 0;
  int w = width;
  int h = height;
  for (;;) {
    UploadLevel(GL_TEXTURE_2D, level, *level_picture);
    // Without flag 8 only level 0 is uploaded. With it, 256x64 goes 128x32, 64x16, 32x8, 16x4,
    // 8x2, 4x1, 2x1, 1x1, ending at level 8.
    if (!(flags & kTexMipmapped) || (w == 1 && h == 1)) break;
    // A side that has reached 1 stays 1 while the other keeps halving, as GL's mipmap chain
    // requires.
    if (w > 1) w /= 2;
    if (h > 1) h /= 2;
    // Each level is resampled from the one before (a 2x2 average).
    level_picture = level_picture->Halved();
    ++level;
  }
  // The last level index is stored, so 0 means level 0 alone.
  no_mipmaps = level;
  (*gltex)[static_cast<size_t>(frame)] = name;
  gl_generation = CurrentGLGeneration();
}

std::shared_ptr<TTexture> TTexture::CreateTexture(int w, int h, int flags_, int frames, std::shared_ptr<TTexture> tex) {
  if (flags_ & kTexCubeMap) return CreateCubeMapTexture(w, h, flags_, std::move(tex));
  if (w < 1 || h < 1 || frames < 1) {
    EngineError("CreateTexture", "size " + std::to_string(w) + "x" + std::to_string(h) + " with " +
                                     std::to_string(frames) + " frames is not valid");
  }
  if (!tex) {
    tex = std::make_shared<TTexture>();
    // A created texture enters the cache at once, with no lookup; a texture passed in is not added
    // again.
    texture_cache_list.AddLast(tex);
  }
  // Frames lie side by side in one pixmap: three 32x32 frames give a 96x32 pixmap, frame i being
  // the window at x = 32 * i.
  tex->pixmap = TPixmap::Create(w * frames, h);
  tex->flags = flags_;
  tex->no_frames = frames;
  const OldNames old = SwapInNewNames(*tex, frames);
  for (int i = 0; i < frames; ++i) tex->UploadFrame(tex->pixmap->Window(w * i, 0, w, h), i);
  ReleaseOldNames(old);
  return tex;
}

std::shared_ptr<TTexture> TTexture::LoadTexture(std::string file_name, int flags_, std::shared_ptr<TTexture> tex) {
  // A 0x0 frame size with first frame 0 and one frame means the whole picture is one frame.
  return LoadAnimTexture(std::move(file_name), flags_, 0, 0, 0, 1, std::move(tex));
}

std::shared_ptr<TTexture> TTexture::LoadAnimTexture(std::string file_name, int flags_, int frame_width,
                                                    int frame_height, int first_frame, int frame_count,
                                                    std::shared_ptr<TTexture> tex) {
  if (flags_ & kTexCubeMap) return LoadCubeMapTexture(std::move(file_name), flags_, std::move(tex));
  if (frame_width < 0 || frame_height < 0 || (frame_width == 0) != (frame_height == 0) || first_frame < 0 ||
      frame_count < 1) {
    EngineError("LoadAnimTexture", "frame size " + std::to_string(frame_width) + "x" + std::to_string(frame_height) +
                                       ", first frame " + std::to_string(first_frame) + " and " +
                                       std::to_string(frame_count) + " frames are not valid");
  }
  if (!tex) tex = std::make_shared<TTexture>();
  const LoaderState saved(*tex);
  std::shared_ptr<TTexture> result;
  bool entered = false;
  if (PrepareLoad(file_name, flags_, tex, result, entered)) return result;

  const PixmapPtr picture = LoadTexturePicture(tex->file, tex->flags);
  if (!picture) return FailLoad(tex, saved, entered, "ERROR: Cannot decode texture: " + tex->file);
  // Size 0 takes the whole picture as a single cell.
  if (frame_width == 0) {
    frame_width = picture->Width();
    frame_height = picture->Height();
  }
  const int64_t columns = picture->Width() / frame_width;
  const int64_t rows = picture->Height() / frame_height;
  // Cells are counted with truncation in 64 bits. A 256x128 picture with 64x64 frames has 4
  // columns and 2 rows, so 8 cells: first frame 5 with 3 frames fits, first frame 6 does not.
  // Frames larger than the picture give 0 cells and fail here, which also keeps columns nonzero
  // for the modulo below.
  if (columns * rows < static_cast<int64_t>(first_frame) + frame_count) {
    return FailLoad(tex, saved, entered, "ERROR: Texture frames do not fit the picture: " + tex->file);
  }

  const OldNames old = SwapInNewNames(*tex, frame_count);
  // The start cell in row-major order: frame 5 of 4 columns is column 1, row 1.
  int column = static_cast<int>(first_frame % columns);
  int row = static_cast<int>(first_frame / columns);
  for (int i = 0; i < frame_count; ++i) {
    tex->UploadFrame(picture->Window(frame_width * column, frame_height * row, frame_width, frame_height), i);
    if (++column == columns) {
      column = 0;
      ++row;
    }
  }
  ReleaseOldNames(old);
  // The whole decoded picture is kept, not just the frames cut from it.
  tex->pixmap = picture;
  tex->no_frames = frame_count;
  return tex;
}

std::shared_ptr<TTexture> TTexture::CreateCubeMapTexture(int w, int h, int flags_, std::shared_ptr<TTexture> tex) {
  if (w < 1 || h < 1) {
    EngineError("CreateCubeMapTexture", "size " + std::to_string(w) + "x" + std::to_string(h) + " is not valid");
  }
  if (!tex) {
    tex = std::make_shared<TTexture>();
    texture_cache_list.AddLast(tex);
  }
  // The six faces lie side by side, so the pixmap is six faces wide.
  tex->pixmap = TPixmap::Create(w * 6, h);
  tex->flags = flags_;
  tex->no_frames = 1;
  UploadCube(*tex, tex->pixmap, w, h);
  return tex;
}

std::shared_ptr<TTexture> TTexture::LoadCubeMapTexture(std::string file_name, int flags_,
                                                       std::shared_ptr<TTexture> tex) {
  if (!tex) tex = std::make_shared<TTexture>();
  const LoaderState saved(*tex);
  std::shared_ptr<TTexture> result;
  bool entered = false;
  if (PrepareLoad(file_name, flags_, tex, result, entered)) return result;
  const PixmapPtr picture = LoadTexturePicture(tex->file, tex->flags);
  if (!picture) return FailLoad(tex, saved, entered, "ERROR: Cannot decode texture: " + tex->file);
  // The picture holds six faces across at full height: 1536x256 gives 256-wide faces, and a
  // picture under 6 pixels wide gives 0 and fails.
  const int face_width = picture->Width() / 6;
  if (face_width < 1) return FailLoad(tex, saved, entered, "ERROR: Cube map picture too narrow: " + tex->file);
  UploadCube(*tex, picture, face_width, picture->Height());
  tex->pixmap = picture;
  tex->no_frames = 1;
  return tex;
}

int TTexture::TextureBlend(int blend_mode) {
  blend = blend_mode;
  return 0;
}

int TTexture::TextureCoords(int coord_set) {
  coords = coord_set;
  return 0;
}

int TTexture::ScaleTexture(float u, float v) {
  // Reciprocals are stored, so ScaleTexture(2, 2) keeps 0.5; these values also take part in the
  // cache match of TexInList.
  u_scale = 1.0f / u;
  v_scale = 1.0f / v;
  return 0;
}

int TTexture::PositionTexture(float u, float v) {
  // Offsets are stored negated.
  u_pos = -u;
  v_pos = -v;
  return 0;
}

int TTexture::RotateTexture(float degrees) {
  angle = degrees;
  return 0;
}

int TTexture::SetCubeFace(int face) {
  cube_face = face;
  return 0;
}

int TTexture::SetCubeMode(int mode) {
  cube_mode = mode;
  return 0;
}

std::shared_ptr<TTexture> TTexture::GetBrushTexture(const std::shared_ptr<TBrush>& brush, int index) {
  // The slot index is checked before the brush.
  NeedTextureSlot(index, "GetBrushTexture");
  return Need(brush, "GetBrushTexture").tex[static_cast<size_t>(index)];
}

int TTexture::MipmapWidth(int level) const {
  if (level < 0 || level > no_mipmaps) return 0;
  // A level outside 0..no_mipmaps gives 0; otherwise each level halves with a floor of 1: width
  // 256 at level 3 is 32, height 64 at level 7 is 1.
  return std::max(1, width >> level);
}

int TTexture::MipmapHeight(int level) const {
  if (level < 0 || level > no_mipmaps) return 0;
  return std::max(1, height >> level);
}

int TTexture::ClearTextureFilters() {
  texture_filter_list.Clear();
  return 0;
}

// Filters only affect textures loaded afterwards through FilterFlags; clearing them leaves flags
// already given.
int TTexture::TextureFilter(const std::string& text, int flags_) {
  auto filter = std::make_shared<TTextureFilter>();
  filter->text = text;
  filter->flags = flags_;
  texture_filter_list.AddLast(filter);
  return 0;
}

int TTexture::BackBufferToTex(int level, int frame) {
  GLenum target = GL_TEXTURE_2D;
  if (flags & kTexCubeMap) {
    // A face outside 0..5 copies nothing.
    if (cube_face < 0 || cube_face > 5) return 0;
    NeedIndex(0, 0, static_cast<int>(gltex->size()) - 1, "BackBufferToTex");
    glBindTexture(GL_TEXTURE_CUBE_MAP, (*gltex)[0]);
    target = kCopyFaces[cube_face];
  } else {
    NeedIndex(frame, 0, static_cast<int>(gltex->size()) - 1, "BackBufferToTex");
    glBindTexture(GL_TEXTURE_2D, (*gltex)[static_cast<size_t>(frame)]);
  }
  // GL window coordinates start at the bottom left, so this reads the top rows: on a 600-high
  // screen a 256-high texture starts at y 344.
  glCopyTexImage2D(target, level, GL_RGBA8, 0, graphics_height - height, width, height, 0);
  return 0;
}

int TTexture::FileFind(std::string& file_name) {
  if (Exists(file_name)) return 1;
  std::string bare = file_name;
  // Cuts at the last backslash, then at the last slash: "data\tex/a.png" becomes "tex/a.png", then
  // "a.png". The name stays shortened even when the bare file is missing too.
  for (const char separator : {'\\', '/'}) {
    const size_t at = bare.rfind(separator);
    if (at != std::string::npos) bare = bare.substr(at + 1);
  }
  file_name = bare;
  if (Exists(file_name)) return 1;
  EngineDebugLog("ERROR: Cannot find texture: " + file_name);
  return 0;
}

std::string TTexture::FileAbs(const std::string& file_name) {
  std::string absolute = file_name;
  if (file_name.find(':') == std::string::npos && (file_name.empty() || file_name[0] != '/')) {
    absolute = CurrentDir() + "/" + file_name;
  }
  // Backslashes are replaced only after the join, so "tex\a.png" in "/game" becomes
  // "/game/tex/a.png".
  std::replace(absolute.begin(), absolute.end(), '\\', '/');
  return absolute;
}

std::shared_ptr<TTexture> TTexture::TexInList() const {
  for (const auto& t : texture_cache_list) {
    // Matches on the found name, not the absolute one, with exact float equality; coords and the
    // cube settings are not compared. The first match in creation order wins.
    if (t && t->file == file && t->flags == flags && t->blend == blend && t->u_scale == u_scale &&
        t->v_scale == v_scale && t->u_pos == u_pos && t->v_pos == v_pos && t->angle == angle) {
      return t;
    }
  }
  return nullptr;
}

int TTexture::FilterFlags() {
  for (const auto& filter : texture_filter_list) {
    // Filters can only add flags, in list order; an empty text occurs in every name, so such a
    // filter applies to every load.
    if (filter && file.find(filter->text) != std::string::npos) flags |= filter->flags;
  }
  return 0;
}

PixmapPtr TTexture::AdjustPixmap(const PixmapPtr& picture) {
  const int w = Pow2Size(picture->Width());
  const int h = Pow2Size(picture->Height());
  if (w == picture->Width() && h == picture->Height()) return picture;
  // A 300x200 picture becomes 512x256.
  return picture->Resized(w, h);
}

int TTexture::Pow2Size(int n) {
  int size = 1;
  while (size < n && size < (1 << 30)) size <<= 1;
  return size;
}

PixmapPtr TTexture::ApplyAlpha(const PixmapPtr& picture) {
  PixmapPtr result = Need(picture, "ApplyAlpha").Copy();
  for (int y = 0; y < result->Height(); ++y) {
    uint8_t* p = result->PixelAt(0, y);
    for (int x = 0; x < result->Width(); ++x, p += 4) {
      // Pixels are four bytes with alpha last; the average truncates, so pure red (255, 0, 0) gets
      // alpha 85.
      p[3] = static_cast<uint8_t>((p[0] + p[1] + p[2]) / 3.0);
    }
  }
  result->SetHasAlpha(true);
  return result;
}
