// JPEG files written marker by marker, for the decoder tests, the benches and
// the fuzz seeds: a frame of any declared size, tables and scans made by hand,
// and the records a stranger's file can be (scans repeated thousands of times,
// scan data that stops at a comment, arithmetic coding with no data at all).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Entropy-coded bits, most significant first; a 0xFF byte is followed by the
// 0x00 that tells it from a marker, and the last byte is padded with ones.
class JpegBits {
 public:
  JpegBits& Put(uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      current_ = static_cast<uint8_t>((current_ << 1) | ((value >> i) & 1));
      if (++filled_ == 8) Flush();
    }
    return *this;
  }
  std::vector<uint8_t> Bytes() {
    while (filled_ != 0) Put(1, 1);
    return bytes_;
  }

 private:
  void Flush() {
    bytes_.push_back(current_);
    if (current_ == 0xFF) bytes_.push_back(0);
    current_ = 0;
    filled_ = 0;
  }
  std::vector<uint8_t> bytes_;
  uint8_t current_ = 0;
  int filled_ = 0;
};

struct JpegComponent {
  uint8_t id;
  uint8_t sampling;  // horizontal << 4 | vertical
  uint8_t quant_table;
};

// A JPEG file, segment by segment, from its start-of-image marker on.
class JpegWriter {
 public:
  static constexpr uint8_t kBaseline = 0xC0;
  static constexpr uint8_t kProgressive = 0xC2;
  static constexpr uint8_t kArithmetic = 0xC9;
  static constexpr uint8_t kArithmeticProgressive = 0xCA;

  JpegWriter() { Marker(0xD8); }

  JpegWriter& Marker(uint8_t code) {
    bytes_.insert(bytes_.end(), {0xFF, code});
    return *this;
  }
  JpegWriter& Segment(uint8_t code, const std::vector<uint8_t>& payload) {
    Marker(code);
    const size_t length = payload.size() + 2;
    bytes_.insert(bytes_.end(), {static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)});
    bytes_.insert(bytes_.end(), payload.begin(), payload.end());
    return *this;
  }
  JpegWriter& Data(const std::vector<uint8_t>& entropy) {
    bytes_.insert(bytes_.end(), entropy.begin(), entropy.end());
    return *this;
  }
  // An 8-bit quantisation table of one value throughout.
  JpegWriter& FlatQuantTable(uint8_t id, uint8_t value) {
    std::vector<uint8_t> payload = {id};
    payload.insert(payload.end(), 64, value);
    return Segment(0xDB, payload);
  }
  JpegWriter& Frame(uint8_t sof, int width, int height, const std::vector<JpegComponent>& components) {
    std::vector<uint8_t> payload = {8,
                                    static_cast<uint8_t>(height >> 8),
                                    static_cast<uint8_t>(height),
                                    static_cast<uint8_t>(width >> 8),
                                    static_cast<uint8_t>(width),
                                    static_cast<uint8_t>(components.size())};
    for (const JpegComponent& c : components) payload.insert(payload.end(), {c.id, c.sampling, c.quant_table});
    return Segment(sof, payload);
  }
  // A Huffman table (class 0 DC, 1 AC) from (code length, symbol) pairs in
  // order of length: the codes are the canonical ones, the first all zeros.
  JpegWriter& HuffmanTable(uint8_t table_class, uint8_t id, const std::vector<std::pair<int, uint8_t>>& codes) {
    std::vector<uint8_t> payload = {static_cast<uint8_t>(table_class << 4 | id)};
    std::vector<uint8_t> counts(16, 0);
    for (const auto& [length, symbol] : codes) ++counts[length - 1];
    payload.insert(payload.end(), counts.begin(), counts.end());
    for (const auto& code : codes) payload.push_back(code.second);
    return Segment(0xC4, payload);
  }
  JpegWriter& RestartInterval(int mcus) {
    return Segment(0xDD, {static_cast<uint8_t>(mcus >> 8), static_cast<uint8_t>(mcus)});
  }
  // A scan of the given component ids (each with DC and AC table 0).
  JpegWriter& Scan(const std::vector<uint8_t>& ids, int ss, int se, int ah, int al) {
    std::vector<uint8_t> payload = {static_cast<uint8_t>(ids.size())};
    for (const uint8_t id : ids) payload.insert(payload.end(), {id, 0x00});
    payload.insert(payload.end(),
                   {static_cast<uint8_t>(ss), static_cast<uint8_t>(se), static_cast<uint8_t>(ah << 4 | al)});
    return Segment(0xDA, payload);
  }
  // The Adobe segment: transform 0 for CMYK (or RGB), 2 for YCCK.
  JpegWriter& Adobe(uint8_t transform) {
    return Segment(0xEE, {'A', 'd', 'o', 'b', 'e', 0, 100, 0, 0, 0, 0, transform});
  }
  JpegWriter& Comment(const std::string& text) { return Segment(0xFE, std::vector<uint8_t>(text.begin(), text.end())); }
  std::vector<uint8_t> End() {
    Marker(0xD9);
    return bytes_;
  }

 private:
  std::vector<uint8_t> bytes_;
};

// Three components of photos: luma at full size, chroma halved both ways.
inline std::vector<JpegComponent> Sampled420() {
  return {{1, 0x22, 0}, {2, 0x11, 0}, {3, 0x11, 0}};
}
inline std::vector<JpegComponent> Grey() {
  return {{1, 0x11, 0}};
}

// Blocks of a component in a scan of it alone.
inline int64_t ComponentBlocks(int width, int height, int sampling, int largest_sampling) {
  const auto blocks = [](int64_t side, int factor, int largest) {
    return (side * factor + 8 * largest - 1) / (8 * largest);
  };
  return blocks(width, sampling >> 4, largest_sampling >> 4) * blocks(height, sampling & 15, largest_sampling & 15);
}

// End-of-band runs over `blocks` blocks of a progressive AC scan whose table
// gives run class r (0 to 14) the code of AcRunTable.
inline std::vector<uint8_t> EndOfBandRuns(int64_t blocks) {
  JpegBits bits;
  while (blocks > 0) {
    const int64_t run = std::min<int64_t>(blocks, 32767);
    int r = 0;
    while ((int64_t{2} << r) <= run) ++r;
    // Class 14 has the one-bit code 0; the others five bits, 10000 + r.
    if (r == 14) {
      bits.Put(0, 1);
    } else {
      bits.Put(0x10 + static_cast<uint32_t>(r), 5);
    }
    bits.Put(static_cast<uint32_t>(run - (int64_t{1} << r)), r);
    blocks -= run;
  }
  return bits.Bytes();
}

// The AC table EndOfBandRuns codes for: every run class, 14 the shortest.
inline std::vector<std::pair<int, uint8_t>> AcRunTable() {
  std::vector<std::pair<int, uint8_t>> codes = {{1, 0xE0}};
  for (uint8_t r = 0; r < 14; ++r) codes.emplace_back(5, static_cast<uint8_t>(r << 4));
  return codes;
}

// The JPEG with the two bytes of a marker written over its data a third of
// the way into scan `scan` (from 1), as damage in a file may: the scan's data
// stops there, and the bytes after it up to the next marker are no longer
// read as data.
inline std::vector<uint8_t> WithMarkerInScan(std::vector<uint8_t> jpeg, int scan, uint8_t marker) {
  size_t at = 2;
  int scans = 0;
  while (at + 4 <= jpeg.size()) {
    if (jpeg[at] != 0xFF || jpeg[at + 1] == 0x00 || jpeg[at + 1] == 0xFF || (jpeg[at + 1] & 0xF8) == 0xD0) {
      ++at;  // scan data, or a restart marker within it
      continue;
    }
    const size_t length = size_t{jpeg[at + 2]} << 8 | jpeg[at + 3];
    const bool start_of_scan = jpeg[at + 1] == 0xDA;
    at += 2 + length;
    if (!start_of_scan || ++scans < scan) continue;
    size_t end = at;
    while (end + 1 < jpeg.size() && !(jpeg[end] == 0xFF && jpeg[end + 1] != 0x00 && (jpeg[end + 1] & 0xF8) != 0xD0)) {
      ++end;
    }
    const size_t damage = at + (end - at) / 3;
    jpeg[damage] = 0xFF;
    jpeg[damage + 1] = marker;
    break;
  }
  return jpeg;
}

// A progressive picture whose one DC scan, with no data at all, comes
// `repeats` times (a few bytes each).
inline std::vector<uint8_t> RepeatedEmptyDcScans(int side, int repeats) {
  JpegWriter jpeg;
  jpeg.FlatQuantTable(0, 8).Frame(JpegWriter::kProgressive, side, side, Sampled420());
  jpeg.HuffmanTable(0, 0, {{1, 0}});
  for (int i = 0; i < repeats; ++i) jpeg.Scan({1, 2, 3}, 0, 0, 0, 0);
  return jpeg.End();
}

// A progressive picture whose luma AC scan, nothing but end-of-band runs
// (a pass over every luma block for a few bytes), comes `repeats` times.
inline std::vector<uint8_t> RepeatedEndOfBandScans(int side, int repeats) {
  JpegWriter jpeg;
  jpeg.FlatQuantTable(0, 8).Frame(JpegWriter::kProgressive, side, side, Sampled420());
  jpeg.HuffmanTable(1, 0, AcRunTable());
  const std::vector<uint8_t> runs = EndOfBandRuns(ComponentBlocks(side, side, 0x22, 0x22));
  for (int i = 0; i < repeats; ++i) jpeg.Scan({1}, 1, 63, 0, 0).Data(runs);
  return jpeg.End();
}

// An arithmetic-coded picture (sequential or progressive) with no scan data:
// it decodes every block from nothing. Four components make an Adobe CMYK
// file (transform 0) or YCCK one (2). A progressive one may repeat its DC
// scan.
inline std::vector<uint8_t> ArithmeticWithoutData(int width, int height, bool progressive, int components = 3,
                                                  uint8_t adobe_transform = 0, int scans = 1) {
  JpegWriter jpeg;
  std::vector<JpegComponent> frame = components == 1 ? Grey() : Sampled420();
  if (components == 4) {
    jpeg.Adobe(adobe_transform);
    frame = {{1, 0x11, 0}, {2, 0x11, 0}, {3, 0x11, 0}, {4, 0x11, 0}};
  }
  jpeg.FlatQuantTable(0, 8).Frame(progressive ? JpegWriter::kArithmeticProgressive : JpegWriter::kArithmetic, width,
                                  height, frame);
  std::vector<uint8_t> ids;
  for (const JpegComponent& c : frame) ids.push_back(c.id);
  for (int i = 0; i < (progressive ? scans : 1); ++i) jpeg.Scan(ids, 0, progressive ? 0 : 63, 0, 0);
  return jpeg.End();
}

// A grey sequential picture with a restart marker after every block, whose
// data stops at a comment after `blocks` blocks of level 178 (mid-grey and
// 50). Its DC table reads zero bits as a step of -255: a block decoded from
// nothing comes out black.
inline std::vector<uint8_t> RestartsUntilComment(int width, int height, int blocks) {
  JpegWriter jpeg;
  jpeg.FlatQuantTable(0, 8).Frame(JpegWriter::kBaseline, width, height, Grey());
  jpeg.HuffmanTable(0, 0, {{1, 8}, {2, 0}, {3, 6}}).HuffmanTable(1, 0, {{1, 0x00}}).RestartInterval(1);
  jpeg.Scan({1}, 0, 63, 0, 0);
  for (int i = 0; i < blocks; ++i) {
    // A DC step of 50 (code 110, then 50 in six bits; at quantisation 8 a
    // step is a level), end of band (0).
    jpeg.Data(JpegBits().Put(0b110, 3).Put(50, 6).Put(0, 1).Bytes());
    if (i + 1 < blocks) jpeg.Marker(static_cast<uint8_t>(0xD0 + i % 8));
  }
  jpeg.Comment("the data stops here");
  return jpeg.End();
}
