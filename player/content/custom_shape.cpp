// Custom shapes: the record in the content file and the same record as a text
// shape file (one decimal number per line, the icon as hex lines). Both come
// from outside, so a damaged record gives 0 and never ends the program.
#include "player/content/custom_shape.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <numbers>
#include <string>
#include <utility>

#include "engine/api.h"
#include "platform/core/stream.h"
#include "platform/desktop/file_system.h"
#include "player/app/bounded_numbers.h"
#include "player/app/log.h"
#include "player/app/scene_math.h"
#include "player/content/content_records.h"
#include "player/content/icon_codec.h"
#include "player/content/shape_table.h"

TList<TCustomShape> CustomShapes;

float CustomShapeRotationSpeed(float cam_distance) {
  const int32_t whole = TruncatedInt32(cam_distance);
  // A ring of no pictures has no radius: such a shape does not turn.
  if (whole == 0) return 0.0f;
  return static_cast<float>(0.5 / RingRadius(whole));
}

std::shared_ptr<TCustomShape> TCustomShape::NewFromFile(const std::string& path) {
  auto shape = std::make_shared<TCustomShape>();
  if (shape->LoadFile(path) == 0) return nullptr;
  return shape;
}

int32_t TCustomShape::SaveFile(const std::string& path) const {
  const auto stream = TStream::OpenWrite("utf8::" + path);
  if (!stream) return 0;
  const int32_t result = WriteToStream(*stream);
  stream->Close();
  // A write the disk refused leaves a cut file behind: that is no shape file.
  return stream->WriteError() == 0 ? result : 0;
}

namespace {

constexpr int32_t kHexBytesPerLine = 32;
// Every number of a shape (camera distance, turning speed, each vertex's
// position and angles) lies within this of 0: no arrangement of pictures 2
// units wide needs more, and within it every distance, time and angle the
// show works out from them stays a finite number.
constexpr float kLargestShapeNumber = 1.0e6f;

bool IsText(const TStream& stream) {
  return stream.NumberFormat() == TStream::Numbers::kTextLines;
}

void WriteIconHex(TStream& stream, const std::vector<uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string line;
  for (size_t i = 0; i < bytes.size(); ++i) {
    line.push_back(kDigits[bytes[i] >> 4]);
    line.push_back(kDigits[bytes[i] & 0x0F]);
    if ((i + 1) % kHexBytesPerLine == 0) {
      stream.WriteLine(line);
      line.clear();
    }
  }
  // A last, partial line has nothing after it and so no line end.
  stream.WriteString(line);
}

int HexValue(char c) {
  const int value = static_cast<unsigned char>(c) - 48;
  return value <= 9 ? value : value - 7;
}

// Follows the reading of a record field by field, so that a reader that
// gives up can say what it wanted and, in a shape file, on which line.
class FieldTrail {
 public:
  FieldTrail(TStream& stream, CustomShapeFault* fault) : stream_(stream), fault_(fault) {}

  // The field read next, by its name in messages ("the camera distance").
  void Next(std::string name) {
    name_ = std::move(name);
    vertex_field_ = nullptr;
    start_ = stream_.Pos();
  }
  // A number of a vertex ("y"): its name is made only if a message needs it,
  // not for each of the numbers of a shape that reads well.
  void NextOfVertex(const char* field, int32_t vertex, int32_t count) {
    vertex_field_ = field;
    vertex_ = vertex;
    vertex_count_ = count;
    start_ = stream_.Pos();
  }
  // A number of the field; false (and noted) when the file ends before it.
  bool Int(int32_t& value) { return stream_.TryReadInt(value) || Ended(); }
  bool Float(float& value) { return stream_.TryReadFloat(value) || Ended(); }

  // The file ends before the field. A field that starts a line of its own
  // (every number does) belongs on the line after a last line that has no
  // line end; the rest of the icon's digits continue that line.
  bool Ended(bool starts_line = true) {
    const Place end = PlaceOf(stream_.Size());
    Note(end.line + (starts_line && end.in_line ? 1 : 0), "the file ends before " + Name());
    return false;
  }
  // A number of the field, read whole, outside the range of a shape's numbers.
  bool OutOfRange(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return Bad(Name() + " is " + text + "; a shape's numbers lie within -1000000 and 1000000");
  }
  // The field, read whole, holds what no shape has.
  bool Bad(const std::string& what) {
    Note(PlaceOf(start_).line, what);
    return false;
  }
  // Something inside the field, at position, is not what belongs there.
  bool BadAt(int64_t position, const std::string& what) {
    Note(PlaceOf(position).line, what);
    return false;
  }

 private:
  struct Place {
    int32_t line = 0;      // from 1; 0 when the record is not text
    bool in_line = false;  // the text before the place does not end a line
  };

  std::string Name() const {
    if (vertex_field_ == nullptr) return name_;
    return "the " + std::string(vertex_field_) + " of vertex " + std::to_string(vertex_) + " (of " +
           std::to_string(vertex_count_) + ")";
  }

  Place PlaceOf(int64_t position) {
    Place place;
    if (fault_ == nullptr || !IsText(stream_) || !stream_.Seek(0)) return place;
    place.line = 1;
    char c = 0;
    for (int64_t i = 0; i < position && stream_.Read(&c, 1) == 1; ++i) {
      if (c == '\n') ++place.line;
      place.in_line = c != '\n';
    }
    return place;
  }

  void Note(int32_t line, const std::string& what) {
    if (fault_ == nullptr) return;
    fault_->line = line;
    fault_->what = what;
  }

  TStream& stream_;
  CustomShapeFault* fault_;
  std::string name_;
  const char* vertex_field_ = nullptr;  // set while a vertex's number is read
  int32_t vertex_ = 0;
  int32_t vertex_count_ = 0;
  int64_t start_ = 0;
};

// The pending line end before every 33rd byte must be LF or CR LF.
bool ReadHexLineEnd(TStream& stream, FieldTrail& trail) {
  const int64_t start = stream.Pos();
  char c = 0;
  if (!stream.TryReadBytes(&c, 1)) return trail.Ended();
  if (c == '\r' && !stream.TryReadBytes(&c, 1)) return trail.Ended();
  if (c == '\n') return true;
  Log("Malformed line terminator", 1);
  return trail.BadAt(start, "a line of the icon runs on past " + std::to_string(2 * kHexBytesPerLine) + " digits");
}

bool ReadIconHex(TStream& stream, std::vector<uint8_t>& bytes, FieldTrail& trail) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0 && i % kHexBytesPerLine == 0 && !ReadHexLineEnd(stream, trail)) return false;
    char digits[2];
    if (!stream.TryReadBytes(digits, 2)) return trail.Ended(false);
    bytes[i] = static_cast<uint8_t>(16 * HexValue(digits[0]) + HexValue(digits[1]));
  }
  return true;
}

bool ReadIcon(const std::shared_ptr<TStream>& record, IconPicture& icon, FieldTrail& trail) {
  TStream& stream = *record;
  int32_t length = 0;
  trail.Next("the icon's length");
  if (!trail.Int(length)) return false;
  if (length < 0) return trail.Bad("the icon's length " + std::to_string(length) + " is below 0");
  if (length == 0) return true;
  trail.Next("the rest of the icon's " + std::to_string(length) + " bytes");
  const int64_t bytes_needed = IsText(stream) ? 2 * static_cast<int64_t>(length) : length;
  if (bytes_needed > stream.Remaining()) return trail.Ended(false);
  if (!IsText(stream)) {
    // A content file's icon stays in the file until the wheel draws it.
    icon = IconPicture::FromRecord(record, length);
    return true;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  if (!ReadIconHex(stream, bytes, trail)) return false;
  icon = IconPicture::FromFile(std::move(bytes));
  return true;
}

// The name as a string of the record; on failure, which part of it failed.
bool ReadName(TStream& stream, std::string& name, FieldTrail& trail) {
  const int64_t start = stream.Pos();
  trail.Next("the name's length");
  if (ReadString16(stream, name)) return true;
  stream.Seek(start);
  int32_t length = 0;
  if (!trail.Int(length)) return false;
  if (length < 0) return trail.Bad("the name's length " + std::to_string(length) + " is below 0");
  trail.Next("the rest of the name's " + std::to_string(length) + " characters");
  return trail.Ended();
}

// A number of the shape within kLargestShapeNumber of 0 (NaN is not). A shape
// file, its maker's, is refused at the number's line; a content file's record
// has the number held at the range's end (NaN at 0), so the show plays what it
// can.
bool KeepInRange(const TStream& stream, FieldTrail& trail, float& value) {
  if (std::fabs(value) <= kLargestShapeNumber) return true;
  if (IsText(stream)) return trail.OutOfRange(value);
  value = std::isnan(value) ? 0.0f : std::copysign(kLargestShapeNumber, value);
  return true;
}

// The vertices one by one, with room made for no more than the rest of the
// stream can hold.
bool ReadVertices(TStream& stream, int32_t count, TCustomShape& shape, FieldTrail& trail) {
  // Six numbers per vertex, each at least 4 bytes (or a digit and LF as text).
  const int64_t smallest_vertex = IsText(stream) ? 6 * 2 : 6 * 4;
  const int64_t room = stream.Remaining() / smallest_vertex;
  // A record that cannot hold its vertices is damaged; a shape file (small)
  // is read on to its end, to say which number it ends before.
  if (count > room && !IsText(stream)) {
    trail.Next("the " + std::to_string(count) + " vertices");
    return trail.Ended();
  }
  std::vector<float>* const values[] = {&shape.x, &shape.y, &shape.z, &shape.pitch, &shape.yaw, &shape.roll};
  static const char* const kNames[] = {"x", "y", "z", "pitch", "yaw", "roll"};
  for (auto* list : values) {
    list->clear();
    list->reserve(static_cast<size_t>(std::min<int64_t>(count, room)));
  }
  for (int32_t k = 0; k < count; ++k) {
    for (size_t field = 0; field < std::size(values); ++field) {
      trail.NextOfVertex(kNames[field], k + 1, count);
      float value = 0.0f;
      if (!trail.Float(value) || !KeepInRange(stream, trail, value)) return false;
      values[field]->push_back(value);
    }
  }
  return true;
}

}  // namespace

int32_t TCustomShape::WriteToStream(TStream& stream) const {
  stream.WriteInt(1);
  WriteString16(stream, name);
  stream.WriteFloat(camDistance);
  stream.WriteFloat(rotationSpeed);
  stream.WriteInt(vertexCount);
  for (int32_t i = 0; i < vertexCount; ++i) {
    const auto k = static_cast<size_t>(i);
    for (const float value : {x[k], y[k], z[k], pitch[k], yaw[k], roll[k]}) stream.WriteFloat(value);
  }
  const auto picture = icon.Pixmap();
  const std::vector<uint8_t> png = picture ? EncodeIconPng(*picture, 5) : std::vector<uint8_t>{};
  stream.WriteInt(static_cast<int32_t>(png.size()));
  if (png.empty()) return 1;
  if (IsText(stream)) {
    WriteIconHex(stream, png);
  } else {
    stream.WriteBytes(png.data(), static_cast<int64_t>(png.size()));
  }
  return 1;
}

int32_t TCustomShape::ReadFromStream(const std::shared_ptr<TStream>& record, CustomShapeFault* fault) {
  TStream& stream = *record;
  FieldTrail trail(stream, fault);
  int32_t version = 0;
  trail.Next("the format version");
  if (!trail.Int(version)) return 0;
  if (version > 1) {
    Log("The shape seems to be of a newer version than this program can handle", 1);
    trail.Bad("format version " + std::to_string(version) + " is newer than this program reads (1)");
    return -1;
  }
  if (version < 1) {
    Log("The shape seems to be damaged", 1);
    trail.Bad("format version " + std::to_string(version) + " is not a shape's (1)");
    return 0;
  }
  int32_t count = 0;
  if (!ReadName(stream, name, trail)) return 0;
  trail.Next("the camera distance");
  if (!trail.Float(camDistance) || !KeepInRange(stream, trail, camDistance)) return 0;
  trail.Next("the turning speed");
  if (!trail.Float(rotationSpeed) || !KeepInRange(stream, trail, rotationSpeed)) return 0;
  trail.Next("the number of vertices");
  if (!trail.Int(count)) return 0;
  if (count < 0) {
    Log("The shape seems to be damaged", 1);
    trail.Bad("the number of vertices " + std::to_string(count) + " is below 0");
    return 0;
  }
  if (!ReadVertices(stream, count, *this, trail)) {
    Log("The shape seems to be damaged", 1);
    return 0;
  }
  vertexCount = count;
  if (!ReadIcon(record, icon, trail)) {
    Log("The shape seems to be damaged", 1);
    return 0;
  }
  return 1;
}

int32_t TCustomShape::LoadFile(const std::string& path, CustomShapeFault* fault) {
  filePath = path;
  const auto stream = TStream::OpenRead("utf8::" + path);
  if (!stream) return 0;
  const int32_t result = ReadFromStream(stream, fault);
  stream->Close();
  name = StripExt(StripDir(path));
  return result;
}

std::shared_ptr<TCustomShape> CustomShapeOfNumber(int32_t shape) {
  if (shape < kCustomShapeBase) return nullptr;
  int32_t k = shape - kCustomShapeBase;
  for (const auto& custom : CustomShapes) {
    if (k == 0) return custom;
    --k;
  }
  return nullptr;
}

std::shared_ptr<TCustomShape> TCustomShape::NewFromMesh(const std::shared_ptr<TMesh>& mesh) {
  const auto surface = GetSurface(mesh, 1);
  if (!surface) {
    Log("Could not find face of mesh", 1);
    return nullptr;
  }
  auto shape = std::make_shared<TCustomShape>();
  shape->name = EntityName(mesh);
  const float width = MeshWidth(mesh);
  const float depth = MeshDepth(mesh);
  shape->camDistance = width > depth ? width : depth;
  shape->rotationSpeed = CustomShapeRotationSpeed(shape->camDistance);
  const int32_t count = CountVertices(surface);
  shape->vertexCount = count;
  for (auto* values : {&shape->x, &shape->y, &shape->z, &shape->pitch, &shape->yaw, &shape->roll}) {
    values->assign(static_cast<size_t>(count), 0.0f);
  }
  // A pivot at the tip of each vertex normal, aimed back at the origin, gives
  // the rotation of a picture that faces against the normal.
  const auto origin = CreatePivot(nullptr);
  const auto tip = CreatePivot(nullptr);
  for (int32_t i = 0; i < count; ++i) {
    const auto at = static_cast<size_t>(i);
    shape->x[at] = VertexX(surface, i);
    shape->y[at] = VertexY(surface, i);
    shape->z[at] = VertexZ(surface, i);
    PositionEntity(tip, VertexNX(surface, i), VertexNY(surface, i), VertexNZ(surface, i), 0);
    PointEntity(tip, origin, 0);
    shape->pitch[at] = EntityPitch(tip, 0);
    shape->yaw[at] = EntityYaw(tip, 0);
    shape->roll[at] = EntityRoll(tip, 0);
  }
  FreeEntity(origin);
  FreeEntity(tip);
  return shape;
}
