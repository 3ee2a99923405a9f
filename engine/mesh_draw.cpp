// TMesh::Update: draws one mesh with the fixed-function pipeline. Each surface
// merges the entity brush with its own, sets blending, material, fog, culling
// and shading, binds its vertex data (buffers from 250 triangles on, arrays
// below) and up to eight texture layers, and draws 16-bit indexed triangles.
#include <GL/glew.h>

#include <algorithm>
#include <array>

#include "engine/mesh.h"
#include "engine/world.h"

namespace {

constexpr int kVboMinTriangles = 250;
constexpr int kLayers = 8;

// Within one camera's draw list, the clean-up a mesh owes its texture units is
// left to the next mesh: each draw sets every unit it uses in full and clears
// the ones it does not use, so it sees the state a clean-up would have left,
// while units that stay textured from mesh to mesh are not switched off and
// on again (a full state re-validation in the driver). The last clean-up runs
// when the list ends. Material values are remembered the same way.
enum CapSlot { kCapBlend, kCapColourMaterial, kCapCullFace, kCapAlphaTest, kCapDepthTest, kCapSlots };
enum UnitSlot { kUnit2D, kUnitCube, kUnitGenS, kUnitGenT, kUnitGenR, kUnitCoordArray, kUnitSlots };

struct Batch {
  bool active = false;
  // Switches as this list last set them: -1 unknown, 0 off, 1 on.
  std::array<int8_t, kCapSlots> caps = {-1, -1, -1, -1, -1};
  std::array<std::array<int8_t, kUnitSlots>, kLayers> unit_caps = [] {
    std::array<std::array<int8_t, kUnitSlots>, kLayers> u{};
    for (auto& slots : u) slots.fill(-1);
    return u;
  }();
  std::array<GLint, kLayers> env_mode = {-1, -1, -1, -1, -1, -1, -1, -1};
  GLint depth_mask = -1, shade_model = -1;
  int unit = -1;           // the active (and client-active) texture unit, -1 unknown
  GLenum matrix_mode = 0;  // 0 unknown
  GLenum blend_src = 0, blend_dst = 0;
  bool arrays_unbound = false;
  bool fog = false;     // whether fog was on when the list began (each mesh leaves it so)
  int dirty_units = 0;  // units 0..dirty_units-1 may hold a texture layer
  std::array<bool, kLayers> identity_texture_matrix{};
  bool material_known = false;
  std::array<GLfloat, 4> ambient{}, colour{}, specular{};
};

// Read for every switch of every draw: a plain global rather than a
// function-local static, so no initialisation guard is checked each time.
constinit Batch g_batch;

Batch& CurrentBatch() {
  return g_batch;
}

// glEnable or glDisable, skipped when this list already left it so.
void Switch(GLenum cap, int8_t& known, bool on) {
  const bool active = CurrentBatch().active;
  if (active && known == (on ? 1 : 0)) return;
  if (on) {
    glEnable(cap);
  } else {
    glDisable(cap);
  }
  known = active ? (on ? 1 : 0) : -1;
}

void Switch(GLenum cap, CapSlot slot, bool on) {
  Switch(cap, CurrentBatch().caps[slot], on);
}

void SwitchUnit(int unit, GLenum cap, UnitSlot slot, bool on) {
  Switch(cap, CurrentBatch().unit_caps[static_cast<size_t>(unit)][slot], on);
}

void SetDepthMask(bool on) {
  Batch& b = CurrentBatch();
  if (b.active && b.depth_mask == (on ? 1 : 0)) return;
  glDepthMask(on ? GL_TRUE : GL_FALSE);
  b.depth_mask = b.active ? (on ? 1 : 0) : -1;
}

void SetBlendFunc(GLenum src, GLenum dst) {
  Batch& b = CurrentBatch();
  if (b.active && b.blend_src == src && b.blend_dst == dst) return;
  glBlendFunc(src, dst);
  b.blend_src = b.active ? src : 0;
  b.blend_dst = b.active ? dst : 0;
}

void SelectUnit(int unit) {
  Batch& b = CurrentBatch();
  if (b.active && b.unit == unit) return;
  glActiveTextureARB(GL_TEXTURE0_ARB + unit);
  glClientActiveTextureARB(GL_TEXTURE0_ARB + unit);
  b.unit = b.active ? unit : -1;
}

void SelectMatrixMode(GLenum mode) {
  Batch& b = CurrentBatch();
  if (b.active && b.matrix_mode == mode) return;
  glMatrixMode(mode);
  b.matrix_mode = b.active ? mode : 0;
}

void SetShadeModel(GLint mode) {
  Batch& b = CurrentBatch();
  if (b.active && b.shade_model == mode) return;
  glShadeModel(static_cast<GLenum>(mode));
  b.shade_model = b.active ? mode : -1;
}

const TBrush& DefaultBrush() {
  static const TBrush brush;
  return brush;
}

struct Effective {
  float red, green, blue, alpha, shine;
  int32_t blend, fx;
};

Effective Merge(const TBrush& e, const TBrush& s, float fade_alpha) {
  Effective r{};
  r.red = e.red * s.red;
  r.green = e.green * s.green;
  r.blue = e.blue * s.blue;
  r.alpha = e.alpha * s.alpha - fade_alpha;
  r.shine = e.shine;
  if (r.shine == 0.0f) r.shine = s.shine;
  if (r.shine != 0.0f && s.shine != 0.0f) r.shine *= s.shine;
  r.blend = e.blend != 0 ? e.blend : s.blend;
  r.fx = e.fx | s.fx;
  return r;
}

void SetBlending(bool blended, int32_t blend) {
  Switch(GL_BLEND, kCapBlend, blended);
  SetDepthMask(!blended);
  switch (blend) {
    case 0:
    case 1:
      SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case 2:
      SetBlendFunc(GL_DST_COLOR, GL_ZERO);
      break;
    case 3:
      SetBlendFunc(GL_SRC_ALPHA, GL_ONE);
      break;
    default:
      break;
  }
}

void SetEffects(int32_t fx, GLfloat ambient[4]) {
  const bool full_bright = (fx & 1) != 0;
  ambient[0] = full_bright ? 1.0f : ambient_r;
  ambient[1] = full_bright ? 1.0f : ambient_g;
  ambient[2] = full_bright ? 1.0f : ambient_b;
  ambient[3] = 1.0f;
  Switch(GL_COLOR_MATERIAL, kCapColourMaterial, (fx & 2) != 0);
  SetShadeModel((fx & 4) ? GL_FLAT : GL_SMOOTH);
  if (fx & 8) glDisable(GL_FOG);
  Switch(GL_CULL_FACE, kCapCullFace, (fx & 16) == 0);
}

void SetMaterial(const Effective& b, const GLfloat ambient[4]) {
  const std::array<GLfloat, 4> light_ambient = {ambient[0], ambient[1], ambient[2], ambient[3]};
  const std::array<GLfloat, 4> colour = {b.red, b.green, b.blue, b.alpha};
  const std::array<GLfloat, 4> specular = {b.shine, b.shine, b.shine, b.shine};
  Batch& batch = CurrentBatch();
  if (batch.active && batch.material_known && batch.ambient == light_ambient && batch.colour == colour &&
      batch.specular == specular) {
    return;
  }
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, light_ambient.data());
  glMaterialfv(GL_FRONT, GL_AMBIENT, colour.data());
  glMaterialfv(GL_FRONT, GL_DIFFUSE, colour.data());
  glMaterialfv(GL_FRONT, GL_SPECULAR, specular.data());
  glMaterialf(GL_FRONT, GL_SHININESS, 100.0f);
  batch.material_known = true;
  batch.ambient = light_ambient;
  batch.colour = colour;
  batch.specular = specular;
}

// Chooses buffers or arrays for a surface and keeps its buffers in step.
bool PrepareBuffers(TSurface& s, TSurface* anim_surface, bool animated) {
  const bool vbo = s.no_tris >= kVboMinTriangles && use_vbo == 1;
  if (!vbo && s.vbo_id[0] != 0) s.FreeVBO();
  if (!vbo) return false;
  CurrentBatch().arrays_unbound = false;
  const auto refresh = [](TSurface& t) {
    if (t.reset_vbo != 0) {
      t.UpdateVBO();
    } else if (t.vbo_id[0] == 0) {
      t.reset_vbo = -1;
      t.UpdateVBO();
    }
  };
  refresh(s);
  if (animated && anim_surface != nullptr) refresh(*anim_surface);
  return true;
}

void BindVertexData(const TSurface& s, const TSurface& positions, bool vbo) {
  if (vbo) {
    CurrentBatch().arrays_unbound = false;
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, positions.vbo_id[0]);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, s.vbo_id[5]);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, s.vbo_id[3]);
    glNormalPointer(GL_FLOAT, 0, nullptr);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, s.vbo_id[4]);
    glColorPointer(4, GL_FLOAT, 0, nullptr);
    return;
  }
  Batch& batch = CurrentBatch();
  if (use_vbo == 1 && !(batch.active && batch.arrays_unbound)) {
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    batch.arrays_unbound = batch.active;
  }
  glVertexPointer(3, GL_FLOAT, 0, positions.vert_coords.data());
  glColorPointer(4, GL_FLOAT, 0, s.vert_col.data());
  glNormalPointer(GL_FLOAT, 0, s.vert_norm.data());
}

GLint TextureEnvironment(int32_t blend) {
  switch (blend) {
    case 0:
    case 1:
      return GL_REPLACE;
    case 3:
      return GL_ADD;
    case 4:
    case 5:
      return GL_COMBINE;
    default:
      return GL_MODULATE;
  }
}

// Filtering and wrapping belong to the texture object, not to the unit, and a
// name keeps them until they are set again: they are set only when the name
// or the flags behind them differ from the last time this texture set them.
bool SamplerSettingsKnown(const TTexture& tex, GLuint name, int32_t key) {
  const TTexture::SamplerSettings& last = tex.sampler_settings;
  // A weak reference keeps the remembered array's ownership record allocated,
  // so a later array can never be taken for it.
  const bool same_names = !last.names.owner_before(tex.gltex) && !tex.gltex.owner_before(last.names);
  return same_names && !last.names.expired() && last.name == name && last.key == key &&
         last.generation == tex.gl_generation;
}

void RememberSamplerSettings(const TTexture& tex, GLuint name, int32_t key) {
  TTexture::SamplerSettings& last = tex.sampler_settings;
  last.names = tex.gltex;
  last.name = name;
  last.key = key;
  last.generation = tex.gl_generation;
}

void SetSamplerSettings(const TTexture& tex, GLuint name, bool cube) {
  const int32_t flags = tex.flags;
  const int32_t key = cube ? kTexCubeMap : flags & (kTexMipmapped | kTexClampU | kTexClampV);
  if (SamplerSettingsKnown(tex, name, key)) return;
  if (cube) {
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    (flags & kTexMipmapped) ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, (flags & kTexClampU) ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, (flags & kTexClampV) ? GL_CLAMP_TO_EDGE : GL_REPEAT);
  }
  RememberSamplerSettings(tex, name, key);
}

void SetLayer(int unit, const TTexture& tex, int frame, const TSurface& s, bool vbo) {
  SelectUnit(unit);
  const int32_t flags = tex.flags;
  const auto& names = *tex.gltex;
  const size_t f = std::min(static_cast<size_t>(std::max(frame, 0)), names.empty() ? 0 : names.size() - 1);
  const GLuint name = names.empty() ? 0 : names[f];
  const bool cube = (flags & kTexCubeMap) != 0;
  const bool sphere = (flags & kTexSphereMap) != 0;
  // A cube map is bound to its own target only: binding its name to the 2D
  // target as well is an error.
  SwitchUnit(unit, GL_TEXTURE_2D, kUnit2D, !cube);
  if (!cube) glBindTexture(GL_TEXTURE_2D, name);
  Switch(GL_ALPHA_TEST, kCapAlphaTest, (flags & kTexMasked) != 0);
  if (!cube) SetSamplerSettings(tex, name, false);
  if (sphere) {
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    SwitchUnit(unit, GL_TEXTURE_GEN_S, kUnitGenS, true);
    SwitchUnit(unit, GL_TEXTURE_GEN_T, kUnitGenT, true);
  } else if (!cube) {
    SwitchUnit(unit, GL_TEXTURE_GEN_S, kUnitGenS, false);
    SwitchUnit(unit, GL_TEXTURE_GEN_T, kUnitGenT, false);
  }
  if (cube) {
    SwitchUnit(unit, GL_TEXTURE_CUBE_MAP, kUnitCube, true);
    glBindTexture(GL_TEXTURE_CUBE_MAP, name);
    SetSamplerSettings(tex, name, true);
    SwitchUnit(unit, GL_TEXTURE_GEN_S, kUnitGenS, true);
    SwitchUnit(unit, GL_TEXTURE_GEN_T, kUnitGenT, true);
    SwitchUnit(unit, GL_TEXTURE_GEN_R, kUnitGenR, true);
    const GLint mode = tex.cube_mode == 1 ? GL_REFLECTION_MAP : tex.cube_mode == 2 ? GL_NORMAL_MAP : 0;
    if (mode != 0) {
      glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, mode);
      glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, mode);
      glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, mode);
    }
  } else {
    SwitchUnit(unit, GL_TEXTURE_CUBE_MAP, kUnitCube, false);
    SwitchUnit(unit, GL_TEXTURE_GEN_R, kUnitGenR, false);
  }
  GLint& env = CurrentBatch().env_mode[static_cast<size_t>(unit)];
  const GLint mode = TextureEnvironment(tex.blend);
  if (!(CurrentBatch().active && env == mode)) {
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
    env = CurrentBatch().active ? mode : -1;
  }
  if (tex.blend == 4) glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_DOT3_RGB);
  if (tex.blend == 5) {
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
    glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, 2.0f);
  }
  int8_t& coord_array = CurrentBatch().unit_caps[static_cast<size_t>(unit)][kUnitCoordArray];
  if (!(CurrentBatch().active && coord_array == 1)) {
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    coord_array = CurrentBatch().active ? 1 : -1;
  }
  const bool second_set = tex.coords != 0;
  if (vbo) {
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, s.vbo_id[second_set ? 2 : 1]);
    glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
  } else {
    glTexCoordPointer(2, GL_FLOAT, 0, second_set ? s.vert_tex_coords1.data() : s.vert_tex_coords0.data());
  }
  const bool moved = tex.u_pos != 0.0f || tex.v_pos != 0.0f || tex.angle != 0.0f ||
                     !(tex.u_scale == 1.0f && tex.v_scale == 1.0f) || sphere || cube;
  Batch& batch = CurrentBatch();
  bool& identity = batch.identity_texture_matrix[static_cast<size_t>(unit)];
  if (batch.active && identity && !moved) return;
  SelectMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  identity = !moved;
  if (tex.u_pos != 0.0f || tex.v_pos != 0.0f) glTranslatef(tex.u_pos, tex.v_pos, 0.0f);
  if (tex.angle != 0.0f) glRotatef(tex.angle, 0.0f, 0.0f, 1.0f);
  if (tex.u_scale != 0.0f || tex.v_scale != 0.0f) glScalef(tex.u_scale, tex.v_scale, 1.0f);
  if (sphere) glScalef(1.0f, -1.0f, -1.0f);
  if (cube) {
    glScalef(1.0f, -1.0f, -1.0f);
    GLfloat view[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, view);
    GLfloat rotation[16] = {view[0], view[4], view[8],  0.0f, view[1], view[5], view[9], 0.0f,
                            view[2], view[6], view[10], 0.0f, 0.0f,    0.0f,    0.0f,    1.0f};
    glMultMatrixf(rotation);
  }
}

void ClearUnit(int j) {
  SelectUnit(j);
  SelectMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  CurrentBatch().identity_texture_matrix[static_cast<size_t>(j)] = true;
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_TEXTURE_CUBE_MAP);
  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
  glDisable(GL_TEXTURE_GEN_R);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  Batch& batch = CurrentBatch();
  if (batch.active) {
    auto& u = batch.unit_caps[static_cast<size_t>(j)];
    u.fill(0);
  }
}

void ClearLayers(int count) {
  for (int j = 0; j < count; ++j) ClearUnit(j);
  SelectMatrixMode(GL_MODELVIEW);
}

constexpr size_t kPrefetchSurfaces = 4;

void Prefetch(const void* p) {
  __builtin_prefetch(p);
}

// The textures a brush draws with, at most kLayers.
template <class Visit>
void ForEachTexture(const TBrush* b, Visit visit) {
  if (b == nullptr) return;
  const size_t n = static_cast<size_t>(std::clamp(b->no_texs, 0, kLayers));
  for (size_t j = 0; j < n; ++j) {
    if (const TTexture* t = b->tex[j].get()) visit(*t);
  }
}

template <class Visit>
void ForEachSurface(const TMesh& mesh, Visit visit) {
  const SurfaceList& surfaces = *mesh.surf_list;
  const size_t n = std::min(surfaces.size(), kPrefetchSurfaces);
  for (size_t i = 0; i < n; ++i) {
    if (const TSurface* s = surfaces[i].get()) visit(*s);
  }
}

}  // namespace

void PrefetchDrawData(const TMesh& mesh, int level) {
  switch (level) {
    case 0:
      Prefetch(&mesh);
      Prefetch(&mesh.mat);
      Prefetch(&mesh.order);
      Prefetch(&mesh.brush);
      Prefetch(&mesh.min_x);
      Prefetch(&mesh.surf_list);
      Prefetch(&mesh.mat_sp);
      return;
    case 1:
      Prefetch(mesh.brush.get());
      Prefetch(mesh.surf_list.get());
      return;
    case 2:
      ForEachTexture(mesh.brush.get(), [](const TTexture& t) {
        Prefetch(&t.flags);
        Prefetch(&t.gltex);
      });
      Prefetch(mesh.surf_list->data());
      return;
    case 3:
      ForEachTexture(mesh.brush.get(), [](const TTexture& t) { Prefetch(t.gltex.get()); });
      ForEachSurface(mesh, [](const TSurface& s) {
        Prefetch(&s);
        Prefetch(&s.vert_col);
        Prefetch(&s.alpha_enable);
      });
      return;
    case 4:
      ForEachTexture(mesh.brush.get(), [](const TTexture& t) { Prefetch(t.gltex->data()); });
      ForEachSurface(mesh, [](const TSurface& s) { Prefetch(s.brush.get()); });
      return;
    case 5:
      ForEachSurface(mesh, [](const TSurface& s) {
        Prefetch(s.tris.data());
        Prefetch(s.vert_coords.data());
        Prefetch(s.vert_norm.data());
        Prefetch(s.vert_col.data());
        Prefetch(s.vert_tex_coords0.data());
      });
      return;
    default:
      return;
  }
}

void BeginMeshBatch() {
  Batch& batch = CurrentBatch();
  batch = Batch{};
  batch.active = true;
  batch.fog = glIsEnabled(GL_FOG) == GL_TRUE;
}

void EndMeshBatch() {
  Batch& batch = CurrentBatch();
  ClearLayers(batch.dirty_units);
  batch = Batch{};
}

int TMesh::Update() {
  const bool fog = CurrentBatch().active ? CurrentBatch().fog : glIsEnabled(GL_FOG) == GL_TRUE;
  Switch(GL_ALPHA_TEST, kCapAlphaTest, false);
  Switch(GL_DEPTH_TEST, kCapDepthTest, order == 0);
  SetDepthMask(order == 0);
  // Blending is decided for this mesh now: copies share their surfaces, so a
  // flag another mesh left on them says nothing about this one. Surfaces no
  // other mesh holds keep what the render pass just decided for them.
  if (!CurrentBatch().active || surf_list.use_count() > 1) Alpha();
  const TBrush& e = brush ? *brush : DefaultBrush();
  const SurfaceList& surfaces = *surf_list;
  // Opaque surfaces first, then blended ones, each group in list order.
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < surfaces.size(); ++i) {
      TSurface* sp = surfaces[i].get();
      if (sp == nullptr || sp->alpha_enable != pass || sp->no_tris == 0) continue;
      TSurface& s = *sp;
      TSurface* anim_surface = i < anim_surf_list.size() ? anim_surf_list[i].get() : nullptr;
      const bool vbo = PrepareBuffers(s, anim_surface, anim != 0);
      const TBrush& sb = s.brush ? *s.brush : DefaultBrush();
      const Effective b = Merge(e, sb, fade_alpha);
      SetBlending(s.alpha_enable == 1, b.blend);
      GLfloat ambient[4];
      SetEffects(b.fx, ambient);
      const TSurface& positions = (anim_render != 0 && anim_surface != nullptr) ? *anim_surface : s;
      BindVertexData(s, positions, vbo);
      SetMaterial(b, ambient);
      const int layers = std::min(std::max(e.no_texs, sb.no_texs), kLayers);
      Batch& batch = CurrentBatch();
      for (int j = 0; j < std::max(layers, batch.dirty_units); ++j) {
        const TTexture* et = j < layers ? e.tex[static_cast<size_t>(j)].get() : nullptr;
        const TTexture* st = j < layers ? sb.tex[static_cast<size_t>(j)].get() : nullptr;
        if (et) {
          SetLayer(j, *et, e.tex_frame, s, vbo);
        } else if (st) {
          SetLayer(j, *st, sb.tex_frame, s, vbo);
        } else if (j < batch.dirty_units) {
          ClearUnit(j);  // a layer the last mesh left on that this surface does not use
        }
      }
      SelectMatrixMode(GL_MODELVIEW);
      glPushMatrix();
      glMultMatrixf(DrawMatrix().Data());
      glDrawElements(GL_TRIANGLES, 3 * s.no_tris, GL_UNSIGNED_SHORT, vbo ? nullptr : s.tris.data());
      glPopMatrix();
      if (batch.active) {
        batch.dirty_units = std::max(batch.dirty_units, layers);
        // Vertex colours overwrite the material while they are on.
        if (b.fx & 2) batch.material_known = false;
      } else {
        ClearLayers(layers);
      }
      if (fog) glEnable(GL_FOG);
    }
  }
  return 0;
}
