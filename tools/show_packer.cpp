// The show packer: checks a show folder, reads it into the content model
// (pools kept in the file, sets, a tool set leading to them, custom shapes,
// element data) and writes it with the content-file writer. Every mistake a
// show maker can make in the folder is named here, before anything is
// written, except a picture the decoder refuses, which is found and left out
// as it is written: the player itself would only show less.
#include "show_packer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "partial_output.h"
#include "platform/core/stream.h"
#include "platform/desktop/file_system.h"
#include "platform/pictures/decoder_messages.h"
#include "platform/pictures/picture_formats.h"
#include "platform/pictures/picture_loader.h"
#include "platform/pictures/picture_orientation.h"
#include "platform/pictures/pixmap.h"
#include "player/app/text_utils.h"
#include "player/content/clip_source.h"
#include "player/content/content_records.h"
#include "player/content/custom_shape.h"
#include "player/content/element_links.h"
#include "player/content/sound_format.h"
#include "player/pictures/element.h"
#include "player/pictures/element_pool.h"
#include "player/show/content_file.h"
#include "player/show/image_set.h"
#include "show_text.h"

namespace {

constexpr int32_t kLastBuiltInShape = 18;  // 19 has no layout of its own
constexpr int32_t kFirstCustomShape = 1000;
// A view time that makes a track shape start its track again when it ends;
// the player has no use for a time below it.
constexpr int32_t kRepeatShape = -1;
// Pixels on the longer side of a set's icon: its picture is decoded toward
// that size (a JPEG at an eighth of its own, a PNG or BMP at a whole fraction).
constexpr int kSetIconSide = 64;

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

bool ReadBytes(const std::string& path, std::vector<uint8_t>& bytes) {
  const auto stream = TStream::OpenRead(path);
  if (!stream) return false;
  bytes.resize(static_cast<size_t>(stream->Size()));
  return stream->TryReadBytes(bytes.data(), stream->Size());
}

// A whole decimal number, nothing else around it.
bool ParseWhole(const std::string& text, int32_t& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return !text.empty() && error == std::errc() && stop == end;
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// A path inside the show folder as the show maker knows it ("Pictures/Sea/a.jpg").
std::string InShow(const std::string& folder, const std::string& path) {
  const std::string prefix = folder + "/";
  return path.starts_with(prefix) ? path.substr(prefix.size()) : path;
}

std::string Joined(const std::vector<std::string>& messages) {
  std::string joined;
  for (size_t i = 0; i < messages.size(); ++i) {
    // Two decoders may try the same picture and say the same thing.
    if (std::find(messages.begin(), messages.begin() + static_cast<std::ptrdiff_t>(i), messages[i]) !=
        messages.begin() + static_cast<std::ptrdiff_t>(i)) {
      continue;
    }
    joined += (joined.empty() ? "" : "; ") + messages[i];
  }
  return joined;
}

// What a path is when it is neither a file nor a folder: "a named pipe", "a
// socket" or "a device"; "" otherwise (a missing path too). None holds a
// picture or a text, and reading a named pipe waits for a writer that may
// never come.
std::string SpecialFileKind(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return "";
  if (S_ISFIFO(info.st_mode)) return "a named pipe";
  if (S_ISSOCK(info.st_mode)) return "a socket";
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "a device";
  return "";
}

std::string NotAFile(const std::string& kind) {
  return kind + ", not a file";
}

// --- pools --------------------------------------------------------------------

// The kinds of picture the player shows, and the files that go with a picture.
bool IsPictureName(const std::string& name) {
  const std::string extension = Lower(ExtractExt(name));
  return extension == "jpg" || extension == "jpeg" || extension == "png" || extension == "bmp";
}

bool IsSideFileName(const std::string& name) {
  const std::string extension = Lower(ExtractExt(name));
  return extension == "txt" || extension == "url" || extension == "wav" || extension == "ogg";
}

// Why a file of a pool folder that is neither a picture nor a picture's side
// file is left out; "" for hidden files, which nobody means to pack.
std::string SkipReason(const std::string& path) {
  const std::string name = StripDir(path);
  if (name.empty() || name[0] == '.') return "";
  if (const std::string kind = SpecialFileKind(path); !kind.empty()) return NotAFile(kind);
  if (FileType(path) == FileKind::kFolder) return "a folder (pools hold no folders)";
  // Named as a picture the player shows, but not one by its first bytes.
  if (IsPictureName(name)) return "not a picture";
  if (IsKnownPictureFileName(path) || HasPictureContent(path)) {
    return "a kind of picture the player cannot show (it shows .jpg, .jpeg, .png and .bmp pictures)";
  }
  return "not a picture";
}

// Why a sound file cannot play, or "" when it can: the player plays WAV and
// Ogg Vorbis clips, each kind by its extension, with the checks it makes
// itself, which read a piece of the file at a time (a clip may be hours long).
std::string SoundFault(const std::string& path, const std::string& extension) {
  const auto stream = TStream::OpenRead(path);
  if (!stream) return "cannot be read";
  const int64_t size = stream->Size();
  std::string fault;
  PlanClip(StreamClipReader(*stream, 0, size), static_cast<uint64_t>(std::max<int64_t>(size, 0)),
           extension == "wav" ? SoundKind::kWav : SoundKind::kOggVorbis, &fault);
  return fault;
}

// What the side files of the pictures of one stem ("a" for a.jpg) give them.
struct SideFiles {
  std::string details;  // the text of <stem>.txt
  std::string link;     // the text of <stem>.url
  std::string sound;    // the name of the sound that plays
};

// Reads one pool folder: its pictures, their side files and its links file.
class PoolReader {
 public:
  PoolReader(const std::string& show, const std::string& name, const PackOptions& options)
      : show_(show), folder_(show + "/Pictures/" + name), name_(name), options_(options) {}

  // Fills the pool and appends one element data per picture; "" or the error.
  std::string Read(TElementPool& pool) {
    std::vector<std::string> files = ReadDirectory(folder_);
    std::sort(files.begin(), files.end());
    int32_t skipped = 0;
    std::map<std::string, std::vector<std::string>> sides;  // stem -> side file names
    bool has_links = false;
    for (const auto& file : files) {
      const std::string path = folder_ + "/" + file;
      const bool is_file = FileType(path) == FileKind::kFile;
      if (is_file && IsPictureName(file) && HasPictureContent(path)) {
        pictures_.push_back(file);
      } else if (is_file && file == "links.pbl") {
        has_links = true;
      } else if (is_file && IsSideFileName(file)) {
        sides[StripExt(file)].push_back(file);
      } else if (const std::string why = SkipReason(path); !why.empty()) {
        ++skipped;
        Skip(file, why);
      }
    }
    if (pictures_.empty()) {
      return "pool " + name_ + " has no pictures to pack" +
             (skipped > 0 ? " (every file in it was skipped)"
                          : " (its folder holds no .jpg, .jpeg, .png or .bmp file)");
    }
    for (const auto& [stem, names] : sides) {
      if (std::string error = ReadSideFiles(stem, names); !error.empty()) return error;
    }
    if (has_links) {
      if (std::string error = ReadLinks(); !error.empty()) return error;
    }
    for (const auto& picture : pictures_) {
      pool.files.push_back(folder_ + "/" + picture);
      // The writer pairs the data with the pictures it takes, in order: one
      // entry for each, and none for the pictures past the limit.
      if (options_.limit < 0 || pool.files.size() <= static_cast<size_t>(options_.limit)) {
        ElementDataList.AddLast(PictureData(picture));
      }
    }
    return "";
  }

 private:
  // A file of the pool as the show maker knows it ("Pictures/Sea/a.txt").
  std::string Named(const std::string& file) const { return InShow(show_, folder_ + "/" + file); }

  void Skip(const std::string& file, const std::string& why) const {
    if (options_.skipped) options_.skipped(Named(file), why);
  }

  bool HasPicture(const std::string& file) const {
    return std::find(pictures_.begin(), pictures_.end(), file) != pictures_.end();
  }

  bool HasPictureOfStem(const std::string& stem) const {
    return std::any_of(pictures_.begin(), pictures_.end(),
                       [&stem](const std::string& picture) { return StripExt(picture) == stem; });
  }

  // Why a side file is left out whose name ("a" of a.txt) names no picture.
  std::string NoPictureReason(const std::string& stem, const std::string& extension) const {
    if (HasPicture(stem)) {
      // "a.jpg.txt": the picture's whole name where only its stem belongs.
      return "a side file takes its picture's name without the extension: " + Quoted(StripExt(stem) + "." + extension) +
             " for " + Quoted(stem);
    }
    return "there is no picture named " + Quoted(stem) + " (.jpg, .jpeg, .png or .bmp) beside it";
  }

  // "" or why a side file's text cannot be read, which fails the pack.
  std::string ReadSideFiles(const std::string& stem, const std::vector<std::string>& names) {
    SideFiles found;
    for (const auto& name : names) {
      const std::string extension = Lower(ExtractExt(name));
      if (!HasPictureOfStem(stem)) {
        Skip(name, NoPictureReason(stem, ExtractExt(name)));
        continue;
      }
      if (extension == "txt" || extension == "url") {
        ShowText side = ReadShowText(folder_ + "/" + name, Named(name));
        if (!side.fault.empty()) return side.fault;
        (extension == "txt" ? found.details : found.link) = std::move(side.text);
        continue;
      }
      if (const std::string fault = SoundFault(folder_ + "/" + name, extension); !fault.empty()) {
        Skip(name, fault);
      } else if (!found.sound.empty()) {
        Skip(name, found.sound + " plays for that picture");
      } else {
        found.sound = name;
      }
    }
    sides_[stem] = found;
    return "";
  }

  // The links file: pairs of lines, a picture and then its sub-picture. A
  // pair the player could not use is reported and left out; a file that
  // cannot be read as text fails the pack.
  std::string ReadLinks() {
    const ShowText text = ReadShowText(folder_ + "/links.pbl", Named("links.pbl"));
    if (!text.fault.empty()) return text.fault;
    TElementLinkList links;
    links.LoadLinks(*TStream::FromBytes(std::vector<uint8_t>(text.text.begin(), text.text.end())));
    std::map<std::string, int32_t> linked_on;  // parent -> its line
    int32_t line = -1;
    for (const auto& link : links) {
      line += 2;
      const std::string at = "links.pbl line " + std::to_string(line);
      if (link->parent.empty() && link->child.empty()) continue;  // blank lines
      std::string why;
      if (link->parent.empty()) {
        why = "an empty line where a picture's name belongs";
      } else if (link->child.empty()) {
        why = "no line with the sub-picture of " + Quoted(link->parent) + " follows";
      } else if (link->parent == link->child) {
        why = Quoted(link->parent) + " cannot be its own sub-picture";
      } else if (!HasPicture(link->parent) || !HasPicture(link->child)) {
        const std::string& missing = HasPicture(link->parent) ? link->child : link->parent;
        why = "no picture " + Quoted(missing) + " in Pictures/" + name_;
      } else if (linked_on.contains(link->parent)) {
        why = Quoted(link->parent) + " has its sub-picture on line " + std::to_string(linked_on[link->parent]);
      }
      if (!why.empty()) {
        Skip(at, why);
        continue;
      }
      linked_on[link->parent] = line;
      children_[link->parent] = link->child;
    }
    return "";
  }

  std::shared_ptr<TElement> PictureData(const std::string& picture) {
    auto data = std::make_shared<TElement>();
    const SideFiles& sides = sides_[StripExt(picture)];
    data->detailText = Trim(sides.details);
    const std::vector<std::string> url = Split(sides.link, '\n');
    if (!url.empty()) data->urlAddress = Trim(url[0]);
    if (url.size() > 1) data->urlTitle = Trim(url[1]);
    if (!sides.sound.empty()) data->audioFile = folder_ + "/" + sides.sound;
    if (children_.contains(picture)) data->subImageFile = folder_ + "/" + children_[picture];
    return data;
  }

  const std::string show_;
  const std::string folder_;
  const std::string name_;
  const PackOptions& options_;
  std::vector<std::string> pictures_;
  std::map<std::string, SideFiles> sides_;
  std::map<std::string, std::string> children_;  // picture -> sub-picture
};

std::string ReadPools(const std::string& folder, const PackOptions& options) {
  const std::string pictures = folder + "/Pictures";
  std::vector<std::string> pools = ReadDirectory(pictures);
  std::sort(pools.begin(), pools.end());
  for (const auto& name : pools) {
    if (name.starts_with(".") || FileType(pictures + "/" + name) != FileKind::kFolder) continue;
    auto pool = std::make_shared<TElementPool>();
    pool->name = name;
    pool->retained = 1;
    if (std::string error = PoolReader(folder, name, options).Read(*pool); !error.empty()) return error;
    PoolList.AddLast(pool);
  }
  if (PoolList.IsEmpty()) return "no pools below " + pictures;
  return "";
}

// --- custom shapes ----------------------------------------------------------------

// The shape reader is given the checked text (a UTF-16 file's decoded) as
// lines of numbers.
int32_t LoadShapeText(TCustomShape& shape, const std::string& text, CustomShapeFault& fault) {
  const auto stream = TStream::FromBytes(std::vector<uint8_t>(text.begin(), text.end()), TStream::Numbers::kTextLines);
  return shape.ReadFromStream(stream, &fault);
}

std::string ReadShapes(const std::string& folder, const PackOptions& options) {
  std::vector<std::string> files = ReadDirectory(folder + "/Shapes");
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    if (file.starts_with(".")) continue;
    if (const std::string kind = SpecialFileKind(folder + "/Shapes/" + file); !kind.empty()) {
      if (options.skipped) options.skipped("Shapes/" + file, NotAFile(kind));
      continue;
    }
    if (ExtractExt(file) != "txt") {
      if (options.skipped) options.skipped("Shapes/" + file, "not a shape file (shape files end in .txt)");
      continue;
    }
    const std::string at = "Shapes/" + file;
    const ShowText text = ReadShowText(folder + "/" + at, at);
    if (!text.fault.empty()) return text.fault;
    auto shape = std::make_shared<TCustomShape>();
    CustomShapeFault fault;
    if (LoadShapeText(*shape, text.text, fault) != 1) {
      if (fault.line == 0) return at + ": could not be read";
      return at + " line " + std::to_string(fault.line) + ": " + fault.what;
    }
    shape->filePath = folder + "/" + at;
    shape->name = StripExt(file);
    if (shape->vertexCount == 0) return at + ": the shape has no vertices, so no picture has a place on it";
    CustomShapes.AddLast(shape);
  }
  return "";
}

// --- sets -------------------------------------------------------------------------

// The set's button on the sets wheel: the first picture of its first pool
// that decodes (one that does not is left out of the show).
std::shared_ptr<TPixmap> SetIcon(const std::string& pools) {
  const std::string first_pool = pools.substr(0, pools.find('\0'));
  for (const auto& pool : PoolList) {
    if (pool->name != first_pool) continue;
    for (const auto& file : pool->files) {
      std::vector<uint8_t> bytes;
      if (!ReadBytes(file, bytes)) continue;
      const auto picture = DecodeUprightPixmap(bytes.data(), static_cast<int64_t>(bytes.size()), kSetIconSide);
      if (picture) return picture->Thumbnail(kSetIconSide);
    }
    return nullptr;
  }
  return nullptr;
}

// One line of sets.txt, checked field by field against the show.
class SetLine {
 public:
  SetLine(int32_t number, std::vector<std::string> fields, int32_t custom_shapes)
      : at_("sets.txt line " + std::to_string(number) + ": "),
        fields_(std::move(fields)),
        custom_shapes_(custom_shapes) {}

  // Fills the set from the line; "" or what is wrong with it.
  std::string Fill(TImageSet& set, bool is_tool_set) const {
    if (fields_.size() < 6 || fields_.size() > 8) {
      return at_ + std::to_string(fields_.size()) +
             " fields; a set has 6 to 8: name|pools|background pools|shapes|times|view ms|randomize|auto-activate";
    }
    set.name = Trim(fields_[0]);
    if (set.name.empty() && !is_tool_set) return at_ + "the set has no name";
    std::string error = Pools(fields_[1], "pool", set.picturePath);
    if (error.empty()) error = Pools(fields_[2], "background pool", set.backgroundPath);
    if (error.empty() && set.picturePath.empty() && !is_tool_set) {
      error = at_ + "set " + Quoted(set.name) + " names no pools, so it would show no pictures";
    }
    if (error.empty()) error = Shapes(set);
    if (error.empty() && set.shapesQue->IsEmpty() && !is_tool_set) {
      error = at_ + "set " + Quoted(set.name) + " has no shapes to show its pictures on";
    }
    if (error.empty()) error = Times(set);
    if (error.empty()) error = ViewTime(set);
    if (error.empty() && fields_.size() > 6) error = Number(fields_[6], "randomize", true, set.randomize);
    if (error.empty() && fields_.size() > 7) error = Number(fields_[7], "auto-activate", true, set.autoActivate);
    return error;
  }

 private:
  // A list of pool names as the model keeps it (joined by U+0000).
  std::string Pools(const std::string& field, const std::string& kind, std::string& joined) const {
    for (const auto& item : Split(field, ',')) {
      const std::string name = Trim(item);
      if (name.empty()) continue;
      const bool exists =
          std::any_of(PoolList.begin(), PoolList.end(), [&name](const auto& pool) { return pool->name == name; });
      if (!exists) return at_ + kind + " " + Quoted(name) + ": there is no folder of pictures Pictures/" + name;
      if (!joined.empty()) joined.push_back('\0');
      joined += name;
    }
    return "";
  }

  std::string Shapes(TImageSet& set) const {
    for (const auto& item : Split(fields_[3], ',')) {
      const std::string text = Trim(item);
      if (text.empty()) continue;
      int32_t shape = 0;
      if (!ParseWhole(text, shape)) return at_ + "shape " + Quoted(text) + " is not a number";
      const bool built_in = shape >= 1 && shape <= kLastBuiltInShape;
      if (shape >= kFirstCustomShape && shape - kFirstCustomShape >= custom_shapes_) {
        if (custom_shapes_ == 0) return at_ + "shape " + text + ": the show has no custom shapes (Shapes/*.txt)";
        return at_ + "shape " + text + ": the show's custom shapes are " + std::to_string(kFirstCustomShape) +
               (custom_shapes_ > 1 ? " to " + std::to_string(kFirstCustomShape + custom_shapes_ - 1) : "");
      }
      if (!built_in && shape < kFirstCustomShape) {
        return at_ + "shape " + text + " is not a shape (1 to 18, or 1000 and up for the show's custom shapes)";
      }
      set.shapesQue->AddLast(intobject::NewValue(shape));
    }
    return "";
  }

  // The times as written: the player reads a 0 out of the list itself.
  std::string Times(TImageSet& set) const {
    if (Trim(fields_[4]).empty()) return "";
    set.timesQue = std::make_shared<TList<intobject>>();
    for (const auto& item : Split(fields_[4], ',')) {
      const std::string text = Trim(item);
      if (text.empty()) continue;
      int32_t time = 0;
      if (!ParseWhole(text, time)) return at_ + "time " + Quoted(text) + " is not a whole number of milliseconds";
      if (time < kRepeatShape) {
        return at_ + "time " + Quoted(text) + " is not a view time the player uses (milliseconds; " +
               std::to_string(kRepeatShape) + " to repeat the shape)";
      }
      set.timesQue->AddLast(intobject::NewValue(time));
    }
    return "";
  }

  std::string ViewTime(TImageSet& set) const {
    const std::string error = Number(fields_[5], "view ms", false, set.viewDuration);
    if (!error.empty() || set.viewDuration >= kRepeatShape) return error;
    return at_ + "view ms " + Quoted(Trim(fields_[5])) +
           " is not a view time the player uses (milliseconds; 0 for no limit, " + std::to_string(kRepeatShape) +
           " to repeat the shape)";
  }

  std::string Number(const std::string& field, const std::string& what, bool flag, int32_t& value) const {
    const std::string text = Trim(field);
    value = 0;
    if (text.empty()) return "";
    const bool number = ParseWhole(text, value);
    if (flag && (!number || (value != 0 && value != 1))) return at_ + what + " " + Quoted(text) + " is not 0 or 1";
    if (!number) return at_ + what + " " + Quoted(text) + " is not a whole number";
    return "";
  }

  const std::string at_;
  const std::vector<std::string> fields_;
  const int32_t custom_shapes_;
};

std::string ReadSets(const std::string& folder) {
  if (const std::string kind = SpecialFileKind(folder + "/sets.txt"); !kind.empty()) {
    return "sets.txt: " + NotAFile(kind);
  }
  if (FileType(folder + "/sets.txt") != FileKind::kFile) return "sets.txt: there is no sets.txt in " + folder;
  const ShowText sets = ReadShowText(folder + "/sets.txt", "sets.txt");
  if (!sets.fault.empty()) return sets.fault;
  std::string follow_ups;
  std::map<std::string, int32_t> set_lines;  // name -> its line
  int32_t tool_set_line = 0;
  int32_t number = 0;
  for (const auto& raw : Split(sets.text, '\n')) {
    ++number;
    std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    const bool is_tool_set = line[0] == '*';
    if (is_tool_set) line = line.substr(1);
    const std::string at = "sets.txt line " + std::to_string(number) + ": ";
    if (is_tool_set && tool_set_line != 0) {
      return at + "a second start set (\"*\"); the first is on line " + std::to_string(tool_set_line);
    }
    auto set = is_tool_set ? ToolSet : std::make_shared<TImageSet>();
    const std::string error = SetLine(number, Split(line, '|'), CustomShapes.Count()).Fill(*set, is_tool_set);
    if (!error.empty()) return error;
    set->setIconPixmap = SetIcon(set->picturePath);
    for (const auto& background : Split(set->backgroundPath, '\0')) {
      for (const auto& pool : PoolList) {
        if (pool->name == background) pool->background = 1;
      }
    }
    if (is_tool_set) {
      tool_set_line = number;
      continue;
    }
    if (set_lines.contains(set->name)) {
      return at + "a set named " + Quoted(set->name) + " is on line " + std::to_string(set_lines[set->name]) +
             " already";
    }
    set_lines[set->name] = number;
    if (!follow_ups.empty()) follow_ups.push_back('\0');
    follow_ups += set->name;
    SetList.AddLast(set);
  }
  if (tool_set_line == 0) ToolSet->name = "Tools";
  if (SetList.IsEmpty()) return "sets.txt names no sets";
  ToolSet->nextSet = follow_ups;
  return "";
}

// --- writing ----------------------------------------------------------------------

using Header = std::map<std::string, std::string>;

// The key=value lines of show.txt, when the show has one; "" or why it cannot
// be read. Like a missing one, a show.txt that is no file leaves the show
// without a title or credits, and is reported.
std::string ReadHeader(const std::string& folder, Header& header, const PackOptions& options) {
  if (const std::string kind = SpecialFileKind(folder + "/show.txt"); !kind.empty()) {
    if (options.skipped) options.skipped("show.txt", NotAFile(kind));
    return "";
  }
  if (FileType(folder + "/show.txt") != FileKind::kFile) return "";
  const ShowText show = ReadShowText(folder + "/show.txt", "show.txt");
  if (!show.fault.empty()) return show.fault;
  for (const auto& line : Split(show.text, '\n')) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string value = Trim(line.substr(equals + 1));
    for (size_t at = value.find("\\n"); at != std::string::npos; at = value.find("\\n", at + 1)) {
      value.replace(at, 2, "\n");
    }
    header[Trim(line.substr(0, equals))] = value;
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

// Why a picture the writer could not make into a record is left out, with
// the decoder's words when it said any.
std::string UnreadablePicture(const std::string& path, const std::string& said) {
  if (FileType(path) != FileKind::kFile) return "could not be read";
  return "could not be read as a picture" + (said.empty() ? "" : " (" + said + ")");
}

// A pool that lost every picture it had while it was written shows nothing;
// it fails the pack as an empty pool does.
std::string EmptiedPool(const std::string& folder, const std::set<std::string>& packed_in, int32_t limit) {
  for (const auto& pool : PoolList) {
    if (packed_in.contains(folder + "/Pictures/" + pool->name)) continue;
    if (limit >= 0 && static_cast<size_t>(limit) < pool->files.size()) {
      return "pool " + pool->name + " has no pictures to pack (the limit takes " + std::to_string(limit) +
             " of its pictures, and " + (limit == 1 ? "that one was" : "each was") + " left out)";
    }
    return "pool " + pool->name + " has no pictures to pack (every file in it was skipped)";
  }
  return "";
}

std::string WriteContentFile(const std::string& folder, const std::string& output, Header& header,
                             const PackOptions& options) {
  if (FileType(output) == FileKind::kFolder) return output + ": could not be written: " + std::strerror(EISDIR);
  PartialOutput partial(output);
  if (!partial.Stream()) return output + ": could not be written: " + partial.Failure();
  int32_t total = PicturesToPack(options.limit);
  int32_t done = 0;
  bool full = false;
  std::set<std::string> packed_in;  // the pool folders with a picture packed
  DecoderMessages messages;
  // Decoding every picture ahead of the write would cost a good part of the
  // write again; a picture the decoder refuses is found, and left out, here.
  SetPoolWriteObserver([&](const std::string& file, PictureWrite outcome) {
    const std::string said = Joined(messages.Take());
    if (outcome == PictureWrite::kNotWritten) {
      full = true;
      return false;
    }
    if (outcome == PictureWrite::kUnreadable) {
      if (options.skipped) options.skipped(InShow(folder, file), UnreadablePicture(file, said));
      --total;
      return true;
    }
    if (!said.empty() && options.warned) options.warned(InShow(folder, file), said);
    packed_in.insert(ExtractDir(file));
    ++done;
    if (options.progress) options.progress(InShow(folder, file), done, total);
    return true;
  });
  const int32_t written = WriteWrapperToStream(*partial.Stream(), header["title"], header["author"], header["date"],
                                               header["url"], header["email"], header["description"], options.level,
                                               options.limit, options.format, options.flags);
  SetPoolWriteObserver(nullptr);
  if (!partial.Failure().empty()) return output + ": could not be written: " + partial.Failure();
  if (full) return "the show is larger than a content file can hold (2 GB); pack fewer pictures or a lower --level";
  if (written != 1) {
    return output + ": could not be written: the show is larger than a content file can hold (2 GB)";
  }
  if (const std::string emptied = EmptiedPool(folder, packed_in, options.limit); !emptied.empty()) return emptied;
  const std::string failure = partial.Commit();
  return failure.empty() ? "" : output + ": could not be written: " + failure;
}

}  // namespace

std::string PackShow(const std::string& folder, const std::string& output, const PackOptions& options) {
  SetList.Clear();
  ToolSet = std::make_shared<TImageSet>();
  PoolList.Clear();
  ElementDataList.Clear();
  CustomShapes.Clear();
  if (FileType(folder) != FileKind::kFolder) return folder + ": there is no show folder of that name";
  std::string error = ReadShapes(folder, options);
  if (error.empty()) error = ReadPools(folder, options);
  if (error.empty()) error = ReadSets(folder);
  Header header;
  if (error.empty()) error = ReadHeader(folder, header, options);
  return error.empty() ? WriteContentFile(folder, output, header, options) : error;
}
