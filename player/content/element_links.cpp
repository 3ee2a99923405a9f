// Links files: pairs of 8-bit text lines, written with CR LF, read up to LF
// (or NUL, or the end) with CR dropped.
#include "player/content/element_links.h"

#include "platform/core/stream.h"

std::shared_ptr<TElementLink> TElementLink::NewLink(const std::string& parent, const std::string& child) {
  auto link = std::make_shared<TElementLink>();
  link->parent = parent;
  link->child = child;
  return link;
}

namespace {

// A line up to LF, NUL or the end of the file, every CR left out.
std::string ReadLinkLine(TStream& stream) {
  std::string line;
  char c = 0;
  while (stream.Read(&c, 1) == 1) {
    if (c == '\n' || c == '\0') break;
    if (c != '\r') line.push_back(c);
  }
  return line;
}

}  // namespace

int32_t TElementLinkList::LoadLinksFile(const std::string& path) {
  // Read as text, so that a byte-order mark does not become part of the
  // first picture's name.
  const auto stream = TStream::OpenRead("utf8::" + path);
  if (!stream) return 0;
  LoadLinks(*stream);
  stream->Close();
  return 0;
}

int32_t TElementLinkList::LoadLinks(TStream& stream) {
  while (!stream.Eof()) {
    const std::string parent = ReadLinkLine(stream);
    const std::string child = ReadLinkLine(stream);
    AddLast(TElementLink::NewLink(parent, child));
  }
  return 0;
}

int32_t TElementLinkList::SaveLinksFile(const std::string& path) const {
  const auto stream = TStream::OpenWrite(path);
  if (!stream) return 0;
  for (const auto& link : *this) {
    if (!link) continue;
    stream->WriteLine(link->parent);
    stream->WriteLine(link->child);
  }
  stream->Close();
  return 0;
}

std::string TElementLinkList::GetChildName(const std::string& parent) const {
  for (const auto& link : *this) {
    if (link && link->parent == parent) return link->child;
  }
  return "";
}

int32_t TElementLinkList::SetChildName(const std::string& parent, const std::string& child) {
  for (auto it = begin(); it != end(); ++it) {
    const auto& link = *it;
    if (!link || link->parent != parent) continue;
    if (child.empty()) {
      RemoveLink(it);
    } else {
      link->child = child;
    }
    return 0;
  }
  if (!child.empty()) AddLast(TElementLink::NewLink(parent, child));
  return 0;
}
