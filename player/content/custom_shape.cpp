// Custom shapes: the record in the content file and the same record as a text
// shape file (one decimal number per line, the icon as hex lines). Both come
// from outside, so a damaged record gives 0 and never ends the program.
#include "player/content/custom_shape.h"

#include <cstdio>
#include <numbers>

#include "engine/api.h"
#include "platform/file_system.h"
#include "platform/stream.h"
#include "player/app/log.h"
#include "player/app/scene_math.h"
#include "player/content/content_records.h"
#include "player/content/icon_codec.h"
#include "player/content/shape_table.h"

TList<TCustomShape> CustomShapes;

float CustomShapeRotationSpeed(float cam_distance) {
  const auto whole = static_cast<int32_t>(cam_distance);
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

// The pending line end before every 33rd byte must be LF or CR LF.
bool ReadHexLineEnd(TStream& stream) {
  char c = 0;
  if (!stream.TryReadBytes(&c, 1)) return false;
  if (c == '\r' && !stream.TryReadBytes(&c, 1)) return false;
  if (c == '\n') return true;
  Log("Malformed line terminator", 1);
  return false;
}

bool ReadIconHex(TStream& stream, std::vector<uint8_t>& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0 && i % kHexBytesPerLine == 0 && !ReadHexLineEnd(stream)) return false;
    char digits[2];
    if (!stream.TryReadBytes(digits, 2)) return false;
    bytes[i] = static_cast<uint8_t>(16 * HexValue(digits[0]) + HexValue(digits[1]));
  }
  return true;
}

bool ReadIcon(TStream& stream, std::shared_ptr<TPixmap>& icon) {
  int32_t length = 0;
  if (!stream.TryReadInt(length) || length < 0) return false;
  if (length == 0) return true;
  const int64_t bytes_needed = IsText(stream) ? 2 * static_cast<int64_t>(length) : length;
  if (bytes_needed > stream.Remaining()) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  const bool read = IsText(stream) ? ReadIconHex(stream, bytes) : stream.TryReadBytes(bytes.data(), length);
  if (!read) return false;
  icon = DecodeIconPixmap(bytes);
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
  const std::vector<uint8_t> png = icon ? EncodeIconPng(*icon, 5) : std::vector<uint8_t>{};
  stream.WriteInt(static_cast<int32_t>(png.size()));
  if (png.empty()) return 1;
  if (IsText(stream)) {
    WriteIconHex(stream, png);
  } else {
    stream.WriteBytes(png.data(), static_cast<int64_t>(png.size()));
  }
  return 1;
}

int32_t TCustomShape::ReadFromStream(TStream& stream) {
  int32_t version = 0;
  if (!stream.TryReadInt(version)) return 0;
  if (version > 1) {
    Log("The shape seems to be of a newer version than this program can handle", 1);
    return -1;
  }
  if (version < 1) {
    Log("The shape seems to be damaged", 1);
    return 0;
  }
  int32_t count = 0;
  if (!ReadString16(stream, name) || !stream.TryReadFloat(camDistance) || !stream.TryReadFloat(rotationSpeed) ||
      !stream.TryReadInt(count)) {
    return 0;
  }
  // Six numbers per vertex, each at least 4 bytes (or a digit and LF as text).
  const int64_t smallest_vertex = IsText(stream) ? 6 * 2 : 6 * 4;
  if (count < 0 || count > stream.Remaining() / smallest_vertex) {
    Log("The shape seems to be damaged", 1);
    return 0;
  }
  vertexCount = count;
  for (auto* values : {&x, &y, &z, &pitch, &yaw, &roll}) values->assign(static_cast<size_t>(count), 0.0f);
  for (size_t k = 0; k < static_cast<size_t>(count); ++k) {
    for (auto* values : {&x, &y, &z, &pitch, &yaw, &roll}) {
      if (!stream.TryReadFloat((*values)[k])) return 0;
    }
  }
  if (!ReadIcon(stream, icon)) {
    Log("The shape seems to be damaged", 1);
    return 0;
  }
  return 1;
}

int32_t TCustomShape::LoadFile(const std::string& path) {
  filePath = path;
  const auto stream = TStream::OpenRead("utf8::" + path);
  if (!stream) return 0;
  const int32_t result = ReadFromStream(*stream);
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
