// The common container of the engine and the player: an ordered, doubly linked
// list of shared objects. A link (an iterator) stays valid until its own entry is
// removed, so code can insert before or after a link it holds. Null entries are
// allowed; the list utilities skip them.
#pragma once

#include <algorithm>
#include <list>
#include <memory>
#include <vector>

template <class T>
class TList {
 public:
  using Ptr = std::shared_ptr<T>;
  using Link = typename std::list<Ptr>::iterator;
  using ConstLink = typename std::list<Ptr>::const_iterator;

  Link AddFirst(Ptr object) { return items_.insert(items_.begin(), std::move(object)); }
  Link AddLast(Ptr object) { return items_.insert(items_.end(), std::move(object)); }
  Link InsertBeforeLink(Ptr object, Link link) { return items_.insert(link, std::move(object)); }
  Link InsertAfterLink(Ptr object, Link link) { return items_.insert(std::next(link), std::move(object)); }

  // Removes the first entry holding this object; false when there is none.
  bool Remove(const Ptr& object) {
    const auto it = std::find(items_.begin(), items_.end(), object);
    if (it == items_.end()) return false;
    items_.erase(it);
    return true;
  }
  Link RemoveLink(Link link) { return items_.erase(link); }
  void Clear() { items_.clear(); }

  bool Contains(const Ptr& object) const {
    return std::find(items_.begin(), items_.end(), object) != items_.end();
  }
  Link FindLink(const Ptr& object) { return std::find(items_.begin(), items_.end(), object); }

  int Count() const { return static_cast<int>(items_.size()); }
  bool IsEmpty() const { return items_.empty(); }
  Ptr First() const { return items_.empty() ? nullptr : items_.front(); }
  Ptr Last() const { return items_.empty() ? nullptr : items_.back(); }
  Ptr RemoveFirst() {
    if (items_.empty()) return nullptr;
    Ptr first = std::move(items_.front());
    items_.pop_front();
    return first;
  }

  std::vector<Ptr> ToArray() const { return std::vector<Ptr>(items_.begin(), items_.end()); }
  TList Copy() const { return *this; }

  Link begin() { return items_.begin(); }
  Link end() { return items_.end(); }
  ConstLink begin() const { return items_.begin(); }
  ConstLink end() const { return items_.end(); }

 private:
  std::list<Ptr> items_;
};
