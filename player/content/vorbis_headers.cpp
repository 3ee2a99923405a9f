// Ogg pages (libogg) gathered into the header packets of each Vorbis stream,
// and those packets walked with a bit reader of our own, field by field in
// the order the Vorbis decoder reads them.
#include "player/content/vorbis_headers.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "player/content/clip_limits.h"

namespace {

// libvorbis's encoder writes at most 49 codebooks of at most 6561 entries (3^8
// of 8 dimensions), about 19000 entries and 1 MB of decode tables a stream,
// over all its qualities, rates and channel counts; the format allows 256
// codebooks of 16 million entries. The limits leave a wide margin over real
// encoders and keep a codebook's decode tables, which the decoder builds
// partly on the stack, far below a thread's stack.
constexpr uint32_t kMaxCodebookEntries = 65536;
constexpr uint32_t kMaxCodebookDimensions = 64;
// What the decoder may allocate for the codebooks of all the streams checked
// (13 codebooks of 65536 entries take 9 MB and 130 ms more to start).
constexpr int64_t kMaxDecoderBytes = int64_t{32} << 20;
// Vorbis streams side by side in one part: the decoder plays the first, but
// each is checked, so their number is bounded too.
constexpr int kMaxVorbisStreams = 256;
// Streams of any kind in one part (a file carries a few: sound, video, an
// index, subtitles). The decoder looks each one's first page up in the list
// of those before it as it opens the clip: a million of them, 28 MB of
// pages, would keep it busy for minutes.
constexpr size_t kMaxStreams = 1024;
// Decode tables of one codebook entry: its code, its index, its sorted place
// and its length, heap and stack together.
constexpr int64_t kDecodeBytesPerEntry = 32;
// What the allocator spends on a small block besides its bytes.
constexpr int64_t kBlockBytes = 32;

constexpr uint32_t kCodebookSync = 0x564342;  // "BCV"
constexpr uint32_t kMinBlockSize = 64;
constexpr uint32_t kMaxBlockSize = 8192;
constexpr int kMaxFloorPoints = 63;  // besides the two ends

enum HeaderType : uint8_t { kIdentification = 1, kComment = 3, kSetup = 5 };

const char* const kEndsEarly = "a setup header that ends early";

// The bits of a header packet, least significant first within each byte, as
// Vorbis packs them. A read past the end gives 0 and marks the packet short,
// so a walk may read on and ask once whether the packet held what it read.
class BitReader {
 public:
  explicit BitReader(const std::vector<uint8_t>& packet) : packet_(packet) {}

  uint32_t Read(int count) {
    if (static_cast<uint64_t>(count) > Left()) {
      Exhaust();
      return 0;
    }
    uint32_t value = 0;
    for (int i = 0; i < count; ++i, ++at_) value |= static_cast<uint32_t>(packet_[at_ >> 3] >> (at_ & 7) & 1) << i;
    return value;
  }
  void Skip(uint64_t count) {
    if (count > Left()) return Exhaust();
    at_ += count;
  }
  uint64_t Left() const { return packet_.size() * 8 - at_; }
  bool Short() const { return short_; }

 private:
  void Exhaust() {
    short_ = true;
    at_ = packet_.size() * 8;
  }
  const std::vector<uint8_t>& packet_;
  uint64_t at_ = 0;
  bool short_ = false;
};

// The bits needed to write the number (0 for 0), as the format counts them.
int BitsOf(uint32_t value) {
  int bits = 0;
  for (; value != 0; value >>= 1) ++bits;
  return bits;
}

// A packet that is the header of that type: its type byte and "vorbis".
bool IsHeader(const std::vector<uint8_t>& packet, HeaderType type) {
  return packet.size() >= 7 && packet[0] == type && std::memcmp(packet.data() + 1, "vorbis", 6) == 0;
}

std::string Number(uint64_t value) {
  return std::to_string(value);
}

// The fault of a setup header: a field out of range, unless the header ended
// before it (then it was read as 0 and the end is the fault).
std::string Damage(const BitReader& bits, const std::string& what) {
  return bits.Short() ? kEndsEarly : "a damaged setup header (" + what + ")";
}

// --- identification and comment -------------------------------------------------

std::string IdentificationFault(const std::vector<uint8_t>& packet, uint32_t& channels) {
  BitReader bits(packet);
  bits.Skip(7 * 8);
  const uint32_t version = bits.Read(32);
  channels = bits.Read(8);
  const uint32_t rate = bits.Read(32);
  bits.Skip(3 * 32);  // bit rates, a hint only
  const uint32_t short_block = 1u << bits.Read(4);
  const uint32_t long_block = 1u << bits.Read(4);
  const uint32_t framing = bits.Read(1);
  if (bits.Short() || framing != 1) return "a damaged identification header";
  if (version != 0) return "Vorbis version " + Number(version);
  if (channels < 1 || channels > kMaxClipChannels) {
    return Number(channels) + " channels; it plays 1 to " + Number(kMaxClipChannels);
  }
  if (rate < kMinClipRate || rate > kMaxClipRate) {
    return "a rate of " + Number(rate) + " samples a second; it plays " + Number(kMinClipRate) + " to " +
           Number(kMaxClipRate);
  }
  if (short_block < kMinBlockSize || long_block > kMaxBlockSize || short_block > long_block) {
    return "blocks of " + Number(short_block) + " and " + Number(long_block) + " samples";
  }
  return "";
}

std::string CommentFault(const std::vector<uint8_t>& packet) {
  BitReader bits(packet);
  bits.Skip(7 * 8);
  bits.Skip(uint64_t{bits.Read(32)} * 8);  // the vendor
  const uint32_t comments = bits.Read(32);
  for (uint32_t i = 0; i < comments && !bits.Short(); ++i) bits.Skip(uint64_t{bits.Read(32)} * 8);
  const uint32_t framing = bits.Read(1);
  return bits.Short() || framing != 1 ? "a damaged comment header" : "";
}

// --- codebooks ---------------------------------------------------------------------

struct Codebook {
  uint32_t dimensions = 0;
  uint32_t entries = 0;
  uint32_t lookup = 0;
  uint64_t values = 0;  // lookup values in the header
};

// Whether base^exponent <= limit.
bool PowerFits(uint64_t base, uint32_t exponent, uint64_t limit) {
  uint64_t power = 1;
  for (uint32_t i = 0; i < exponent; ++i) {
    power *= base;
    if (power > limit) return false;
  }
  return true;
}

// The values of a lattice (type 1) lookup: the largest r with
// r^dimensions <= entries.
uint64_t LatticeValues(uint32_t entries, uint32_t dimensions) {
  if (entries == 0 || dimensions == 0) return 0;
  uint64_t low = 1;
  uint64_t high = entries;
  while (low < high) {
    const uint64_t middle = (low + high + 1) / 2;
    if (PowerFits(middle, dimensions, entries)) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return low;
}

// Code lengths: one per entry (sparse books mark the entries they use), or
// runs of entries whose lengths rise by one from run to run.
std::string ReadCodeLengths(BitReader& bits, size_t index, const Codebook& book) {
  if (bits.Read(1) == 0) {
    const bool sparse = bits.Read(1) != 0;
    if (uint64_t{book.entries} * (sparse ? 1 : 5) > bits.Left()) return kEndsEarly;
    for (uint32_t i = 0; i < book.entries && !bits.Short(); ++i) {
      if (!sparse || bits.Read(1) != 0) bits.Read(5);
    }
    return bits.Short() ? kEndsEarly : "";
  }
  uint32_t length = bits.Read(5) + 1;
  for (uint32_t i = 0; i < book.entries; ++length) {
    const uint32_t run = bits.Read(BitsOf(book.entries - i));
    if (bits.Short()) return kEndsEarly;
    if (length > 32 || run > book.entries - i || (run > 0 && (run - 1) >> (length - 1) > 1)) {
      return Damage(bits, "codebook " + Number(index) + " has code lengths no code can have");
    }
    i += run;
  }
  return "";
}

std::string ReadCodebook(BitReader& bits, size_t index, Codebook& book) {
  if (bits.Read(24) != kCodebookSync) return Damage(bits, "codebook " + Number(index) + " has no sync pattern");
  book.dimensions = bits.Read(16);
  book.entries = bits.Read(24);
  if (bits.Short()) return kEndsEarly;
  if (book.entries > kMaxCodebookEntries) {
    return "a codebook of " + Number(book.entries) + " entries; it plays up to " + Number(kMaxCodebookEntries);
  }
  if (book.dimensions > kMaxCodebookDimensions) {
    return "a codebook of " + Number(book.dimensions) + " dimensions; it plays up to " + Number(kMaxCodebookDimensions);
  }
  if (std::string fault = ReadCodeLengths(bits, index, book); !fault.empty()) return fault;
  book.lookup = bits.Read(4);
  if (book.lookup == 0) return bits.Short() ? kEndsEarly : "";
  if (book.lookup > 2) return Damage(bits, "codebook " + Number(index) + " has lookup type " + Number(book.lookup));
  bits.Skip(2 * 32);  // the least value and the step between values
  const uint32_t value_bits = bits.Read(4) + 1;
  bits.Read(1);  // whether values add up along an entry
  book.values =
      book.lookup == 1 ? LatticeValues(book.entries, book.dimensions) : uint64_t{book.entries} * book.dimensions;
  bits.Skip(book.values * value_bits);
  return bits.Short() ? kEndsEarly : "";
}

// What the decoder allocates for a codebook: a byte of code length an entry
// and a word a lookup value as it reads the header, then when the clip starts
// its decode tables, with a float for each dimension of each entry.
int64_t DecoderBytes(const Codebook& book) {
  const int64_t entries = book.entries;
  return entries * (1 + kDecodeBytesPerEntry + 4 * int64_t{book.dimensions}) + 8 * static_cast<int64_t>(book.values);
}

std::string BudgetFault(int64_t decoder_bytes) {
  if (decoder_bytes <= kMaxDecoderBytes) return "";
  return "codebooks that would take the decoder over " + Number(kMaxDecoderBytes >> 20) + " MB";
}

// --- floors, residues, mappings, modes ------------------------------------------------

struct Setup {
  std::vector<Codebook> books;
  uint32_t floors = 0;
  uint32_t residues = 0;
  uint32_t mappings = 0;
  int64_t decoder_bytes = 0;
};

std::string BookRef(const BitReader& bits, const std::string& part, uint32_t book, const Setup& setup) {
  if (book < setup.books.size()) return "";
  return Damage(bits, part + " names codebook " + Number(book) + " of " + Number(setup.books.size()));
}

std::string ReadFloor0(BitReader& bits, const std::string& part, const Setup& setup) {
  const uint32_t order = bits.Read(8);
  const uint32_t rate = bits.Read(16);
  const uint32_t bark_map = bits.Read(16);
  bits.Read(6 + 8);  // amplitude bits and offset
  const uint32_t books = bits.Read(4) + 1;
  if (order < 1 || rate < 1 || bark_map < 1) return Damage(bits, part + " has an order, rate or map of 0");
  for (uint32_t i = 0; i < books; ++i) {
    const uint32_t book = bits.Read(8);
    if (std::string fault = BookRef(bits, part, book, setup); !fault.empty()) return fault;
    if (setup.books[book].lookup == 0 || setup.books[book].dimensions < 1) {
      return Damage(bits, part + " names codebook " + Number(book) + ", which has no values");
    }
  }
  return bits.Short() ? kEndsEarly : "";
}

std::string ReadFloor1(BitReader& bits, const std::string& part, const Setup& setup) {
  std::vector<uint32_t> partition_classes(bits.Read(5));
  for (uint32_t& partition_class : partition_classes) partition_class = bits.Read(4);
  const uint32_t classes =
      partition_classes.empty() ? 0 : *std::max_element(partition_classes.begin(), partition_classes.end()) + 1;
  std::vector<uint32_t> class_dimensions(classes);
  for (uint32_t& dimensions : class_dimensions) {
    dimensions = bits.Read(3) + 1;
    const uint32_t subclasses = bits.Read(2);
    if (subclasses != 0) {
      if (std::string fault = BookRef(bits, part, bits.Read(8), setup); !fault.empty()) return fault;
    }
    for (uint32_t k = 0; k < 1u << subclasses; ++k) {
      const uint32_t book = bits.Read(8);  // one more than the book, 0 for none
      if (book != 0) {
        if (std::string fault = BookRef(bits, part, book - 1, setup); !fault.empty()) return fault;
      }
    }
  }
  bits.Read(2);  // the multiplier
  const int range_bits = static_cast<int>(bits.Read(4));
  std::vector<uint32_t> points = {0, 1u << range_bits};
  for (const uint32_t partition_class : partition_classes) {
    if (points.size() - 2 + class_dimensions[partition_class] > kMaxFloorPoints) {
      return Damage(bits, part + " has more than " + Number(kMaxFloorPoints + 2) + " points");
    }
    for (uint32_t i = 0; i < class_dimensions[partition_class]; ++i) points.push_back(bits.Read(range_bits));
  }
  std::sort(points.begin(), points.end());
  if (std::adjacent_find(points.begin(), points.end()) != points.end()) {
    return Damage(bits, part + " has two points at one place");
  }
  return bits.Short() ? kEndsEarly : "";
}

std::string ReadFloor(BitReader& bits, size_t index, const Setup& setup) {
  const std::string part = "floor " + Number(index);
  const uint32_t type = bits.Read(16);
  if (type == 0) return ReadFloor0(bits, part, setup);
  if (type == 1) return ReadFloor1(bits, part, setup);
  return Damage(bits, part + " is of type " + Number(type));
}

std::string ReadResidue(BitReader& bits, size_t index, Setup& setup) {
  const std::string part = "residue " + Number(index);
  const uint32_t type = bits.Read(16);
  if (type > 2) return Damage(bits, part + " is of type " + Number(type));
  bits.Skip(3 * 24);  // begin, end, partition size
  const uint32_t classifications = bits.Read(6) + 1;
  const uint32_t class_book = bits.Read(8);
  int stages = 0;
  for (uint32_t i = 0; i < classifications; ++i) {
    uint32_t cascade = bits.Read(3);
    if (bits.Read(1) != 0) cascade |= bits.Read(5) << 3;
    stages += __builtin_popcount(cascade);
  }
  for (int i = 0; i < stages; ++i) {
    const uint32_t book = bits.Read(8);
    if (std::string fault = BookRef(bits, part, book, setup); !fault.empty()) return fault;
    if (setup.books[book].lookup == 0) {
      return Damage(bits, part + " names codebook " + Number(book) + ", which has no values");
    }
  }
  if (std::string fault = BookRef(bits, part, class_book, setup); !fault.empty()) return fault;
  // The classification book must hold a code for every combination of classes.
  const Codebook& classes = setup.books[class_book];
  uint64_t combinations = 1;
  for (uint32_t i = 0; i < classes.dimensions && combinations <= classes.entries; ++i) combinations *= classifications;
  if (classes.dimensions < 1 || combinations > classes.entries) {
    return Damage(bits, part + " has a classification book too small for its classes");
  }
  // The decoder keeps each combination's classes in a block of its own.
  setup.decoder_bytes += static_cast<int64_t>(combinations) * (kBlockBytes + 4 * int64_t{classes.dimensions});
  return bits.Short() ? kEndsEarly : "";
}

std::string ReadMapping(BitReader& bits, size_t index, uint32_t channels, const Setup& setup) {
  const std::string part = "mapping " + Number(index);
  const uint32_t type = bits.Read(16);
  if (type != 0) return Damage(bits, part + " is of type " + Number(type));
  const uint32_t submaps = bits.Read(1) != 0 ? bits.Read(4) + 1 : 1;
  if (bits.Read(1) != 0) {
    const uint32_t steps = bits.Read(8) + 1;
    const int channel_bits = BitsOf(channels - 1);
    for (uint32_t i = 0; i < steps; ++i) {
      const uint32_t magnitude = bits.Read(channel_bits);
      const uint32_t angle = bits.Read(channel_bits);
      if (magnitude == angle || magnitude >= channels || angle >= channels) {
        return Damage(bits, part + " couples a channel it does not have");
      }
    }
  }
  if (bits.Read(2) != 0) return Damage(bits, part + " sets its reserved bits");
  if (submaps > 1) {
    for (uint32_t i = 0; i < channels; ++i) {
      if (bits.Read(4) >= submaps) return Damage(bits, part + " names a submap it does not have");
    }
  }
  for (uint32_t i = 0; i < submaps; ++i) {
    bits.Read(8);  // unused
    const uint32_t floor = bits.Read(8);
    const uint32_t residue = bits.Read(8);
    if (floor >= setup.floors || residue >= setup.residues) {
      return Damage(bits, part + " names a floor or residue the header does not have");
    }
  }
  return bits.Short() ? kEndsEarly : "";
}

std::string ReadMode(BitReader& bits, size_t index, const Setup& setup) {
  bits.Read(1);  // short or long blocks
  const uint32_t window = bits.Read(16);
  const uint32_t transform = bits.Read(16);
  const uint32_t mapping = bits.Read(8);
  if (window != 0 || transform != 0 || mapping >= setup.mappings) {
    return Damage(bits, "mode " + Number(index) + " names a window, transform or mapping there is none of");
  }
  return bits.Short() ? kEndsEarly : "";
}

// Each section of the setup header: a count, then that many parts.
template <typename ReadPart>
std::string ReadSection(BitReader& bits, int count_bits, uint32_t& count, ReadPart read_part) {
  count = bits.Read(count_bits) + 1;
  for (uint32_t i = 0; i < count; ++i) {
    if (std::string fault = read_part(i); !fault.empty()) return fault;
  }
  return "";
}

// Walks the setup header; decoder_bytes holds what the clip's streams before
// it take and grows by what this one takes.
std::string SetupFault(const std::vector<uint8_t>& packet, uint32_t channels, int64_t& decoder_bytes) {
  BitReader bits(packet);
  bits.Skip(7 * 8);
  Setup setup;
  setup.decoder_bytes = decoder_bytes;
  uint32_t count = 0;
  std::string fault = ReadSection(bits, 8, count, [&](uint32_t i) {
    Codebook book;
    const std::string why = ReadCodebook(bits, i, book);
    setup.books.push_back(book);
    setup.decoder_bytes += DecoderBytes(book);
    // Stopped as soon as it is past the budget: the rest is not worth a walk.
    return why.empty() ? BudgetFault(setup.decoder_bytes) : why;
  });
  if (fault.empty()) {
    fault = ReadSection(bits, 6, count, [&](uint32_t i) {
      return bits.Read(16) == 0 ? "" : Damage(bits, "time slot " + Number(i) + " is not 0");
    });
  }
  if (fault.empty()) fault = ReadSection(bits, 6, setup.floors, [&](uint32_t i) { return ReadFloor(bits, i, setup); });
  if (fault.empty()) {
    fault = ReadSection(bits, 6, setup.residues, [&](uint32_t i) { return ReadResidue(bits, i, setup); });
  }
  if (fault.empty()) {
    fault = ReadSection(bits, 6, setup.mappings, [&](uint32_t i) { return ReadMapping(bits, i, channels, setup); });
  }
  if (fault.empty()) fault = ReadSection(bits, 6, count, [&](uint32_t i) { return ReadMode(bits, i, setup); });
  if (fault.empty() && bits.Read(1) != 1) fault = Damage(bits, "no framing bit");
  if (fault.empty()) fault = BudgetFault(setup.decoder_bytes);
  decoder_bytes = setup.decoder_bytes;
  return fault;
}

// --- pages and streams ---------------------------------------------------------------------

// One logical stream of the file, its packets gathered from its pages.
class OggStream {
 public:
  explicit OggStream(int serial) { ogg_stream_init(&state_, serial); }
  ~OggStream() { ogg_stream_clear(&state_); }
  OggStream(const OggStream&) = delete;
  OggStream& operator=(const OggStream&) = delete;

  void Add(ogg_page& page) { ogg_stream_pagein(&state_, &page); }
  // 1 with the next packet, 0 when it is not whole yet, -1 after a lost page.
  int Next(std::vector<uint8_t>& packet) {
    ogg_packet next;
    const int result = ogg_stream_packetout(&state_, &next);
    if (result == 1) packet.assign(next.packet, next.packet + next.bytes);
    return result;
  }

 private:
  ogg_stream_state state_;
};

// A Vorbis stream whose headers are still coming in.
struct PendingStream {
  std::unique_ptr<OggStream> stream;
  uint32_t channels = 0;
  int headers = 1;  // the identification header opens it
};

}  // namespace

// The streams of the clip's first part as its pages come, each Vorbis stream
// checked once its three headers are whole. A part opens with the first pages
// of all its streams; a first page after other pages begins the next part of
// a chained file, which the mixer is not given. The first part must open as
// the decoder expects: a Vorbis stream in it, whose headers are whole, and
// every page of a stream the part began.
class FirstPartCheck::Pages {
 public:
  std::string Page(ogg_page& page) {
    const int serial = ogg_page_serialno(&page);
    if (ogg_page_bos(&page) != 0) {
      if (began_ && !opening_) {
        next_part_ = true;
        return End();
      }
      return FirstPage(serial, page);
    }
    opening_ = false;
    if (!streams_of_part_.contains(serial)) return "a page of a stream that has not begun";
    const auto pending = pending_.find(serial);
    if (pending == pending_.end()) return "";
    pending->second.stream->Add(page);
    return MoreHeaders(pending);
  }

  bool NextPartBegan() const { return next_part_; }
  bool HeadersPassed() const { return began_ && !opening_ && vorbis_streams_ > 0 && pending_.empty(); }
  bool Began(int serial) const { return streams_of_part_.contains(serial); }

  std::string End() const {
    if (vorbis_streams_ == 0) return "no Vorbis stream";
    return pending_.empty() ? "" : "a Vorbis stream that ends in its headers";
  }

 private:
  using Pending = std::map<int, PendingStream>::iterator;

  // A stream starts with a page of its own; it is a Vorbis stream when its
  // first packet is a Vorbis identification header.
  std::string FirstPage(int serial, ogg_page& page) {
    began_ = true;
    if (!streams_of_part_.insert(serial).second) return "two streams of one serial number";
    auto stream = std::make_unique<OggStream>(serial);
    stream->Add(page);
    std::vector<uint8_t> packet;
    const bool vorbis = stream->Next(packet) == 1 && IsHeader(packet, kIdentification);
    if (vorbis && ++vorbis_streams_ > kMaxVorbisStreams) {
      return "more than " + Number(kMaxVorbisStreams) + " Vorbis streams";
    }
    if (streams_of_part_.size() > kMaxStreams) return "more than " + Number(kMaxStreams) + " streams";
    if (!vorbis) return "";
    PendingStream started;
    if (std::string fault = IdentificationFault(packet, started.channels); !fault.empty()) return fault;
    started.stream = std::move(stream);
    return MoreHeaders(pending_.emplace(serial, std::move(started)).first);
  }

  std::string MoreHeaders(Pending pending) {
    std::vector<uint8_t> packet;
    for (int got; (got = pending->second.stream->Next(packet)) != 0;) {
      if (got < 0) return "a page missing from the headers of a Vorbis stream";
      std::string fault = Header(pending->second, packet);
      if (!fault.empty()) return fault;
      if (++pending->second.headers == 3) {
        pending_.erase(pending);
        return "";
      }
    }
    return "";
  }

  std::string Header(const PendingStream& stream, const std::vector<uint8_t>& packet) {
    if (stream.headers == 1) return IsHeader(packet, kComment) ? CommentFault(packet) : "no comment header";
    if (!IsHeader(packet, kSetup)) return "no setup header";
    return SetupFault(packet, stream.channels, decoder_bytes_);
  }

  std::map<int, PendingStream> pending_;
  std::set<int> streams_of_part_;  // their serial numbers
  bool began_ = false;             // a first page has come
  bool opening_ = true;            // and only first pages so far
  bool next_part_ = false;
  int vorbis_streams_ = 0;
  int64_t decoder_bytes_ = 0;  // all Vorbis streams together
};

FirstPartCheck::FirstPartCheck() : pages_(std::make_unique<Pages>()) {}
FirstPartCheck::~FirstPartCheck() = default;

std::string FirstPartCheck::Page(ogg_page& page) {
  return pages_->Page(page);
}

bool FirstPartCheck::NextPartBegan() const {
  return pages_->NextPartBegan();
}

bool FirstPartCheck::HeadersPassed() const {
  return pages_->HeadersPassed();
}

bool FirstPartCheck::Began(int serial) const {
  return pages_->Began(serial);
}

std::string FirstPartCheck::End() const {
  return pages_->End();
}
