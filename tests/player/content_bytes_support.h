// A byte-level writer for content-file fixtures, kept apart from the
// program's own writers so a fault shared by both cannot hide; and small
// pictures for the records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class FixtureBytes {
 public:
  FixtureBytes& Int(int32_t value);
  FixtureBytes& Float(float value);
  // int32 count of UTF-16 units, then the units; the text is ASCII (a '\0'
  // inside it is the list separator).
  FixtureBytes& Str(const std::string& ascii);
  FixtureBytes& Raw(const std::vector<uint8_t>& bytes);
  // Image record: version 1, length, bytes.
  FixtureBytes& Image(const std::vector<uint8_t>& picture);
  // Audio record: type, length, bytes.
  FixtureBytes& Audio(int32_t type, const std::vector<uint8_t>& sound);

  int32_t Pos() const { return static_cast<int32_t>(data.size()); }
  // Overwrites the int32 at a position (for offsets known only later).
  void PatchInt(int32_t position, int32_t value);
  void Save(const std::string& path) const;

  std::vector<uint8_t> data;
};

// A PNG of w x h pixels in one colour, made by FreeImage.
std::vector<uint8_t> TinyPng(int width, int height, uint8_t red, uint8_t green, uint8_t blue);

// A set record as the file lays it out.
struct FixtureSet {
  int32_t toolSet = 0;
  std::string name = "Set";
  int32_t randomize = 0;
  int32_t autoActivate = 0;
  std::string pictures;
  std::string backgrounds;
  std::string shapes;
  std::string times;
  int32_t viewDuration = 5000;
  std::string nextSet;
  std::vector<uint8_t> icon;  // the icon's picture file; none when empty
};
void AppendSet(FixtureBytes& bytes, const FixtureSet& set);
// A set with its defaults changed by edit.
template <class Edit>
FixtureSet MakeSet(Edit edit) {
  FixtureSet set;
  edit(set);
  return set;
}
