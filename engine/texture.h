// TTexture: an OpenGL texture with its frames and the drawing settings a brush
// layer applies. Declared here with what brushes and entities read; loading,
// uploading and the texture cache extend it.
//
// Textures are made, uploaded and freed on the thread that owns the GL context.
// Loading a file that is already in the cache with the same settings returns
// the cached texture; texture filters add flags by file name.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/pictures/pixmap.h"

class TBrush;

// Texture flags.
enum TextureFlags : int32_t {
  kTexColour = 1,
  kTexAlpha = 2,
  kTexMasked = 4,
  kTexMipmapped = 8,
  kTexClampU = 16,
  kTexClampV = 32,
  kTexSphereMap = 64,
  kTexCubeMap = 128,
};

class TTexture {
 public:
  virtual ~TTexture();

  std::string file;  // the file name as found by FileFind
  int32_t flags = 0;
  // Texture blend mode in mesh drawing: 0 or 1 replace, 2 modulate, 3 add, 4 dot3, 5 modulate x2.
  int32_t blend = 2;
  // Which texture-coordinate set of a surface to use (0 or 1).
  int32_t coords = 0;
  float u_scale = 1.0f, v_scale = 1.0f;
  float u_pos = 0.0f, v_pos = 0.0f;
  float angle = 0.0f;
  std::string file_abs;           // absolute name with forward slashes
  int32_t width = 0, height = 0;  // size of the uploaded frame (powers of two)
  PixmapPtr pixmap;               // the whole picture after conversion
  // OpenGL names, one per frame (a cube map uses element 0). Shared: two textures
  // draw alike only when they hold the very same array.
  std::shared_ptr<std::vector<uint32_t>> gltex = std::make_shared<std::vector<uint32_t>>(1, 0u);
  std::array<PixmapPtr, 7> cube_pixmap{};
  int32_t no_frames = 1;
  int32_t no_mipmaps = 0;  // last mipmap level uploaded
  int32_t cube_face = 0;   // face BackBufferToTex copies into
  int32_t cube_mode = 1;   // 1 reflection, 2 normal
  // The GL context (platform/display/gl_name_queue.h) that the names in gltex belong to.
  uint64_t gl_generation = 0;
  // The filtering and wrapping mesh drawing last gave one of this texture's GL
  // names, so it sets them again only when they change (mesh_draw.cpp).
  struct SamplerSettings {
    std::weak_ptr<std::vector<uint32_t>> names;  // the gltex array the name was read from
    uint32_t name = 0;
    int32_t key = -1;
    uint64_t generation = 0;
  };
  mutable SamplerSettings sampler_settings;

  // --- freeing ------------------------------------------------------------------
  // Leaves the cache and deletes the GL names; the texture must not be drawn
  // again. Freeing twice is harmless.
  virtual int FreeTexture();

  // --- creation and loading (tex: an existing texture to fill, or Null) ---------
  static std::shared_ptr<TTexture> CreateTexture(int width, int height, int flags = 9, int frames = 1,
                                                 std::shared_ptr<TTexture> tex = nullptr);
  static std::shared_ptr<TTexture> LoadTexture(std::string file, int flags = 9,
                                               std::shared_ptr<TTexture> tex = nullptr);
  // Frames cut row by row from a grid of frame_width x frame_height cells.
  // Negative sizes, only one size 0, a negative first frame or fewer than one
  // frame are a program error; a picture that cannot hold the frames gives Null.
  static std::shared_ptr<TTexture> LoadAnimTexture(std::string file, int flags, int frame_width, int frame_height,
                                                   int first_frame, int frame_count,
                                                   std::shared_ptr<TTexture> tex = nullptr);
  static std::shared_ptr<TTexture> CreateCubeMapTexture(int width, int height, int flags,
                                                        std::shared_ptr<TTexture> tex = nullptr);
  static std::shared_ptr<TTexture> LoadCubeMapTexture(std::string file, int flags,
                                                      std::shared_ptr<TTexture> tex = nullptr);

  // --- settings -------------------------------------------------------------------
  virtual int TextureBlend(int blend_mode);
  virtual int TextureCoords(int coord_set);
  virtual int ScaleTexture(float u, float v);
  virtual int PositionTexture(float u, float v);
  virtual int RotateTexture(float degrees);
  virtual int SetCubeFace(int face);
  virtual int SetCubeMode(int mode);

  // --- queries --------------------------------------------------------------------
  virtual int TextureWidth() const { return width; }
  virtual int TextureHeight() const { return height; }
  virtual std::string TextureName() const { return file_abs; }
  static std::shared_ptr<TTexture> GetBrushTexture(const std::shared_ptr<TBrush>& brush, int index = 0);
  virtual int CountMipmaps() const { return no_mipmaps; }
  virtual int MipmapWidth(int level) const;
  virtual int MipmapHeight(int level) const;

  // --- filters ----------------------------------------------------------------------
  static int ClearTextureFilters();
  static int TextureFilter(const std::string& text, int flags);

  // Copies the top-left width x height pixels of the back buffer into a level
  // of a frame (or of the cube face cube_face).
  virtual int BackBufferToTex(int level = 0, int frame = 0);

  // --- helpers ----------------------------------------------------------------------
  // 1 when the file exists, possibly after shortening the name to its bare file
  // name in the current folder; 0 (with a debug message) otherwise.
  static int FileFind(std::string& file_name);
  // The absolute name: names with a ":" (drives, "incbin::") or a leading "/"
  // stay as they are, others are joined to the current folder; backslashes
  // become "/".
  static std::string FileAbs(const std::string& file_name);
  // The cached texture with the same file and settings, or Null.
  virtual std::shared_ptr<TTexture> TexInList() const;
  // ORs in the flags of every filter whose text occurs in file.
  virtual int FilterFlags();
  // The picture resized to powers of two, or the picture itself when it has them.
  static PixmapPtr AdjustPixmap(const PixmapPtr& pixmap);
  static int Pow2Size(int n);
  // A copy whose alpha is the average of red, green and blue.
  static PixmapPtr ApplyAlpha(const PixmapPtr& pixmap);

  // Uploads one frame picture (a window onto pixmap) into gltex[frame]:
  // resized to powers of two, with mipmaps built on the CPU under flag 8.
  // Sets width, height and no_mipmaps. Main thread only.
  void UploadFrame(const PixmapPtr& frame_picture, int frame);

 protected:
  // Deletes the GL names held in gltex (now, or queued off the main thread).
  void ReleaseNames();
};
