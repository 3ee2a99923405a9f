// TModel: the reader of animated model files (".b3d"): a tree of nodes that are
// plain nodes, meshes or bones, with shared textures and brushes, vertex lists,
// triangle lists grouped by brush, and per-bone vertex weights and key frames.
#pragma once

#include <memory>
#include <optional>
#include <string>

class TEntity;
class TMesh;
class TStream;
class TSurface;

class TModel {
 public:
  TModel() = delete;

  // Loads the file into a hierarchy of meshes and bones whose root is attached
  // to parent; returns the root when it is a mesh, else Null (also when the
  // file cannot be used, see ReadB3D).
  static std::shared_ptr<TMesh> LoadAnimB3D(const std::string& file, const std::shared_ptr<TEntity>& parent = nullptr);
  // LoadAnimB3D, telling an unusable file apart: a missing file, a file of
  // another kind, a newer version or a damaged file gives no value, leaves the
  // world as it was and sends its reason ("File not found", "Invalid b3d file
  // version", "Invalid b3d file") to the engine's debug log.
  static std::optional<std::shared_ptr<TMesh>> ReadB3D(const std::string& file,
                                                       const std::shared_ptr<TEntity>& parent = nullptr);
  // Cuts a loaded surface's vertex arrays to the span vmin..vmax its triangles
  // use and renumbers the triangles from 0. Nothing for a surface without
  // triangles. Returns 0.
  static int TrimVerts(TSurface& surface);
  // A run of bytes ended by a 0 byte (consumed, not part of the text); each
  // byte becomes one character. A stream that ends first is a damaged file.
  static std::string b3dReadString(TStream& stream);
  // The next four bytes as text, without consuming them (fewer near the end).
  static std::string ReadTag(TStream& stream);
  // 1 for one of the nine chunk tags the reader knows, else 0.
  static int NewTag(const std::string& tag);
};
