// Links files: which pictures of a folder belong together, as pairs of lines
// (the parent's name, then the child's name).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/object_list.h"

class TStream;

class TElementLink {
 public:
  std::string parent;
  std::string child;

  static std::shared_ptr<TElementLink> NewLink(const std::string& parent, const std::string& child);
};

class TElementLinkList : public TList<TElementLink> {
 public:
  // Appends one link per pair of lines; an odd last line gets an empty child.
  int32_t LoadLinksFile(const std::string& path);
  // The same from a stream at its present position, up to its end.
  int32_t LoadLinks(TStream& stream);
  // Writes each link as two lines ending in CR LF, in list order.
  int32_t SaveLinksFile(const std::string& path) const;
  // The child of the first link with this parent (exact match), or "".
  std::string GetChildName(const std::string& parent) const;
  // Sets or (with an empty child) removes the first link of parent; appends a
  // link when there is none and child is not empty.
  int32_t SetChildName(const std::string& parent, const std::string& child);
};
