// TMesh: the entity that carries geometry: its surfaces (each with a brush),
// the bounds and cull radius culling needs, the collision-tree handle, the
// primitives (cube, sphere, cylinder, cone) and the whole-mesh edits. Edits only
// mark what must be rebuilt (bounds, vertex buffers, collision tree); the render
// pass and the collision code rebuild it on demand. Drawing is in mesh_draw.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/entity.h"
#include "engine/surface.h"

struct MeshCollider;
class TMesh;
class TBone;
class TCamera;

// A mesh's handle on its collision-kit collider. Copies of a mesh share one
// handle; geometry edits set reset_col_tree so the collider is rebuilt before
// its next use (col_tree.cpp).
class TColTree {
 public:
  TColTree() = default;
  TColTree(const TColTree&) = delete;
  TColTree& operator=(const TColTree&) = delete;
  virtual ~TColTree();

  // Frees the collider, if any; the next TreeCheck builds a new one.
  int Delete();
  // Makes sure c_col_tree holds a collider built from the mesh's current
  // surfaces, in the caller's convention. Returns 0.
  virtual int TreeCheck(const TMesh& mesh);

  MeshCollider* c_col_tree = nullptr;  // owned; none until the collision code builds one
  int32_t reset_col_tree = 0;
};

using SurfaceList = std::vector<std::shared_ptr<TSurface>>;

class TMesh : public TEntity {
 public:
  TMesh();

  float min_x = 0.0f, min_y = 0.0f, min_z = 0.0f;  // bounds in the mesh's space, caller's z
  float max_x = 0.0f, max_y = 0.0f, max_z = 0.0f;
  int32_t no_surfs = 0;
  // Copies share this very list (and so the surfaces and their brushes).
  std::shared_ptr<SurfaceList> surf_list = std::make_shared<SurfaceList>();
  SurfaceList anim_surf_list;  // one per surface, filled by animation and the loader
  int32_t no_bones = 0;
  std::vector<std::shared_ptr<TBone>> bones;  // every bone after its parent bone
  TMatrix mat_sp;  // a sprite's drawing matrix, built by the render pass
  std::shared_ptr<TColTree> col_tree = std::make_shared<TColTree>();
  int32_t reset_bounds = 1;

  // --- entity overrides -------------------------------------------------------
  std::shared_ptr<TEntity> CopyEntity(const std::shared_ptr<TEntity>& parent = nullptr) override;
  // Draws the mesh in the current GL state (mesh_draw.cpp).
  int Update() override;
  int FreeEntity() override;
  // Also writes the blend into every surface brush.
  int EntityBlend(int blend) override;
  // The middle of the bounds in world space, the radius scaled by the global scale.
  int BoundingSphereNew(float& x, float& y, float& z, float& radius) const override;

  // Appends the bones below entity, depth first (a bone before its own
  // children), counting them into count.
  static void CopyBonesList(const TEntity& entity, std::vector<std::shared_ptr<TBone>>& out, int32_t& count);

  // --- creation (Null on an out-of-range segment count) -----------------------
  static std::shared_ptr<TMesh> CreateMesh(const std::shared_ptr<TEntity>& parent = nullptr);
  // Models: a ".3ds" name stands for its ".b3d" file; a missing or unusable
  // file gives a plain cube. LoadMesh collapses the model into one mesh.
  static std::shared_ptr<TEntity> LoadMesh(const std::string& file, const std::shared_ptr<TEntity>& parent = nullptr);
  static std::shared_ptr<TEntity> LoadAnimMesh(const std::string& file,
                                               const std::shared_ptr<TEntity>& parent = nullptr);
  static std::shared_ptr<TMesh> CreateCube(const std::shared_ptr<TEntity>& parent = nullptr);
  static std::shared_ptr<TMesh> CreateSphere(int segments = 8, const std::shared_ptr<TEntity>& parent = nullptr);
  static std::shared_ptr<TMesh> CreateCylinder(int segments = 8, int solid = 1,
                                               const std::shared_ptr<TEntity>& parent = nullptr);
  static std::shared_ptr<TMesh> CreateCone(int segments = 8, int solid = 1,
                                           const std::shared_ptr<TEntity>& parent = nullptr);

  // --- whole-mesh edits -------------------------------------------------------
  virtual std::shared_ptr<TMesh> CopyMesh(const std::shared_ptr<TEntity>& parent = nullptr);
  virtual int AddMesh(const std::shared_ptr<TMesh>& target);
  virtual int FlipMesh();
  virtual int PaintMesh(const std::shared_ptr<TBrush>& b);
  virtual int FitMesh(float x, float y, float z, float width, float height, float depth, int uniform = 0);
  virtual int ScaleMesh(float sx_, float sy_, float sz_);
  virtual int RotateMesh(float pitch, float yaw, float roll);
  virtual int PositionMesh(float x, float y, float z);
  virtual int UpdateNormals();
  // Smooth normals for the surfaces from the given one (0-based) to the last;
  // each surface's normals depend on its own geometry only.
  int UpdateNormalsFrom(size_t first_surface);
  virtual int TransformMesh(const TMatrix& m);

  // --- surfaces, counts and extents -------------------------------------------
  virtual std::shared_ptr<TSurface> CreateSurface(const std::shared_ptr<TBrush>& b = nullptr);
  virtual float MeshWidth();
  virtual float MeshHeight();
  virtual float MeshDepth();
  virtual int CountSurfaces() const { return no_surfs; }
  // Counts from 1; Null outside 1..CountSurfaces().
  virtual std::shared_ptr<TSurface> GetSurface(int index) const;
  virtual std::shared_ptr<TSurface> FindSurface(const std::shared_ptr<TBrush>& b) const;
  virtual int CountVertices() const;
  virtual int CountTriangles() const;

  // --- collapsing a loaded hierarchy into one mesh ----------------------------
  // mesh Null: a new mesh outside every engine list.
  virtual std::shared_ptr<TMesh> CollapseAnimMesh(std::shared_ptr<TMesh> mesh = nullptr);
  static std::shared_ptr<TMesh> CollapseChildren(const TEntity& entity, const std::shared_ptr<TMesh>& mesh);

  // --- render-pass helpers ----------------------------------------------------
  // Recomputes the bounds and cull radius when marked.
  virtual int GetBounds();
  // 1 when the mesh needs blending; marks each surface's alpha_enable.
  virtual int Alpha();
  // Marks the bounds and the collision tree stale after a geometry change.
  void GeometryChanged();
  // The radius of the sphere around the mesh in the world, the one it is
  // culled by: |cull_radius| at its largest global scale (a sprite's at the
  // size its quad is drawn).
  virtual float CullRadius() const;
  // The matrix the mesh is drawn with (a sprite's mat_sp).
  virtual const TMatrix& DrawMatrix() const { return mat; }
  // Readies what drawing through camera needs beyond the mesh's own state (a
  // sprite turns to face it); nothing for a plain mesh.
  virtual void PrepareForCamera(const TCamera& /*camera*/) {}

 protected:
  // Fills a new mesh's kind-independent fields from this one (shared surfaces
  // and collision tree, copied brush, animation state, bounds).
  void CopyMeshFieldsTo(TMesh& copy) const;
  // Links a new entity into the tree and the entity list, with its matrix.
  static void Enter(const std::shared_ptr<TEntity>& e, const std::shared_ptr<TEntity>& parent);
  // Poses through the bone animation (nothing for a mesh without it).
  void AnimatePose(float t, int first, int last) override;
};

// The brush test behind Alpha(): alpha below 1, blend 2 or 3, fx 32, or an
// alpha-flagged texture in slot 0.
bool BrushNeedsBlending(const TBrush& b);

// The model file a name stands for: a name ending in ".3ds" means the ".b3d"
// file beside it (only the suffix changes).
std::string ModelFileName(const std::string& file);

// The render pass draws one camera's list between these two: the texture
// clean-up each mesh owes is then done by the next mesh that needs it, and
// once at the end (see mesh_draw.cpp).
void BeginMeshBatch();
void EndMeshBatch();

// Culling and drawing a mesh wait on a chain of loads: the mesh, its surface
// list, the surfaces and brushes, the textures and their names, the vertex
// arrays. PrefetchDrawData(mesh, level) starts loading one level of that chain
// (0 the mesh itself), reading only pointers that the level before it loaded;
// a walk over meshes asks for each level one mesh further ahead, so a mesh's
// data arrives while the meshes before it are handled. The first
// kStatePrefetchLevels levels hold what culling and blending read; drawing
// also reads the vertex arrays.
constexpr int kStatePrefetchLevels = 5;
constexpr int kDrawPrefetchLevels = 6;
void PrefetchDrawData(const TMesh& mesh, int level);
