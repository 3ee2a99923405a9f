// A byte-level writer of ".b3d" model files for the loader tests: the header,
// chunks whose lengths are filled in when they close, and the entry fields.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

class B3DWriter {
 public:
  explicit B3DWriter(int32_t version = 1, const char* tag = "BB3D") {
    Raw(tag);
    Int(0);  // length of the rest, filled in by Bytes()
    Int(version);
  }

  B3DWriter& Raw(const std::string& bytes) {
    bytes_ += bytes;
    return *this;
  }
  B3DWriter& Int(int32_t v) { return Put(&v, 4); }
  B3DWriter& Float(float v) { return Put(&v, 4); }
  B3DWriter& Ints(std::initializer_list<int32_t> values) {
    for (const int32_t v : values) Int(v);
    return *this;
  }
  B3DWriter& Floats(const std::vector<float>& values) {
    for (const float v : values) Float(v);
    return *this;
  }
  B3DWriter& Str(const std::string& text) {
    bytes_ += text;
    bytes_.push_back('\0');
    return *this;
  }

  // A chunk header; its length covers everything written until End().
  B3DWriter& Begin(const char* tag) {
    Raw(tag);
    open_.push_back(bytes_.size());
    return Int(0);
  }
  B3DWriter& End() {
    const size_t at = open_.back();
    open_.pop_back();
    const auto length = static_cast<int32_t>(bytes_.size() - at - 4);
    std::memcpy(&bytes_[at], &length, 4);
    return *this;
  }

  // A node header (left open for its children): position, rotation w, x, y, z, scale.
  B3DWriter& Node(const std::string& name, const std::vector<float>& position = {0, 0, 0},
                  const std::vector<float>& rotation = {1, 0, 0, 0}, const std::vector<float>& scale = {1, 1, 1}) {
    Begin("NODE").Str(name).Floats(position).Floats(scale);
    return Floats(rotation);
  }
  B3DWriter& Mesh(int32_t brush = -1) { return Begin("MESH").Int(brush).End(); }
  // n plain vertices (no normals, colours or texture coordinates), vertex i at (i, 2i, 3i).
  B3DWriter& Verts(int n) {
    Begin("VRTS").Ints({0, 0, 0});
    for (int i = 0; i < n; ++i) Floats({float(i), 2.0f * float(i), 3.0f * float(i)});
    return End();
  }
  B3DWriter& Tris(int32_t brush, const std::vector<int32_t>& corners) {
    Begin("TRIS").Int(brush);
    for (const int32_t c : corners) Int(c);
    return End();
  }
  B3DWriter& Anim(int32_t frames) { return Begin("ANIM").Int(0).Int(frames).Float(30.0f).End(); }
  // Vertex weights of one bone: pairs of vertex number and weight.
  B3DWriter& Bone(std::initializer_list<std::pair<int32_t, float>> weights) {
    Begin("BONE");
    for (const auto& [v, w] : weights) Int(v).Float(w);
    return End();
  }
  B3DWriter& PositionKeys(std::initializer_list<std::pair<int32_t, std::vector<float>>> keys) {
    Begin("KEYS").Int(1);
    for (const auto& [frame, p] : keys) Int(frame).Floats({p[0], p[1], p[2]});
    return End();
  }
  B3DWriter& ScaleKeys(std::initializer_list<std::pair<int32_t, std::vector<float>>> keys) {
    Begin("KEYS").Int(2);
    for (const auto& [frame, s] : keys) Int(frame).Floats({s[0], s[1], s[2]});
    return End();
  }
  // Rotation keys: frame and quaternion w, x, y, z as the file holds them.
  B3DWriter& RotationKeys(std::initializer_list<std::pair<int32_t, std::vector<float>>> keys) {
    Begin("KEYS").Int(4);
    for (const auto& [frame, q] : keys) Int(frame).Floats({q[0], q[1], q[2], q[3]});
    return End();
  }

  // The file; the header's length field counts the bytes after it.
  std::string Bytes() const {
    std::string out = bytes_;
    const auto rest = static_cast<int32_t>(out.size() - 8);
    std::memcpy(&out[4], &rest, 4);
    return out;
  }
  size_t Size() const { return bytes_.size(); }

 private:
  B3DWriter& Put(const void* p, size_t n) {
    bytes_.append(static_cast<const char*>(p), n);
    return *this;
  }
  std::string bytes_;
  std::vector<size_t> open_;
};
