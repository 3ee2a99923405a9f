// The part of CopyEntity every kind shares: the copied settings, the place in
// the tree and the engine's lists, the matrix, and copies of the children.
#pragma once

#include <memory>

class TEntity;

// Copies src's transform, name, class, order, cull radius, radii, box,
// collision type, pick mode and obscurer into copy (shown, even when src is
// hidden), attaches it under parent, enters it in entity_list and the
// collision-type and pick lists src is in, builds its matrix from its own
// values, then copies src's children under it.
void CopyEntityBase(const TEntity& src, const std::shared_ptr<TEntity>& copy, const std::shared_ptr<TEntity>& parent);

// Attaches a new entity under parent, enters it in entity_list and builds its matrix.
void EnterWorld(const std::shared_ptr<TEntity>& e, const std::shared_ptr<TEntity>& parent);
