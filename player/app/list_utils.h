// Small helpers over object lists. Null entries are skipped wherever a list is walked.
#pragma once

#include <memory>
#include <string>

#include "platform/core/object_list.h"
#include "platform/core/program_error.h"
#include "platform/core/random.h"

// Appends every non-Null object of source to the end of target, in order.
template <class T>
void AppendList(const TList<T>* source, TList<T>* target) {
  if (source == nullptr || target == nullptr) return;
  for (const auto& object : source->ToArray()) {
    if (object) target->AddLast(object);
  }
}

// Removes from target every non-Null object of source (each by value).
template <class T>
void RemoveListItems(const TList<T>* source, TList<T>* target) {
  if (source == nullptr || target == nullptr) return;
  for (const auto& object : source->ToArray()) {
    if (object) target->Remove(object);
  }
}

// Shuffles in place with the program's generator (Fisher-Yates: every order is
// equally likely, each object can land anywhere).
template <class T>
void ShuffleList(TList<T>* list) {
  if (list == nullptr || list->Count() < 2) return;
  auto objects = list->ToArray();
  for (int i = static_cast<int>(objects.size()) - 1; i > 0; --i) {
    std::swap(objects[static_cast<size_t>(i)], objects[static_cast<size_t>(Rand(0, i))]);
  }
  list->Clear();
  for (auto& object : objects) list->AddLast(std::move(object));
}

// The link at a 0-based index; past the last link it is a program error.
template <class T>
typename TList<T>::Link LinkAtIndex(TList<T>& list, int index) {
  if (index < 0 || index >= list.Count()) ProgramError("List index out of range");
  return std::next(list.begin(), index);
}

// The 0-based position of the object among the list's non-Null objects, or -1.
template <class T>
int IndexInList(const TList<T>* list, const std::shared_ptr<T>& object) {
  if (list == nullptr || object == nullptr) return -1;
  int index = 0;
  for (const auto& entry : *list) {
    if (!entry) continue;
    if (entry == object) return index;
    ++index;
  }
  return -1;
}

// The 0-based position of the link in the list, or -1.
template <class T>
int LinkIndex(TList<T>& list, typename TList<T>::Link link) {
  int index = 0;
  for (auto it = list.begin(); it != list.end(); ++it, ++index) {
    if (it == link) return index;
  }
  return -1;
}
