// Shared copying and entering of new entities (see entity_copy.h).
#include "engine/entity_copy.h"

#include "engine/entity.h"
#include "engine/world.h"

void EnterWorld(const std::shared_ptr<TEntity>& e, const std::shared_ptr<TEntity>& parent) {
  e->AddParent(parent);
  e->EntityListAdd(entity_list);
  if (parent) {
    e->mat.Overwrite(parent->mat);
    e->UpdateMat(0);
  } else {
    e->UpdateMat(1);
  }
}

void CopyEntityBase(const TEntity& src, const std::shared_ptr<TEntity>& copy, const std::shared_ptr<TEntity>& parent) {
  TEntity& c = *copy;
  c.px = src.px;
  c.py = src.py;
  c.pz = src.pz;
  c.sx = src.sx;
  c.sy = src.sy;
  c.sz = src.sz;
  c.rx = src.rx;
  c.ry = src.ry;
  c.rz = src.rz;
  c.qw = src.qw;
  c.qx = src.qx;
  c.qy = src.qy;
  c.qz = src.qz;
  c.name = src.name;
  c.class_name = src.class_name;
  c.order = src.order;
  c.cull_radius = src.cull_radius;
  c.radius_x = src.radius_x;
  c.radius_y = src.radius_y;
  c.box_x = src.box_x;
  c.box_y = src.box_y;
  c.box_z = src.box_z;
  c.box_w = src.box_w;
  c.box_h = src.box_h;
  c.box_d = src.box_d;
  c.hide = 0;
  // The matrix comes from the copy's own values under its new parent, so its
  // global and local read-outs agree from the start.
  EnterWorld(copy, parent);
  if (src.collision_type != 0) c.EntityType(src.collision_type);
  if (src.pick_mode != 0) c.EntityPickMode(src.pick_mode, src.obscurer);
  c.obscurer = src.obscurer;
  for (const auto& child : src.child_list.ToArray()) {
    if (child) child->CopyEntity(copy);
  }
}
