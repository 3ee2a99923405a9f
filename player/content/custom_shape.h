// Custom shapes: a show's own arrangements of pictures, one vertex (position
// and orientation) per picture, with a camera distance, a turning speed, a name
// and a button icon. They travel in the content file and in text shape files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object_list.h"
#include "player/content/icon_picture.h"

class TMesh;
class TStream;

// Where a shape file stops being readable, and why: the line (from 1) and
// what the reader wanted there ("the file ends before the y of vertex 3 (of
// 8)"). line stays 0 for a record that is not text.
struct CustomShapeFault {
  int32_t line = 0;
  std::string what;
};

class TCustomShape {
 public:
  std::string filePath;
  std::string name;
  IconPicture icon;
  float camDistance = 0.0f;
  float rotationSpeed = 0.0f;
  int32_t vertexCount = 0;
  std::vector<float> x, y, z;
  std::vector<float> pitch, yaw, roll;

  // A shape on the vertices of the mesh's first surface, each picture facing
  // against its vertex normal; Null (and a log line) when the mesh has no surface.
  static std::shared_ptr<TCustomShape> NewFromMesh(const std::shared_ptr<TMesh>& mesh);
  // Null when LoadFile gives 0.
  static std::shared_ptr<TCustomShape> NewFromFile(const std::string& path);
  // Writes the record as a shape file; 1, or 0 when the file cannot be created
  // or the disk refused a write (a full disk).
  int32_t SaveFile(const std::string& path) const;
  // Writes the record (binary, or as text lines on a text stream); returns 1.
  int32_t WriteToStream(TStream& stream) const;
  // The result of ReadFromStream, or 0 when the file cannot be opened (fault
  // then stays empty). The name becomes the file name without folder and
  // extension.
  int32_t LoadFile(const std::string& path, CustomShapeFault* fault = nullptr);
  // 1 read; 0 damaged (also a record cut short or a malformed line end);
  // -1 a newer record version. Unless it is 1, fault (when given) says where
  // and why.
  // The icon of a binary record is kept as its place in the stream, read
  // again each time it is drawn (icon_picture.h).
  int32_t ReadFromStream(const std::shared_ptr<TStream>& stream, CustomShapeFault* fault = nullptr);
};

// The turning speed of a shape whose camera keeps the given distance:
// 0.5 / RingRadius(int(distance)); 0 when that radius is 0.
float CustomShapeRotationSpeed(float cam_distance);

extern TList<TCustomShape> CustomShapes;

// The custom shape that shape number 1000 + k selects, or Null when the number
// is not one of CustomShapes.
std::shared_ptr<TCustomShape> CustomShapeOfNumber(int32_t shape);
