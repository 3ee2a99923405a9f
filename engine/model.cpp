// TModel: reads a ".b3d" model chunk by chunk into meshes and bones, from the
// file read whole into memory. Model files come from outside: every read is
// checked, every id and vertex number is checked against what it indexes, and
// a damaged file is refused ("Invalid b3d file") with whatever it had made
// taken out of the world again.
#include "engine/model.h"

#include <algorithm>
#include <array>
#include <cstring>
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
#include "platform/core/stream.h"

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
// The reader holds the whole file in memory. No model a load's budgets can
// hold comes near this size (a game character takes under 100 KB).
constexpr int64_t kMaxFileBytes = int64_t{256} << 20;

// Thrown where the reader finds the file unusable; caught by ReadB3D, which
// undoes the load.
struct UnusableModel {
  const char* message;
};

[[noreturn]] void Damaged() { throw UnusableModel{"Invalid b3d file"}; }

// A chunk tag: its four bytes as one little-endian number.
constexpr uint32_t Tag(const char (&text)[5]) {
  return uint32_t{static_cast<uint8_t>(text[0])} | uint32_t{static_cast<uint8_t>(text[1])} << 8 |
         uint32_t{static_cast<uint8_t>(text[2])} << 16 | uint32_t{static_cast<uint8_t>(text[3])} << 24;
}

constexpr uint32_t kTexs = Tag("TEXS"), kBrus = Tag("BRUS"), kNode = Tag("NODE"), kAnim = Tag("ANIM"),
                   kMesh = Tag("MESH"), kVrts = Tag("VRTS"), kTris = Tag("TRIS"), kBone = Tag("BONE"),
                   kKeys = Tag("KEYS");

bool IsChunkTag(uint32_t tag) {
  switch (tag) {
    case kTexs:
    case kBrus:
    case kNode:
    case kAnim:
    case kMesh:
    case kVrts:
    case kTris:
    case kBone:
    case kKeys:
      return true;
    default:
      return false;
  }
}

// A model file read whole into memory, and the position in it. Every read
// checks what remains: a file that ends inside a value is damaged.
class ByteReader {
 public:
  explicit ByteReader(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

  int64_t Pos() const { return pos_; }
  int64_t Remaining() const { return static_cast<int64_t>(bytes_.size()) - pos_; }
  bool AtEnd() const { return Remaining() <= 0; }
  // The next four bytes as a tag, not consumed; 0 (no tag) when fewer remain.
  uint32_t PeekTag() const {
    uint32_t tag = 0;
    if (Remaining() >= 4) std::memcpy(&tag, At(), 4);
    return tag;
  }
  void Skip(int64_t n) {
    Need(n);
    pos_ += n;
  }
  int32_t Int() {
    int32_t v = 0;
    Take(&v, 4);
    return v;
  }
  float Float() {
    float v = 0.0f;
    Take(&v, 4);
    return v;
  }
  void Floats(float* out, int64_t n) { Take(out, n * 4); }
  // Bytes up to a 0 byte (consumed, not part of the text).
  std::string String() {
    if (AtEnd()) Damaged();
    const void* end = std::memchr(At(), 0, static_cast<size_t>(Remaining()));
    if (end == nullptr) Damaged();
    std::string text(reinterpret_cast<const char*>(At()), static_cast<const uint8_t*>(end) - At());
    pos_ += static_cast<int64_t>(text.size()) + 1;
    return text;
  }

 private:
  const uint8_t* At() const { return bytes_.data() + pos_; }
  void Need(int64_t n) const {
    if (n < 0 || n > Remaining()) Damaged();
  }
  void Take(void* out, int64_t n) {
    Need(n);
    std::memcpy(out, At(), static_cast<size_t>(n));
    pos_ += n;
  }

  const std::vector<uint8_t> bytes_;
  int64_t pos_ = 0;
};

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
  B3DReader(ByteReader& in, std::shared_ptr<TEntity> parent_arg)
      : in_(in), parent_arg_(std::move(parent_arg)), key_room_(2 * in.Remaining()) {}

  // Takes every entity this load made out of the world again, children first.
  void FreeMade() {
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) (*it)->FreeEntity();
  }

  // Reads every chunk after the header; returns the root entity (or Null).
  std::shared_ptr<TEntity> ReadChunks() {
    do {
      const uint32_t t = in_.PeekTag();
      if (IsChunkTag(t)) {
        BeginChunk(t);
      } else {
        tag_ = 0;
        in_.Skip(1);
      }
      Handle();
    } while (!in_.AtEnd());
    OrderKeys();
    return root_;
  }

 private:
  // True while the next bytes are an entry of the current chunk.
  bool AtEntry() const { return !in_.AtEnd() && !IsChunkTag(in_.PeekTag()); }
  bool NextTagIs(uint32_t tag) const { return in_.PeekTag() == tag; }

  void BeginChunk(uint32_t t) {
    prev_tag_ = tag_;
    tag_ = t;
    in_.Skip(4);
    const int32_t length = in_.Int();
    chunk_length_ = length;
    const int old_level = level_;
    if (t == kNode) {
      level_ += 1;
      // Close every open node that ended before this header.
      while (level_ > 0 && in_.Pos() - stack_[static_cast<size_t>(level_ - 1)] >= 8) level_ -= 1;
      if (level_ >= kMaxLevels) Damaged();
      stack_[static_cast<size_t>(level_)] = in_.Pos() + length;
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
    switch (tag_) {
      case kTexs:
        return ReadTextures();
      case kBrus:
        return ReadBrushes();
      case kNode:
        return ReadNode();
      case kMesh:
        return ReadMesh();
      case kVrts:
        return ReadVertices();
      case kTris:
        return ReadTriangles();
      case kAnim:
        return ReadAnim();
      case kBone:
        return ReadBone();
      case kKeys:
        return ReadKeys();
      default:
        return;
    }
  }

  void ReadTextures() {
    while (AtEntry()) {
      const std::string file = in_.String();
      int32_t flags = in_.Int();
      const int32_t blend = in_.Int();
      const float u_pos = in_.Float(), v_pos = in_.Float();
      const float u_scale = in_.Float(), v_scale = in_.Float();
      const float rotation = in_.Float();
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
    const int32_t n = in_.Int();
    if (n < 0) Damaged();
    while (AtEntry()) {
      auto brush = TBrush::CreateBrush(255.0f, 255.0f, 255.0f);
      // Layers beyond the engine's eight are read and left out.
      brush->no_texs = std::min(n, kTextureSlots);
      brush->name = in_.String();
      brush->red = in_.Float();
      brush->green = in_.Float();
      brush->blue = in_.Float();
      brush->alpha = in_.Float();
      brush->shine = in_.Float();
      brush->blend = in_.Int();
      brush->fx = in_.Int();
      if (int64_t{n} * 4 > in_.Remaining()) Damaged();
      for (int32_t i = 0; i < n; ++i) {
        const auto texture = TextureAt(in_.Int());
        if (i < kTextureSlots) brush->tex[static_cast<size_t>(i)] = texture;
      }
      brushes_.push_back(brush);
    }
  }

  void ReadNode() {
    // Keys that follow belong to this node, and only a bone's keys are kept.
    bone_ = nullptr;
    node_.name = in_.String();
    node_.px = in_.Float();
    node_.py = in_.Float();
    node_.pz = -in_.Float();
    node_.sx = in_.Float();
    node_.sy = in_.Float();
    node_.sz = in_.Float();
    node_.qw = in_.Float();
    node_.qx = in_.Float();
    node_.qy = in_.Float();
    node_.qz = in_.Float();
    // The angles come from the rotation the node's matrix is built from (w and
    // z negated), so a setter that rebuilds the matrix from them keeps it.
    float pitch = 0.0f, yaw = 0.0f, roll = 0.0f;
    TQuaternion::QuatToEuler(-node_.qw, node_.qx, node_.qy, -node_.qz, pitch, yaw, roll);
    node_.rx = -pitch;
    node_.ry = yaw;
    node_.rz = roll;
    // A node with no body of its own becomes an empty mesh.
    const uint32_t next = in_.PeekTag();
    if (next == kNode || next == kAnim) CreateMeshEntity();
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
    master_brush_ = in_.Int();
    mesh_ = CreateMeshEntity();
    smoothed_surfaces_ = 0;
  }

  // The vertices go straight into the store's arrays, as AddVertex,
  // VertexNormal, VertexColor and VertexTexCoords would put them: z negated,
  // colours through 0..255 and back.
  void ReadVertices() {
    store_ = std::make_shared<TSurface>();
    store_flags_ = in_.Int();
    const int32_t sets = in_.Int();
    const int32_t size = in_.Int();
    // With no components to read, only the two sets the surfaces keep matter.
    const int32_t set_runs = size > 0 ? sets : std::min(sets, 2);
    TSurface& st = *store_;
    int32_t n = 0;
    while (AtEntry()) {
      // No load's surfaces could keep more vertices than this.
      if (++n > kMaxVertexSlots) Damaged();
      float p[3];
      in_.Floats(p, 3);
      if (store_flags_ & 1) {
        carry_.nx = in_.Float();
        carry_.ny = in_.Float();
        carry_.nz = in_.Float();
      }
      if (store_flags_ & 2) {
        carry_.red = in_.Float() * 255.0f;
        carry_.green = in_.Float() * 255.0f;
        carry_.blue = in_.Float() * 255.0f;
        carry_.alpha = in_.Float();
      }
      float uv[2][2] = {};
      for (int32_t set = 0; set < set_runs; ++set) {
        for (int32_t j = 1; j <= size; ++j) {
          const float value = in_.Float();  // components past the third are dropped
          if (j == 1) carry_.u = value;
          if (j == 2) carry_.v = value;
          if (j == 3) carry_.w = value;
        }
        if (set <= 1) {
          uv[set][0] = carry_.u;
          uv[set][1] = carry_.v;
        }
      }
      st.vert_coords.insert(st.vert_coords.end(), {p[0], p[1], -p[2]});
      st.vert_norm.insert(st.vert_norm.end(), {carry_.nx, carry_.ny, -carry_.nz});
      st.vert_col.insert(st.vert_col.end(),
                         {carry_.red / 255.0f, carry_.green / 255.0f, carry_.blue / 255.0f, carry_.alpha});
      st.vert_tex_coords0.insert(st.vert_tex_coords0.end(), {uv[0][0], uv[0][1]});
      st.vert_tex_coords1.insert(st.vert_tex_coords1.end(), {uv[1][0], uv[1][1]});
    }
    st.no_verts = n;
    st.vert_array_size = std::max(n, 1);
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
    const int32_t brush_id = in_.Int();
    if (!mesh_ || !store_) Damaged();
    const bool continues = prev_tag_ == kTris && brush_id == tris_brush_ && surface_open_;
    tris_brush_ = brush_id;
    if (!continues) {
      CloseSurface();
      OpenSurface();
    }
    TSurface& surf = *surface_;
    while (AtEntry()) {
      const int32_t v[3] = {in_.Int(), in_.Int(), in_.Int()};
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
    if (!NextTagIs(kTris)) {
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
    in_.Int();  // flags, not used
    const int32_t frames = in_.Int();
    in_.Float();  // frame rate, not used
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
      const int32_t id = in_.Int();
      const float w = in_.Float();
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
    // Keys cost only what the file holds, whatever the frame count.
    b.keys = std::make_shared<TAnimationKeys>();
    b.keys->frames = anim_frames_;
    if (!root_) root_ = bone_;
    if (level_ > 0) b.AddParent(parent_);
    b.SetRestMatrices();
    if (!NextTagIs(kKeys)) RegisterBone();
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
    const int32_t flags = in_.Int();
    if (bone_) ReserveKeys(flags);
    while (AtEntry()) {
      const int32_t frame = in_.Int();
      float p[3] = {}, sc[3] = {}, q[4] = {};
      if (flags & TAnimationKeys::kPosition) {
        p[0] = in_.Float();
        p[1] = in_.Float();
        p[2] = -in_.Float();
      }
      if (flags & TAnimationKeys::kScale) {
        for (float& c : sc) c = in_.Float();
      }
      if (flags & TAnimationKeys::kRotation) {
        for (float& c : q) c = in_.Float();
        q[0] = -q[0];
        q[3] = -q[3];
      }
      if (bone_) StoreKey(*bone_->keys, frame, flags, p, sc, q);
    }
    if (bone_ && !NextTagIs(kKeys)) RegisterBone();
  }

  // Room for as many keys as the chunk's length says it holds, so that they
  // fill their lists without moving. Lengths are not trusted: the room all
  // chunks of a load take stays within twice the file's size, which the keys
  // of honest chunks never reach.
  void ReserveKeys(int32_t flags) {
    const bool position = flags & TAnimationKeys::kPosition, scale = flags & TAnimationKeys::kScale,
               rotation = flags & TAnimationKeys::kRotation;
    const int64_t entry = 4 + (position ? 12 : 0) + (scale ? 12 : 0) + (rotation ? 16 : 0);
    const int64_t keys = std::clamp<int64_t>(int64_t{chunk_length_} - 4, 0, in_.Remaining()) / entry;
    const auto key_bytes = (position ? sizeof(TVectorKey) : 0) + (scale ? sizeof(TVectorKey) : 0) +
                           (rotation ? sizeof(TRotationKey) : 0);
    const int64_t bytes = keys * static_cast<int64_t>(key_bytes);
    if (bytes > key_room_) return;
    key_room_ -= bytes;
    bone_->keys->Reserve(flags, static_cast<size_t>(keys));
  }

  // A key outside the bone's frames is dropped; a later key of a kind for the
  // same frame replaces the earlier one.
  static void StoreKey(TAnimationKeys& k, int32_t frame, int32_t flags, const float p[3], const float sc[3],
                       const float q[4]) {
    if (flags & TAnimationKeys::kPosition) k.AddPosition(frame, p[0], p[1], p[2]);
    if (flags & TAnimationKeys::kScale) k.AddScale(frame, sc[0], sc[1], sc[2]);
    if (flags & TAnimationKeys::kRotation) k.AddRotation(frame, q[0], q[1], q[2], q[3]);
  }

  // Keys a file lists out of frame order are put in order once, at the end.
  void OrderKeys() const {
    for (const auto& e : made_) {
      if (const auto* b = dynamic_cast<const TBone*>(e.get()); b && b->keys) b->keys->Order();
    }
  }

  ByteReader& in_;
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
  int32_t chunk_length_ = 0;  // as the last chunk header gives it
  int64_t key_room_;          // bytes the keys may still reserve ahead of reading them
  int64_t vertex_slots_ = 0;
  int32_t bone_count_ = 0;
  std::shared_ptr<TBone> bone_;
  bool bone_registered_ = false;
  uint32_t prev_tag_ = 0, tag_ = 0;
  std::vector<std::shared_ptr<TEntity>> made_;
};

// The file's bytes, read in one block: the reader parses them from memory.
std::vector<uint8_t> WholeFile(TStream& stream) {
  const int64_t size = stream.Size();
  if (size > kMaxFileBytes) Damaged();
  std::vector<uint8_t> bytes(static_cast<size_t>(std::max<int64_t>(size, 0)));
  if (!stream.TryReadBytes(bytes.data(), size)) Damaged();
  return bytes;
}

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
    ByteReader in(WholeFile(*stream));
    stream->Close();
    const uint32_t tag = in.PeekTag();
    in.Skip(8);  // the tag and the length of the rest, not used
    const int32_t version = in.Int();
    if (tag != Tag("BB3D")) Damaged();
    if (version / 100 > 0) throw UnusableModel{"Invalid b3d file version"};

    reader.emplace(in, parent);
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
