// The show packer: reads a show folder into the content model (pools kept in
// the file, sets, a tool set leading to them, custom shapes, element data)
// and writes it with WriteWrapper.
#include "show_packer.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

#include "platform/file_system.h"
#include "platform/picture_formats.h"
#include "platform/pixmap.h"
#include "platform/stream.h"
#include "player/content/custom_shape.h"
#include "player/content/element_links.h"
#include "player/pictures/element.h"
#include "player/pictures/element_pool.h"
#include "player/show/content_file.h"
#include "player/show/image_set.h"

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> items;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, separator)) items.push_back(item);
  if (!text.empty() && text.back() == separator) items.emplace_back();
  return items;
}

std::string Trim(const std::string& text) {
  const size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) return "";
  return text.substr(start, text.find_last_not_of(" \t\r\n") - start + 1);
}

std::string ReadText(const std::string& path) {
  const auto stream = TStream::OpenRead(path);
  if (!stream) return "";
  std::string text(static_cast<size_t>(stream->Size()), '\0');
  stream->Read(text.data(), stream->Size());
  return text;
}

// A list field of sets.txt ("a, b") as the model keeps it (items joined by U+0000).
std::string JoinedList(const std::string& field) {
  std::string joined;
  for (const auto& item : Split(field, ',')) {
    const std::string name = Trim(item);
    if (name.empty()) continue;
    if (!joined.empty()) joined.push_back('\0');
    joined += name;
  }
  return joined;
}

std::shared_ptr<TList<intobject>> NumberList(const std::string& field) {
  auto list = std::make_shared<TList<intobject>>();
  for (const auto& item : Split(field, ',')) {
    const int32_t value = std::atoi(Trim(item).c_str());
    if (value != 0) list->AddLast(intobject::NewValue(value));
  }
  return list;
}

std::string LowerExtension(const std::string& name) {
  std::string extension = ExtractExt(name);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return extension;
}

// The kinds of picture the player shows, and the files that go with a picture.
bool IsPictureName(const std::string& name) {
  const std::string extension = LowerExtension(name);
  return extension == "jpg" || extension == "jpeg" || extension == "png" || extension == "bmp";
}

bool IsSideFileName(const std::string& name) {
  const std::string extension = LowerExtension(name);
  return name == "links.pbl" || extension == "txt" || extension == "url" || extension == "wav" || extension == "ogg";
}

// Why a file of a pool folder that is neither a picture nor a picture's side
// file is left out; "" for hidden files, which nobody means to pack.
std::string SkipReason(const std::string& path) {
  const std::string name = StripDir(path);
  if (name.empty() || name[0] == '.') return "";
  if (FileType(path) == FileKind::kFolder) return "a folder (pools hold no folders)";
  if (IsKnownPictureFileName(path) || HasPictureContent(path)) {
    return "a kind of picture the player cannot show (it shows .jpg, .jpeg, .png and .bmp pictures)";
  }
  return "not a picture";
}

// A path inside the show folder as the show maker knows it ("Pictures/Sea/a.jpg").
std::string InShow(const std::string& folder, const std::string& path) {
  const std::string prefix = folder + "/";
  return path.starts_with(prefix) ? path.substr(prefix.size()) : path;
}

std::map<std::string, std::string> ReadHeader(const std::string& path) {
  std::map<std::string, std::string> header;
  for (const auto& line : Split(ReadText(path), '\n')) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string value = Trim(line.substr(equals + 1));
    for (size_t at = value.find("\\n"); at != std::string::npos; at = value.find("\\n", at + 1)) {
      value.replace(at, 2, "\n");
    }
    header[Trim(line.substr(0, equals))] = value;
  }
  return header;
}

std::shared_ptr<TElement> PictureData(const std::string& picture, const TElementLinkList& links,
                                      const std::string& pool_folder) {
  auto data = std::make_shared<TElement>();
  const std::string stem = StripExt(picture);
  data->detailText = Trim(ReadText(stem + ".txt"));
  const std::vector<std::string> url = Split(ReadText(stem + ".url"), '\n');
  if (!url.empty()) data->urlAddress = Trim(url[0]);
  if (url.size() > 1) data->urlTitle = Trim(url[1]);
  for (const char* kind : {".wav", ".ogg"}) {
    if (FileType(stem + kind) == FileKind::kFile) data->audioFile = stem + kind;
  }
  const std::string child = links.GetChildName(StripDir(picture));
  if (!child.empty() && FileType(pool_folder + "/" + child) == FileKind::kFile) {
    data->subImageFile = pool_folder + "/" + child;
  }
  return data;
}

std::string ReadPools(const std::string& folder, const PackOptions& options) {
  const std::string pictures = folder + "/Pictures";
  std::vector<std::string> pools = ReadDirectory(pictures);
  std::sort(pools.begin(), pools.end());
  for (const auto& name : pools) {
    const std::string pool_folder = pictures + "/" + name;
    if (FileType(pool_folder) != FileKind::kFolder) continue;
    auto pool = std::make_shared<TElementPool>();
    pool->name = name;
    pool->retained = 1;
    TElementLinkList links;
    links.LoadLinksFile(pool_folder + "/links.pbl");
    std::vector<std::string> files = ReadDirectory(pool_folder);
    std::sort(files.begin(), files.end());
    int32_t skipped = 0;
    for (const auto& file : files) {
      const std::string path = pool_folder + "/" + file;
      if (!IsPictureName(file) || FileType(path) != FileKind::kFile) {
        if (IsSideFileName(file) && FileType(path) == FileKind::kFile) continue;
        const std::string why = SkipReason(path);
        if (why.empty()) continue;
        ++skipped;
        if (options.skipped) options.skipped(InShow(folder, path), why);
        continue;
      }
      if (!HasPictureContent(path)) return InShow(folder, path) + ": not a picture";
      pool->files.push_back(path);
      // One entry per picture, in the order the pictures are written.
      ElementDataList.AddLast(PictureData(path, links, pool_folder));
    }
    if (pool->files.empty()) {
      return "pool " + name + " has no pictures to pack" +
             (skipped > 0 ? " (every file in it was skipped)"
                          : " (its folder holds no .jpg, .jpeg, .png or .bmp file)");
    }
    PoolList.AddLast(pool);
  }
  if (PoolList.IsEmpty()) return "no pools below " + pictures;
  return "";
}

std::shared_ptr<TPixmap> SetIcon(const std::string& pools) {
  const size_t end = pools.find('\0');
  const std::string first_pool = pools.substr(0, end);
  for (const auto& pool : PoolList) {
    if (pool->name != first_pool) continue;
    const auto picture = LoadPixmap(pool->files.front(), 64);
    return picture ? picture->Thumbnail(64) : nullptr;
  }
  return nullptr;
}

std::string ReadSets(const std::string& folder) {
  std::string follow_ups;
  bool tool_set_seen = false;
  for (const auto& raw : Split(ReadText(folder + "/sets.txt"), '\n')) {
    std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    const bool is_tool_set = line[0] == '*';
    if (is_tool_set) line = line.substr(1);
    const std::vector<std::string> fields = Split(line, '|');
    if (fields.size() < 6) return "a line of sets.txt has fewer than 6 fields: " + line;
    auto set = is_tool_set ? ToolSet : std::make_shared<TImageSet>();
    set->name = Trim(fields[0]);
    set->picturePath = JoinedList(fields[1]);
    set->backgroundPath = JoinedList(fields[2]);
    set->shapesQue = NumberList(fields[3]);
    set->timesQue = Trim(fields[4]).empty() ? nullptr : NumberList(fields[4]);
    set->viewDuration = std::atoi(fields[5].c_str());
    set->randomize = fields.size() > 6 ? std::atoi(fields[6].c_str()) : 0;
    set->autoActivate = fields.size() > 7 ? std::atoi(fields[7].c_str()) : 0;
    set->setIconPixmap = SetIcon(set->picturePath);
    for (const auto& background : Split(set->backgroundPath, '\0')) {
      for (const auto& pool : PoolList) {
        if (pool->name == background) pool->background = 1;
      }
    }
    if (is_tool_set) {
      tool_set_seen = true;
      continue;
    }
    if (!follow_ups.empty()) follow_ups.push_back('\0');
    follow_ups += set->name;
    SetList.AddLast(set);
  }
  if (!tool_set_seen) ToolSet->name = "Tools";
  if (SetList.IsEmpty()) return "sets.txt names no sets";
  ToolSet->nextSet = follow_ups;
  return "";
}

std::string ReadShapes(const std::string& folder) {
  std::vector<std::string> files = ReadDirectory(folder + "/Shapes");
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    if (ExtractExt(file) != "txt") continue;
    const auto shape = TCustomShape::NewFromFile(folder + "/Shapes/" + file);
    if (!shape || shape->vertexCount == 0) return "shape file " + file + " cannot be read";
    CustomShapes.AddLast(shape);
  }
  return "";
}

// The pictures the writer takes from the pools.
int32_t PicturesToPack(int32_t limit) {
  int32_t total = 0;
  for (const auto& pool : PoolList) {
    const auto count = static_cast<int32_t>(pool->files.size());
    total += limit < 0 ? count : std::min(limit, count);
  }
  return total;
}

// Writes the content file beside the output and renames it onto the output
// when it is whole; a failure leaves nothing behind.
std::string WriteContentFile(const std::string& folder, const std::string& output, const PackOptions& options) {
  auto header = ReadHeader(folder + "/show.txt");
  const int32_t total = PicturesToPack(options.limit);
  int32_t done = 0;
  std::string unreadable;
  SetPoolWriteObserver([&](const std::string& file, bool written) {
    if (!written) {
      unreadable = file;
      return;
    }
    ++done;
    if (options.progress) options.progress(done, total);
  });
  const std::string partial = output + "." + std::to_string(getpid()) + ".part";
  const int32_t written =
      WriteWrapper(partial, header["title"], header["author"], header["date"], header["url"], header["email"],
                   header["description"], options.level, options.limit, options.format, options.flags);
  SetPoolWriteObserver(nullptr);
  if (written == 1 && std::rename(partial.c_str(), output.c_str()) == 0) return "";
  std::remove(partial.c_str());
  if (!unreadable.empty()) return InShow(folder, unreadable) + ": could not be read as a picture";
  return output + ": could not be written";
}

}  // namespace

std::string PackShow(const std::string& folder, const std::string& output, const PackOptions& options) {
  SetList.Clear();
  ToolSet = std::make_shared<TImageSet>();
  PoolList.Clear();
  ElementDataList.Clear();
  CustomShapes.Clear();
  std::string error = ReadPools(folder, options);
  if (error.empty()) error = ReadSets(folder);
  if (error.empty()) error = ReadShapes(folder);
  return error.empty() ? WriteContentFile(folder, output, options) : error;
}
