// Fuzz target: a pool folder's links file read into a link list, then looked
// up and edited the way the pool loader and the content makers do.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "player/content/element_links.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzTarget();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = WriteFuzzFile("links.pbl", data, size);
  TElementLinkList links;
  links.LoadLinksFile(path);
  if (links.IsEmpty()) return 0;
  const auto first = links.First();
  if (!first) return 0;
  const std::string child = links.GetChildName(first->parent);
  links.SetChildName(child, first->parent);
  links.SetChildName(first->parent, "");
  return 0;
}
