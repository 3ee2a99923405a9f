// Content-file fixture bytes, written field by field.
#include "content_bytes_support.h"

#include <FreeImage.h>

#include <cstring>
#include <fstream>

#include "support/encoded_bitmap.h"

// Writes the value little-endian whatever the host order: byte i holds bits 8i to 8i+7, so
// 0x01020304 is stored as 04 03 02 01.
FixtureBytes& FixtureBytes::Int(int32_t value) {
  for (int i = 0; i < 4; ++i) data.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
  return *this;
}

// memcpy moves the float's bits into an int32 unchanged, without a numeric conversion, and Int
// writes them in the same byte order as any integer.
FixtureBytes& FixtureBytes::Float(float value) {
  int32_t bits = 0;
  std::memcpy(&bits, &value, 4);
  return Int(bits);
}

// Each ASCII char becomes one little-endian UTF-16 unit, the char and then a zero byte, so "ab" is
// count 2 followed by 61 00 62 00.
FixtureBytes& FixtureBytes::Str(const std::string& ascii) {
  Int(static_cast<int32_t>(ascii.size()));
  for (const char c : ascii) {
    data.push_back(static_cast<uint8_t>(c));
    data.push_back(0);
  }
  return *this;
}

FixtureBytes& FixtureBytes::Raw(const std::vector<uint8_t>& bytes) {
  data.insert(data.end(), bytes.begin(), bytes.end());
  return *this;
}

FixtureBytes& FixtureBytes::Image(const std::vector<uint8_t>& picture) {
  return Int(1).Int(static_cast<int32_t>(picture.size())).Raw(picture);
}

FixtureBytes& FixtureBytes::Audio(int32_t type, const std::vector<uint8_t>& sound) {
  return Int(type).Int(static_cast<int32_t>(sound.size())).Raw(sound);
}

// Uses Int's byte layout but overwrites in place without growing data, so position + 3 must
// already lie inside data.
void FixtureBytes::PatchInt(int32_t position, int32_t value) {
  for (int i = 0; i < 4; ++i) data[position + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

void FixtureBytes::Save(const std::string& path) const {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

std::vector<uint8_t> TinyPng(int width, int height, uint8_t red, uint8_t green, uint8_t blue) {
  FIBITMAP* bitmap = FreeImage_Allocate(width, height, 24);
  // FreeImage's RGBQUAD stores blue first, hence the reversed order of the arguments here.
  RGBQUAD colour{blue, green, red, 0};
  FreeImage_FillBackground(bitmap, &colour);
  return EncodeAndUnload(bitmap, FIF_PNG, 0);
}

// Fields go in the set record's order: a leading 1, the tool-set flag, name, both flags, the four
// lists, duration, next set, then the icon as a length and its raw bytes (length 0 for no icon).
void AppendSet(FixtureBytes& bytes, const FixtureSet& set) {
  bytes.Int(1).Int(set.toolSet).Str(set.name).Int(set.randomize).Int(set.autoActivate);
  bytes.Str(set.pictures).Str(set.backgrounds).Str(set.shapes).Str(set.times);
  bytes.Int(set.viewDuration).Str(set.nextSet).Int(static_cast<int32_t>(set.icon.size())).Raw(set.icon);
}
