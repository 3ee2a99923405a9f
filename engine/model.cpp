// TModel: reads a ".b3d" model chunk by chunk into meshes and bones. Model files
// come from outside: every read is checked, every id and vertex number is
// checked against what it indexes, and a damaged file is refused ("Invalid b3d
// file") with whatever it had made taken out of the world again.
#include "engine/model.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/animation_keys.h"
#include "engine/bone.h"
#include "engine/brush.h"
#include "engine/debug_log.h"
#include "engine/engine_error.h"
#include "engine/mesh.h"
#include "engine/quaternion.h"
#include "engine/surface.h"
#include "engine/texture.h"
#include "engine/world.h"
#include "platform/stream.h"

namespace {

constexpr int kMaxLevels = 100;         // depth of nested nodes
constexpr int kMaxIndex = 65535;        // a trimmed surface is indexed in 16 bits
constexpr int kTexCoordSet1 = 0x10000;  // texture flag: use texture-coordinate set 1
// A surface keeps the span of the vertex list its triangles use, however few
// they are, and each animation chunk copies the mesh's surfaces again: a few
// bytes of file can ask for megabytes. One load's surfaces and animation
// surfaces may hold this many vertices in all (as rest surfaces, about 115 MB).
constexpr int64_t kMaxVertexSlots = int64_t{1} << 21;
constexpr double kDegreesPerRadian = 57.29577951308232;

// Thrown where the reader finds the file unusable; caught by ReadB3D, which
// undoes the load.
struct UnusableModel {
  const char* message;
};

[[noreturn]] void Damaged() { throw UnusableModel{"Invalid b3d file"}; }

int32_t ReadInt(TStream& s) {
  int32_t v = 0;
  if (!s.TryReadInt(v)) Damaged();
  return v;
}

float ReadFloat(TStream& s) {
  float v = 0.0f;
  if (!s.TryReadFloat(v)) Damaged();
  return v;
}

// Texture names resolve against the model's folder; a name that would leave
// it (absolute, or with a ".." part) is reduced to its last part.
std::string TextureNameInFolder(const std::string& file) {
  const size_t last = file.find_last_of("/\\");
  if (last == std::string::npos) return file;
  bool leaves = file[0] == '/' || file[0] == '\\';
  size_t start = 0;
  while (!leaves && start <= file.size()) {
    size_t end = file.find_first_of("/\\", start);
    if (end == std::string::npos) end = file.size();
    leaves = file.compare(start, end - start, "..") == 0;
    start = end + 1;
  }
  return leaves ? file.substr(last + 1) : file;
}

// Makes the model's folder current for the load, so texture names in the file
// resolve against it, and makes the old folder current again on the way out.
class ScopedModelFolder {
 public:
  explicit ScopedModelFolder(const std::string& file) {
    const size_t last = file.find_last_of("/\\");
    if (last == std::string::npos || last == 0) return;
    std::error_code ec;
    saved_ = std::filesystem::current_path(ec);
    if (ec) return;
    std::filesystem::current_path(file.substr(0, last), ec);
    changed_ = !ec;
  }
  ~ScopedModelFolder() {
    std::error_code ec;
    if (changed_) std::filesystem::current_path(saved_, ec);
  }
  ScopedModelFolder(const ScopedModelFolder&) = delete;
  ScopedModelFolder& operator=(const ScopedModelFolder&) = delete;

 private:
  std::filesystem::path saved_;
  bool changed_ = false;
};

// Sets to's vertex arrays to from's vertices to.vmin..to.vmax (zeros where
// from has none) and renumbers to's triangles from the span's start in 16-bit
// arithmetic, as they were stored in 16 bits. from and to may be one surface.
void KeepSpan(const TSurface& from, TSurface& to) {
  const auto lo = static_cast<size_t>(to.vmin);
  const auto hi = static_cast<size_t>(to.vmax);
  const auto cut = [lo, hi](const std::vector<float>& src, std::vector<float>& dst, size_t per_vertex) {
    const size_t first = std::min(lo * per_vertex, src.size());
    const size_t end = std::min((hi + 1) * per_vertex, src.size());
    std::vector<float> kept(src.begin() + static_cast<std::ptrdiff_t>(first),
                            src.begin() + static_cast<std::ptrdiff_t>(end));
    kept.resize((hi - lo + 1) * per_vertex, 0.0f);
    dst = std::move(kept);
  };
  cut(from.vert_coords, to.vert_coords, 3);
  cut(from.vert_norm, to.vert_norm, 3);
  cut(from.vert_col, to.vert_col, 4);
  cut(from.vert_tex_coords0, to.vert_tex_coords0, 2);
  cut(from.vert_tex_coords1, to.vert_tex_coords1, 2);
  const auto lo16 = static_cast<uint16_t>(lo);
  for (size_t i = 0; i < static_cast<size_t>(to.no_tris) * 3 && i < to.tris.size(); ++i) {
    to.tris[i] = static_cast<uint16_t>(to.tris[i] - lo16);
  }
  to.no_verts = static_cast<int32_t>(hi - lo + 1);
  to.vert_array_size = to.no_verts;
  to.reset_vbo = -1;
}

// The values of the last node header, waiting for the node's mesh or bone.
struct NodeValues {
  std::string name;
  float px = 0.0f, py = 0.0f, pz = 0.0f;  // pz stored (negated)
  float sx = 0.0f, sy = 0.0f, sz = 0.0f;
  float qw = 0.0f, qx = 0.0f, qy = 0.0f, qz = 0.0f;  // as read
  float rx = 0.0f, ry = 0.0f, rz = 0.0f;

  // Gives the entity this node's name, position, scale, angles and rotation.
  void PlaceEntity(TEntity& e) const {
    e.name = name;
    e.px = px;
    e.py = py;
    e.pz = pz;
    e.sx = sx;
    e.sy = sy;
    e.sz = sz;
    e.rx = rx;
    e.ry = ry;
    e.rz = rz;
    e.qw = qw;
    e.qx = qx;
    e.qy = qy;
    e.qz = qz;
  }
};

// Vertex values an entry does not carry keep those of the previous vertex.
struct VertexCarry {
  float nx = 0.0f, ny = 0.0f, nz = 0.0f;
  float red = 0.0f, green = 0.0f, blue = 0.0f, alpha = 0.0f;
  float u = 0.0f, v = 0.0f, w = 0.0f;
};

// Puts (bone, w) into the vertex's four slots, kept in descending weight
// order; an equal weight goes behind the one already there, the smallest drops.
void InsertWeight(TSurface& a, size_t i, int32_t bone, float w) {
  std::array<int32_t*, 4> no{&a.vert_bone1_no[i], &a.vert_bone2_no[i], &a.vert_bone3_no[i], &a.vert_bone4_no[i]};
  std::array<float*, 4> weight{&a.vert_weight1[i], &a.vert_weight2[i], &a.vert_weight3[i], &a.vert_weight4[i]};
  size_t slot = 0;
  while (slot < 4 && !(w > *weight[slot])) ++slot;
  if (slot == 4) return;
  for (size_t k = 3; k > slot; --k) {
    *no[k] = *no[k - 1];
    *weight[k] = *weight[k - 1];
  }
  *no[slot] = bone;
  *weight[slot] = w;
}

// An animation surface for a rest surface: its positions to deform and empty
// bone slots. The other arrays are zeros of the same length, so a buffer upload
// of the surface never reads past them.
std::shared_ptr<TSurface> NewAnimSurface(const TSurface& rest) {
  auto a = std::make_shared<TSurface>();
  a->no_verts = rest.no_verts;
  a->vert_coords = rest.vert_coords;
  const size_t n = a->vert_coords.size() / 3;
  a->vert_array_size = static_cast<int32_t>(n);
  a->vert_tex_coords0.assign(n * 2, 0.0f);
  a->vert_tex_coords1.assign(n * 2, 0.0f);
  a->vert_norm.assign(n * 3, 0.0f);
  a->vert_col.assign(n * 4, 0.0f);
  const size_t slots = static_cast<size_t>(std::max(rest.no_verts, 0)) + 1;
  for (auto* b : {&a->vert_bone1_no, &a->vert_bone2_no, &a->vert_bone3_no, &a->vert_bone4_no}) b->assign(slots, 0);
  for (auto* w : {&a->vert_weight1, &a->vert_weight2, &a->vert_weight3, &a->vert_weight4}) w->assign(slots, 0.0f);
  a->vmin = rest.vmin;
  a->vmax = rest.vmax;
  return a;
}

// The reader state of one load.
class B3DReader {
 public:
  B3DReader(TStream& stream, std::shared_ptr<TEntity> parent_arg) : s_(stream), parent_arg_(std::move(parent_arg)) {}

  // Takes every entity this load made out of the world again, children first.
  void FreeMade() {
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) (*it)->FreeEntity();
  }

  // Reads every chunk after the header; returns the root entity (or Null).
  std::shared_ptr<TEntity> ReadChunks() {
    do {
      const std::string t = TModel::ReadTag(s_);
      if (TModel::NewTag(t) == 1) {
        BeginChunk(t);
      } else {
        tag_.clear();
        int8_t skipped = 0;
        if (!s_.TryReadByte(skipped)) Damaged();
      }
      Handle();
    } while (!s_.Eof());
    return root_;
  }

 private:
  // True while the next bytes are an entry of the current chunk.
  bool AtEntry() { return !s_.Eof() && TModel::NewTag(TModel::ReadTag(s_)) == 0; }
  bool NextTagIs(const char* tag) { return TModel::ReadTag(s_) == tag; }

  void BeginChunk(const std::string& t) {
    prev_tag_ = tag_;
    tag_ = t;
    char header[4];
    if (!s_.TryReadBytes(header, 4)) Damaged();
    const int32_t length = ReadInt(s_);
    const int old_level = level_;
    if (t == "NODE") {
      level_ += 1;
      // Close every open node that ended before this header.
      while (level_ > 0 && s_.Pos() - stack_[static_cast<size_t>(level_ - 1)] >= 8) level_ -= 1;
      if (level_ >= kMaxLevels) Damaged();
      stack_[static_cast<size_t>(level_)] = s_.Pos() + length;
    }
    if (level_ > old_level) {
      parent_ = level_ > 0 ? last_entity_ : nullptr;
    } else if (level_ < old_level) {
      parent_ = ParentAtLevel();
    }
  }

  // The entity new entities attach to after nodes closed: the last child of
  // the last child ... of the root, level - 1 steps down.
  std::shared_ptr<TEntity> ParentAtLevel() const {
    if (level_ <= 0) return nullptr;
    std::shared_ptr<TEntity> e = root_;
    for (int i = 1; i < level_ && e; ++i) {
      auto child = e->GetChild(e->CountChildren());
      if (!child) break;
      e = child;
    }
    return e;
  }

  void Handle() {
    if (tag_ == "TEXS") return ReadTextures();
    if (tag_ == "BRUS") return ReadBrushes();
    if (tag_ == "NODE") return ReadNode();
    if (tag_ == "MESH") return ReadMesh();
    if (tag_ == "VRTS") return ReadVertices();
    if (tag_ == "TRIS") return ReadTriangles();
    if (tag_ == "ANIM") return ReadAnim();
    if (tag_ == "BONE") return ReadBone();
    if (tag_ == "KEYS") return ReadKeys();
  }

  void ReadTextures() {
    while (AtEntry()) {
      const std::string file = TModel::b3dReadString(s_);
      int32_t flags = ReadInt(s_);
      const int32_t blend = ReadInt(s_);
      const float u_pos = ReadFloat(s_), v_pos = ReadFloat(s_);
      const float u_scale = ReadFloat(s_), v_scale = ReadFloat(s_);
      const float rotation = ReadFloat(s_);
      auto templ = std::make_shared<TTexture>();
      templ->coords = 0;
      if (flags & kTexCoordSet1) {
        flags &= ~kTexCoordSet1;
        templ->coords = 1;
      }
      templ->blend = blend;
      templ->u_pos = u_pos;
      templ->v_pos = v_pos;
      templ->u_scale = u_scale;
      templ->v_scale = v_scale;
      templ->angle = static_cast<float>(rotation * kDegreesPerRadian);
      textures_.push_back(TTexture::LoadTexture(TextureNameInFolder(file), flags, templ));
    }
  }

  std::shared_ptr<TTexture> TextureAt(int32_t id) const {
    if (id < 0) return nullptr;
    if (static_cast<size_t>(id) >= textures_.size()) Damaged();
    return textures_[static_cast<size_t>(id)];
  }

  const std::shared_ptr<TBrush>& BrushAt(int32_t id) const {
    if (id < 0 || static_cast<size_t>(id) >= brushes_.size()) Damaged();
    return brushes_[static_cast<size_t>(id)];
  }

  void ReadBrushes() {
    const int32_t n = ReadInt(s_);
    if (n < 0) Damaged();
    while (AtEntry()) {
      auto brush = TBrush::CreateBrush(255.0f, 255.0f, 255.0f);
      // Layers beyond the engine's eight are read and left out.
      brush->no_texs = std::min(n, kTextureSlots);
      brush->name = TModel::b3dReadString(s_);
      brush->red = ReadFloat(s_);
      brush->green = ReadFloat(s_);
      brush->blue = ReadFloat(s_);
      brush->alpha = ReadFloat(s_);
      brush->shine = ReadFloat(s_);
      brush->blend = ReadInt(s_);
      brush->fx = ReadInt(s_);
      if (int64_t{n} * 4 > s_.Remaining()) Damaged();
      for (int32_t i = 0; i < n; ++i) {
        const auto texture = TextureAt(ReadInt(s_));
        if (i < kTextureSlots) brush->tex[static_cast<size_t>(i)] = texture;
      }
      brushes_.push_back(brush);
    }
  }

  void ReadNode() {
    // Keys that follow belong to this node, and only a bone's keys are kept.
    bone_ = nullptr;
    node_.name = TModel::b3dReadString(s_);
    node_.px = ReadFloat(s_);
    node_.py = ReadFloat(s_);
    node_.pz = -ReadFloat(s_);
    node_.sx = ReadFloat(s_);
    node_.sy = ReadFloat(s_);
    node_.sz = ReadFloat(s_);
    node_.qw = ReadFloat(s_);
    node_.qx = ReadFloat(s_);
    node_.qy = ReadFloat(s_);
    node_.qz = ReadFloat(s_);
    // The angles come from the rotation the node's matrix is built from (w and
    // z negated), so a setter that rebuilds the matrix from them keeps it.
    float pitch = 0.0f, yaw = 0.0f, roll = 0.0f;
    TQuaternion::QuatToEuler(-node_.qw, node_.qx, node_.qy, -node_.qz, pitch, yaw, roll);
    node_.rx = -pitch;
    node_.ry = yaw;
    node_.rz = roll;
    // A node with no body of its own becomes an empty mesh.
    const std::string next = TModel::ReadTag(s_);
    if (next == "NODE" || next == "ANIM") CreateMeshEntity();
  }

  // Every entity after the root must hang below it, at most kMaxLevels deep:
  // one the returned root cannot reach would stay in the world for good, and
  // the tree's walks (freeing, searching, updating) recurse along its depth.
  // Nodes that make no entity hand their children to the entity made last, so
  // the depth is not bounded by the file's nesting alone.
  void NeedPlaceBelowRoot() const {
    if (level_ <= 0 || !parent_) Damaged();
    int depth = 1;
    for (const TEntity* e = parent_.get(); e != root_.get(); e = e->parent) {
      if (e == nullptr || ++depth >= kMaxLevels) Damaged();
    }
  }

  std::shared_ptr<TMesh> CreateMeshEntity() {
    if (root_) NeedPlaceBelowRoot();
    auto m = std::make_shared<TMesh>();
    m->class_name = "Mesh";
    node_.PlaceEntity(*m);
    m->EntityListAdd(entity_list);
    made_.push_back(m);
    last_entity_ = m;
    if (!root_) root_ = m;
    if (m == root_) {
      m->AddParent(parent_arg_);
    } else if (level_ > 0) {
      m->AddParent(parent_);
    }
    TMatrix local;
    TQuaternion::QuatToMat(-node_.qw, node_.qx, node_.qy, -node_.qz, local);
    local.grid[3][0] = node_.px;
    local.grid[3][1] = node_.py;
    local.grid[3][2] = node_.pz;
    local.Scale(node_.sx, node_.sy, node_.sz);
    if (m->parent != nullptr) {
      TMatrix global = m->parent->mat.Copy();
      global.Multiply(local);
      local = global;
    }
    m->mat = local;
    return m;
  }

  void ReadMesh() {
    master_brush_ = ReadInt(s_);
    mesh_ = CreateMeshEntity();
    smoothed_surfaces_ = 0;
  }

  void ReadVertices() {
    store_ = std::make_shared<TSurface>();
    store_flags_ = ReadInt(s_);
    const int32_t sets = ReadInt(s_);
    const int32_t size = ReadInt(s_);
    // With no components to read, only the two sets the surfaces keep matter.
    const int32_t set_runs = size > 0 ? sets : std::min(sets, 2);
    while (AtEntry()) {
      const float x = ReadFloat(s_), y = ReadFloat(s_), z = ReadFloat(s_);
      if (store_flags_ & 1) {
        carry_.nx = ReadFloat(s_);
        carry_.ny = ReadFloat(s_);
        carry_.nz = ReadFloat(s_);
      }
      if (store_flags_ & 2) {
        carry_.red = ReadFloat(s_) * 255.0f;
        carry_.green = ReadFloat(s_) * 255.0f;
        carry_.blue = ReadFloat(s_) * 255.0f;
        carry_.alpha = ReadFloat(s_);
      }
      const int k = store_->AddVertex(x, y, z, 0.0f, 0.0f, 0.0f);
      store_->VertexColor(k, carry_.red, carry_.green, carry_.blue, carry_.alpha);
      store_->VertexNormal(k, carry_.nx, carry_.ny, carry_.nz);
      for (int32_t set = 0; set < set_runs; ++set) {
        for (int32_t j = 1; j <= size; ++j) {
          const float value = ReadFloat(s_);  // components past the third are dropped
          if (j == 1) carry_.u = value;
          if (j == 2) carry_.v = value;
          if (j == 3) carry_.w = value;
        }
        if (set <= 1) store_->VertexTexCoords(k, carry_.u, carry_.v, carry_.w, set);
      }
    }
  }

  // A new surface of the current mesh for a run of triangles. Its vertices
  // come from the store when the run ends, so that a run copies only the span
  // it keeps, not the whole list.
  void OpenSurface() {
    surface_ = mesh_->CreateSurface(nullptr);
    surface_open_ = true;
  }

  // Gives the surface of a finished run of triangles its vertices, once: the
  // span of the store its triangles use, or the whole store when it has none.
  void CloseSurface() {
    if (!surface_open_) return;
    surface_open_ = false;
    TSurface& surf = *surface_;
    if (surf.no_tris > 0) {
      if (surf.vmax - surf.vmin > kMaxIndex) Damaged();
      NeedVertexSlots(surf.vmax - surf.vmin + 1);
      KeepSpan(*store_, surf);
      return;
    }
    NeedVertexSlots(store_->no_verts);
    surf.vert_coords = store_->vert_coords;
    surf.vert_col = store_->vert_col;
    surf.vert_norm = store_->vert_norm;
    surf.vert_tex_coords0 = store_->vert_tex_coords0;
    surf.vert_tex_coords1 = store_->vert_tex_coords1;
    surf.no_verts = store_->no_verts;
    surf.vert_array_size = store_->vert_array_size;
  }

  void NeedVertexSlots(int64_t n) {
    vertex_slots_ += n;
    if (vertex_slots_ > kMaxVertexSlots) Damaged();
  }

  void ReadTriangles() {
    const int32_t brush_id = ReadInt(s_);
    if (!mesh_ || !store_) Damaged();
    const bool continues = prev_tag_ == "TRIS" && brush_id == tris_brush_ && surface_open_;
    tris_brush_ = brush_id;
    if (!continues) {
      CloseSurface();
      OpenSurface();
    }
    TSurface& surf = *surface_;
    while (AtEntry()) {
      const int32_t v[3] = {ReadInt(s_), ReadInt(s_), ReadInt(s_)};
      for (const int32_t i : v) {
        if (i < 0 || i >= store_->no_verts) Damaged();
        surf.vmin = std::min(surf.vmin, i);
        surf.vmax = std::max(surf.vmax, i);
      }
      // Stored in 16 bits; the trim renumbers them from the span's start.
      surf.AddTriangle(v[0] & kMaxIndex, v[1] & kMaxIndex, v[2] & kMaxIndex);
    }
    if (master_brush_ != -1) mesh_->PaintEntity(BrushAt(master_brush_));
    if (brush_id != -1) surf.PaintSurface(BrushAt(brush_id));
    if (!NextTagIs("TRIS")) {
      // Closed first: the surface then holds the vertices its triangles index.
      CloseSurface();
      if (!(store_flags_ & 1)) SmoothMeshNormals();
    }
  }

  // What smoothing the whole mesh after each run without normals comes to:
  // a surface's smooth normals depend on its geometry alone, which no longer
  // changes once its run has ended, so only the surfaces added since the last
  // smoothing need it. Keeps a file of many short runs linear.
  void SmoothMeshNormals() {
    mesh_->UpdateNormalsFrom(smoothed_surfaces_);
    smoothed_surfaces_ = mesh_->surf_list->size();
  }

  void ReadAnim() {
    ReadInt(s_);  // flags, not used
    const int32_t frames = ReadInt(s_);
    ReadFloat(s_);  // frame rate, not used
    if (frames < 0) Damaged();
    anim_frames_ = frames;
    if (!mesh_) return;
    mesh_->anim = 1;
    mesh_->anim_seqs_first[0] = 0;
    mesh_->anim_seqs_last[0] = frames;
    for (const auto& surf : *mesh_->surf_list) {
      if (!surf) continue;
      NeedVertexSlots(surf->no_verts);
      mesh_->anim_surf_list.push_back(NewAnimSurface(*surf));
    }
  }

  // A bone before any mesh (a file that holds only a skeleton) has no vertices
  // to weigh and joins no mesh's bones.
  void ReadBone() {
    if (root_) NeedPlaceBelowRoot();
    bone_count_ += 1;
    bone_ = std::make_shared<TBone>();
    made_.push_back(bone_);
    bone_registered_ = false;
    while (AtEntry()) {
      const int32_t id = ReadInt(s_);
      const float w = ReadFloat(s_);
      if (!mesh_) continue;
      for (const auto& a : mesh_->anim_surf_list) {
        if (!a || id < a->vmin || id > a->vmax) continue;
        const auto i = static_cast<size_t>(id - a->vmin);
        if (i < a->vert_weight1.size()) InsertWeight(*a, i, bone_count_, w);
      }
    }
    TBone& b = *bone_;
    b.class_name = "Bone";
    node_.PlaceEntity(b);
    // The rest pose is where the file puts the bone.
    b.n_px = b.px;
    b.n_py = b.py;
    b.n_pz = b.pz;
    b.n_sx = b.sx;
    b.n_sy = b.sy;
    b.n_sz = b.sz;
    b.n_rx = b.rx;
    b.n_ry = b.ry;
    b.n_rz = b.rz;
    b.n_qw = b.qw;
    b.n_qx = b.qx;
    b.n_qy = b.qy;
    b.n_qz = b.qz;
    b.HoldRestPose();
    key_slots_ += int64_t{anim_frames_} + 1;
    if (key_slots_ > kMaxModelKeySlots) Damaged();
    b.keys = std::make_shared<TAnimationKeys>();
    b.keys->Resize(anim_frames_);
    if (!root_) root_ = bone_;
    if (level_ > 0) b.AddParent(parent_);
    // The rest matrix is relative to the mesh, through the bone ancestors.
    TMatrix rest;
    const TBone::Rotation q = b.RestRotation();
    TQuaternion::QuatToMat(q.w, q.x, q.y, q.z, rest);
    rest.grid[3][0] = b.n_px;
    rest.grid[3][1] = b.n_py;
    rest.grid[3][2] = b.n_pz;
    if (const auto* parent_bone = dynamic_cast<const TBone*>(b.parent)) {
      TMatrix m = parent_bone->mat.Copy();
      m.Multiply(rest);
      rest = m;
    }
    b.mat = rest;
    b.inv_mat = rest.Inverse();
    if (!NextTagIs("KEYS")) RegisterBone();
  }

  // Enters the current bone in the world and in its mesh's bones, once: keys
  // read later for another node still go to this bone but do not enter it again.
  void RegisterBone() {
    if (bone_registered_) return;
    bone_registered_ = true;
    bone_->EntityListAdd(entity_list);
    last_entity_ = bone_;
    if (!mesh_) return;
    auto& bones = mesh_->bones;
    if (bones.size() < static_cast<size_t>(bone_count_)) bones.resize(static_cast<size_t>(bone_count_));
    bones[static_cast<size_t>(bone_count_ - 1)] = bone_;
    mesh_->no_bones = static_cast<int32_t>(bones.size());
  }

  void ReadKeys() {
    const int32_t flags = ReadInt(s_);
    while (AtEntry()) {
      const int32_t frame = ReadInt(s_);
      float p[3] = {}, sc[3] = {}, q[4] = {};
      if (flags & TAnimationKeys::kPosition) {
        p[0] = ReadFloat(s_);
        p[1] = ReadFloat(s_);
        p[2] = -ReadFloat(s_);
      }
      if (flags & TAnimationKeys::kScale) {
        for (float& c : sc) c = ReadFloat(s_);
      }
      if (flags & TAnimationKeys::kRotation) {
        for (float& c : q) c = ReadFloat(s_);
        q[0] = -q[0];
        q[3] = -q[3];
      }
      if (bone_) StoreKey(*bone_->keys, frame, flags, p, sc, q);
    }
    if (bone_ && !NextTagIs("KEYS")) RegisterBone();
  }

  // A key outside the bone's frames is dropped. Flags of several chunks for one
  // frame are combined (a second position key must not read as a scale key).
  static void StoreKey(TAnimationKeys& k, int32_t frame, int32_t flags, const float p[3], const float sc[3],
                       const float q[4]) {
    if (frame < 0 || frame > k.frames) return;
    const auto i = static_cast<size_t>(frame);
    k.flags[i] |= flags & (TAnimationKeys::kPosition | TAnimationKeys::kScale | TAnimationKeys::kRotation);
    if (flags & TAnimationKeys::kPosition) {
      k.px[i] = p[0];
      k.py[i] = p[1];
      k.pz[i] = p[2];
    }
    if (flags & TAnimationKeys::kScale) {
      k.sx[i] = sc[0];
      k.sy[i] = sc[1];
      k.sz[i] = sc[2];
    }
    if (flags & TAnimationKeys::kRotation) {
      k.qw[i] = q[0];
      k.qx[i] = q[1];
      k.qy[i] = q[2];
      k.qz[i] = q[3];
    }
  }

  TStream& s_;
  const std::shared_ptr<TEntity> parent_arg_;
  std::vector<std::shared_ptr<TTexture>> textures_;
  std::vector<std::shared_ptr<TBrush>> brushes_;
  std::array<int64_t, kMaxLevels> stack_{};
  int level_ = -1;
  std::shared_ptr<TEntity> root_, last_entity_, parent_;
  NodeValues node_;
  std::shared_ptr<TMesh> mesh_;
  size_t smoothed_surfaces_ = 0;  // surfaces of mesh_ whose normals were smoothed
  int32_t master_brush_ = 0;
  std::shared_ptr<TSurface> surface_;
  bool surface_open_ = false;
  int32_t tris_brush_ = 0;
  std::shared_ptr<TSurface> store_;
  int32_t store_flags_ = 0;
  VertexCarry carry_;
  int32_t anim_frames_ = 0;
  int64_t key_slots_ = 0;
  int64_t vertex_slots_ = 0;
  int32_t bone_count_ = 0;
  std::shared_ptr<TBone> bone_;
  bool bone_registered_ = false;
  std::string prev_tag_, tag_;
  std::vector<std::shared_ptr<TEntity>> made_;
};

}  // namespace

std::optional<std::shared_ptr<TMesh>> TModel::ReadB3D(const std::string& file,
                                                     const std::shared_ptr<TEntity>& parent) {
  const auto stream = TStream::OpenRead("littleendian::" + file);
  if (!stream) {
    EngineDebugLog("File not found: " + file);
    return std::nullopt;
  }
  const ScopedModelFolder folder(file);
  std::optional<B3DReader> reader;
  try {
    const std::string tag = ReadTag(*stream);
    int64_t tag_and_length = 0;
    if (!stream->TryReadLong(tag_and_length)) Damaged();
    const int32_t version = ReadInt(*stream);
    if (tag != "BB3D") Damaged();
    if (version / 100 > 0) throw UnusableModel{"Invalid b3d file version"};

    reader.emplace(*stream, parent);
    const std::shared_ptr<TEntity> root = reader->ReadChunks();
    auto mesh = std::dynamic_pointer_cast<TMesh>(root);
    // A skeleton without a mesh at its root is not handed out; it must not stay
    // in the world where nothing can reach it.
    if (root && !mesh) reader->FreeMade();
    return mesh;
  } catch (const UnusableModel& unusable) {
    if (reader) reader->FreeMade();
    EngineDebugLog(std::string(unusable.message) + ": " + file);
    return std::nullopt;
  }
}

std::shared_ptr<TMesh> TModel::LoadAnimB3D(const std::string& file, const std::shared_ptr<TEntity>& parent) {
  return ReadB3D(file, parent).value_or(nullptr);
}

int TModel::TrimVerts(TSurface& surface) {
  if (surface.no_tris == 0 || surface.vmin < 0 || surface.vmin > surface.vmax) return 0;
  KeepSpan(surface, surface);
  return 0;
}

std::string TModel::b3dReadString(TStream& stream) {
  std::string text;
  for (;;) {
    int8_t c = 0;
    if (!stream.TryReadByte(c)) Damaged();
    if (c == 0) return text;
    text.push_back(static_cast<char>(c));
  }
}

std::string TModel::ReadTag(TStream& stream) {
  const int64_t at = stream.Pos();
  std::string tag;
  for (int i = 0; i < 4 && stream.Pos() < stream.Size(); ++i) {
    int8_t c = 0;
    if (!stream.TryReadByte(c)) break;
    tag.push_back(static_cast<char>(c));
  }
  stream.Seek(at);
  return tag;
}

int TModel::NewTag(const std::string& tag) {
  static const char* const kTags[] = {"TEXS", "BRUS", "NODE", "ANIM", "MESH", "VRTS", "TRIS", "BONE", "KEYS"};
  for (const char* known : kTags) {
    if (tag == known) return 1;
  }
  return 0;
}
