// Custom shapes: the binary record, the text shape file (numbers as lines,
// icon as hex lines), and damaged input that must give 0, never an exit.
#include "player/content/custom_shape.h"

#include <gtest/gtest.h>

#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "platform/core/stream.h"
#include "platform/pictures/pixmap.h"
#include "player/content_bytes_support.h"
#include "support/temp_folder.h"

namespace {

std::shared_ptr<TCustomShape> Ring() {
  auto shape = std::make_shared<TCustomShape>();
  shape->name = "Ring";
  shape->camDistance = 4.0f;
  shape->rotationSpeed = 0.5f;
  shape->vertexCount = 2;
  shape->x = {1, 2};
  shape->y = {3, 4};
  shape->z = {5, 6};
  shape->pitch = {7, 8};
  shape->yaw = {9, 10};
  shape->roll = {11, 12.5f};
  return shape;
}

TEST(CustomShape, RecordBytesAndRoundTrip) {
  const auto shape = Ring();
  shape->name = std::string("Ri\0ng", 5);  // U+0000 inside the name survives
  const auto stream = TStream::FromBytes();
  EXPECT_EQ(shape->WriteToStream(*stream), 1);
  FixtureBytes expected;
  expected.Int(1).Int(5);
  for (const char c : shape->name) expected.Raw({static_cast<uint8_t>(c), 0});
  expected.Float(4.0f).Float(0.5f).Int(2);
  for (int i = 0; i < 2; ++i) {
    for (const auto* values : {&shape->x, &shape->y, &shape->z, &shape->pitch, &shape->yaw, &shape->roll}) {
      expected.Float((*values)[i]);
    }
  }
  expected.Int(0);
  EXPECT_EQ(stream->Bytes(), expected.data);

  stream->Seek(0);
  TCustomShape copy;
  EXPECT_EQ(copy.ReadFromStream(stream), 1);
  EXPECT_EQ(copy.name, shape->name);
  EXPECT_EQ(copy.vertexCount, 2);
  EXPECT_EQ(copy.roll, shape->roll);
  EXPECT_EQ(copy.camDistance, 4.0f);
  EXPECT_FALSE(copy.icon);
  EXPECT_TRUE(stream->Eof());
}

TEST(CustomShape, PlainRingIsEightyBytes) {
  const auto stream = TStream::FromBytes();
  Ring()->WriteToStream(*stream);
  EXPECT_EQ(stream->Size(), 80);
}

TEST(CustomShape, ShapeFileLinesAndIconRoundTrip) {
  TempFolder folder;
  auto shape = Ring();
  shape->icon = TPixmap::Create(3, 2);
  shape->icon.Pixmap()->Fill(200, 10, 30, 255);
  ASSERT_EQ(shape->SaveFile(folder / "Ring.txt"), 1);
  const std::string text = folder.ReadFile("Ring.txt");
  const std::string start = "1\r\n4\r\n82\r\n105\r\n110\r\n103\r\n4.00000000\r\n0.500000000\r\n2\r\n1.00000000\r\n";
  EXPECT_EQ(text.substr(0, start.size()), start);

  TCustomShape copy;
  EXPECT_EQ(copy.LoadFile(folder / "Ring.txt"), 1);
  EXPECT_EQ(copy.filePath, folder / "Ring.txt");
  EXPECT_EQ(copy.roll, shape->roll);
  ASSERT_TRUE(copy.icon);
  EXPECT_EQ(copy.icon.Width(), 3);
  EXPECT_EQ(copy.icon.Pixmap()->PixelAt(2, 1)[0], 200);

  EXPECT_EQ(shape->SaveFile("/dev/full"), 0);  // a full disk is no saved file
}

// The record of Ring as a text shape file with a 40-byte icon.
std::string RingFileWithIcon(const std::string& first_line_end) {
  std::string text = "1\r\n4\r\n82\r\n105\r\n110\r\n103\r\n4.00000000\r\n0.500000000\r\n1\r\n";
  for (int i = 0; i < 6; ++i) text += "0.00000000\r\n";
  text += "40\r\n";
  text += std::string(64, 'A') + first_line_end + "0123456789ABCDEF";
  return text;
}

TEST(CustomShape, FortyByteIconAsHexLines) {
  TempFolder folder;
  for (const std::string line_end : {"\r\n", "\n"}) {
    folder.WriteFile("Star.txt", RingFileWithIcon(line_end));
    TCustomShape shape;
    // The bytes are no picture: the shape is read without an icon.
    EXPECT_EQ(shape.LoadFile(folder / "Star.txt"), 1);
    EXPECT_EQ(shape.name, "Star");  // the file name wins over the record's
    EXPECT_EQ(shape.vertexCount, 1);
    EXPECT_FALSE(shape.icon);
  }
}

TEST(CustomShape, WrittenIconLinesHoldThirtyTwoBytes) {
  auto shape = Ring();
  shape->icon = TPixmap::Create(5, 5);
  TempFolder folder;
  ASSERT_EQ(shape->SaveFile(folder / "s.txt"), 1);
  const std::string text = folder.ReadFile("s.txt");
  const size_t length_line = text.find("\r\n", text.rfind("12.5000000\r\n") + 12);
  const int32_t icon_length = std::stoi(text.substr(text.rfind("12.5000000\r\n") + 12));
  const std::string hex = text.substr(length_line + 2);
  const size_t full_lines = static_cast<size_t>(icon_length) / 32;
  const size_t rest = static_cast<size_t>(icon_length) % 32;
  EXPECT_EQ(hex.size(), full_lines * 66 + rest * 2);
  EXPECT_EQ(hex.substr(64, 2), "\r\n");
  EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF\r\n"), std::string::npos);
}

TEST(CustomShape, DamagedInputGivesZeroAndNewerGivesMinusOne) {
  TempFolder folder;
  struct Case {
    std::string text;
    int32_t result;
  };
  const std::vector<Case> cases = {
      {RingFileWithIcon("\rX"), 0},  // malformed line end before the 33rd byte
      {RingFileWithIcon(" \r\n"), 0},
      {"0\r\n", 0},
      {"2\r\n1\r\n", -1},
      {"1\r\n-1\r\n", 0},                           // negative name length
      {"1\r\n0\r\n1.0\r\n1.0\r\n-5\r\n0\r\n", 0},   // negative vertex count
      {"1\r\n0\r\n1.0\r\n1.0\r\n99999999\r\n", 0},  // more vertices than lines
      {"1\r\n0\r\n1.0\r\n1.0\r\n0\r\n-3\r\n", 0},   // negative icon length
      {"1\r\n0\r\n1.0\r\n1.0\r\n0\r\n2000000000\r\nAB", 0},
      {"1\r\n0\r\n1.0\r\n1.0\r\n1\r\n", 0},  // cut inside the vertices
      {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    folder.WriteFile("bad.txt", c.text);
    TCustomShape shape;
    EXPECT_EQ(shape.LoadFile(folder / "bad.txt"), c.result);
    EXPECT_EQ(TCustomShape::NewFromFile(folder / "bad.txt") != nullptr, c.result != 0);
  }
  EXPECT_FALSE(TCustomShape::NewFromFile(folder / "missing.txt"));
}

TEST(CustomShape, CutBinaryRecordsGiveZero) {
  const auto stream = TStream::FromBytes();
  Ring()->WriteToStream(*stream);
  const std::vector<uint8_t> whole = stream->Bytes();
  for (size_t size = 4; size < whole.size(); ++size) {
    TCustomShape shape;
    EXPECT_EQ(shape.ReadFromStream(TStream::FromBytes({whole.begin(), whole.begin() + static_cast<long>(size)})), 0)
        << size;
  }
}

// A shape's numbers lie within a million of 0. A content file's record with
// others (a crafted one) has them held there, NaN at 0, so every distance and
// time worked out from them stays finite; a shape file, its maker's, is
// refused at the line of the first, and so is a count that runs past int32
// (it once wrapped round to a small one).
TEST(CustomShape, NumbersOutsideAShapesRangeAreHeldOrRefused) {
  const auto shape = Ring();
  shape->camDistance = 3.0e38f;
  shape->rotationSpeed = -std::numeric_limits<float>::infinity();
  shape->x[0] = std::numeric_limits<float>::quiet_NaN();
  shape->y[1] = -1.0e7f;
  shape->roll[1] = 999999.0f;
  const auto record = TStream::FromBytes();
  shape->WriteToStream(*record);
  record->Seek(0);
  TCustomShape read;
  ASSERT_EQ(read.ReadFromStream(record), 1);
  EXPECT_EQ(read.camDistance, 1.0e6f);
  EXPECT_EQ(read.rotationSpeed, -1.0e6f);
  EXPECT_EQ(read.x[0], 0.0f);
  EXPECT_EQ(read.y[1], -1.0e6f);
  EXPECT_EQ(read.roll[1], 999999.0f);
  EXPECT_EQ(read.x[1], 2.0f);

  struct Case {
    std::string text;
    int32_t line;
    std::string what;
  };
  const std::string head = "1\r\n0\r\n";
  const std::vector<Case> cases = {
      {head + "1e7\r\n", 3, "the camera distance is 1e+07; a shape's numbers lie within -1000000 and 1000000"},
      {head + "4\r\nnan\r\n", 4, "the turning speed is nan; a shape's numbers lie within -1000000 and 1000000"},
      {head + "4\r\n0.5\r\n1\r\n0\r\n0\r\n1e999\r\n", 8,
       "the z of vertex 1 (of 1) is inf; a shape's numbers lie within -1000000 and 1000000"},
      {head + "4\r\n0.5\r\n4294967298\r\n", 6, "the file ends before the x of vertex 1 (of 2147483647)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto file =
        TStream::FromBytes(std::vector<uint8_t>(c.text.begin(), c.text.end()), TStream::Numbers::kTextLines);
    TCustomShape refused;
    CustomShapeFault fault;
    EXPECT_EQ(refused.ReadFromStream(file, &fault), 0);
    EXPECT_EQ(fault.line, c.line);
    EXPECT_EQ(fault.what, c.what);
  }
}

TEST(CustomShape, RotationSpeedFromCameraDistance) {
  EXPECT_NEAR(CustomShapeRotationSpeed(6.0f), 0.5f / (6.0f / std::numbers::pi_v<float>), 1e-6f);
  EXPECT_NEAR(CustomShapeRotationSpeed(3.9f), 0.5f / (3.0f / std::numbers::pi_v<float>), 1e-6f);
  EXPECT_EQ(CustomShapeRotationSpeed(0.9f), 0.0f);  // a ring of radius 0 does not turn
  EXPECT_EQ(CustomShapeRotationSpeed(0.0f), 0.0f);
}

}  // namespace
