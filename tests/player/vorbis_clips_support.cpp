// Crafted Ogg Vorbis clips: Vorbis headers written bit by bit, wrapped in Ogg
// pages with libogg.
#include "vorbis_clips_support.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstring>

#include "media_synth.h"

namespace {

// Bits least significant first within each byte, as Vorbis packs them.
class BitWriter {
 public:
  // Appends count bits of value, lowest first; a new zero byte is pushed whenever bit_ reaches a
  // byte boundary. Put(5, 3) and then Put(1, 1) on an empty writer give the single byte 0b1101,
  // and the next Put starts at bit 4 of that byte.
  void Put(uint32_t value, int count) {
    for (int i = 0; i < count; ++i, ++bit_) {
      if (bit_ % 8 == 0) bytes_.push_back(0);
      bytes_.back() = static_cast<uint8_t>(bytes_.back() | ((value >> i) & 1) << (bit_ % 8));
    }
  }
  // Each character goes in as 8 bits, with no terminator.
  void Text(const char* text) {
    for (; *text != 0; ++text) Put(static_cast<uint8_t>(*text), 8);
  }
  // The Vorbis header preamble: the packet type byte and the six letters, 7 bytes in all.
  void Header(uint8_t type) {
    Put(type, 8);
    Text("vorbis");
  }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  // Always ceil(bit_ / 8) bytes, the last one possibly partly filled.
  std::vector<uint8_t> bytes_;
  size_t bit_ = 0;
};

// The number of bits needed to hold value: 0 for 0, 1 for 1, 2 for 2, 17 for 65536.
int BitsOf(uint32_t value) {
  int bits = 0;
  for (; value != 0; value >>= 1) ++bits;
  return bits;
}

// Gives every entry the same codeword length, BitsOf(entries) - 1. For 65536 entries that is 16,
// so 65536 codewords of 16 bits fill the code exactly; for 2 entries it is 1. The length is stored
// as length - 1 in 5 bits, then one run covering every entry in BitsOf(entries) bits.
void PutCodebook(BitWriter& out, const CraftedCodebook& book) {
  // The sync pattern that opens every Vorbis codebook.
  out.Put(0x564342, 24);
  out.Put(book.dimensions, 16);
  out.Put(book.entries, 24);
  out.Put(1, 1);  // lengths in runs
  const int length = BitsOf(book.entries) - 1;
  out.Put(static_cast<uint32_t>(length - 1), 5);
  out.Put(book.entries, BitsOf(book.entries));  // one run: every entry
  out.Put(0, 4);                                // no lookup values
}

void AppendPage(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

// Sets b_o_s on the stream's first packet and e_o_s on its last; the packet number and granule
// position come from the caller.
void AddPacket(ogg_stream_state& stream, const std::vector<uint8_t>& bytes, int64_t number, int64_t granule, bool first,
               bool last) {
  ogg_packet packet{};
  packet.packet = const_cast<unsigned char*>(bytes.data());
  packet.bytes = static_cast<long>(bytes.size());
  packet.b_o_s = first ? 1 : 0;
  packet.e_o_s = last ? 1 : 0;
  packet.granulepos = granule;
  packet.packetno = number;
  ogg_stream_packetin(&stream, &packet);
}

// ogg_stream_flush forces out every queued packet, even on a page that is not full, so whatever
// was added so far ends its page here.
void Flush(ogg_stream_state& stream, std::vector<uint8_t>& out) {
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);
}

// The pages of a file, as byte ranges [begin, end).
std::vector<std::pair<size_t, size_t>> Pages(const std::vector<uint8_t>& ogg) {
  std::vector<std::pair<size_t, size_t>> pages;
  // Steps from page to page by the segment count at byte 26 and the lacing values after the
  // 27-byte fixed header; the body's length is their sum. No capture pattern is checked, and the
  // walk stops when fewer than 27 bytes remain.
  for (size_t at = 0; at + 27 <= ogg.size();) {
    const size_t segments = ogg[at + 26];
    size_t end = at + 27 + segments;
    for (size_t i = 0; i < segments; ++i) end += ogg[at + 27 + i];
    pages.emplace_back(at, end);
    at = end;
  }
  return pages;
}

// Little-endian read of size bytes at at, used for the 8-byte granule position at offset 6 and the
// 4-byte page number at offset 18.
uint64_t Little(const std::vector<uint8_t>& bytes, size_t at, int size) {
  uint64_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<size_t>(i)];
  return value;
}

void PutLittle(std::vector<uint8_t>& bytes, size_t at, uint64_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// page.header and page.body point into ogg, so ogg_page_checksum_set writes the recomputed CRC
// straight into the vector. Every edit to a page's bytes needs this, and range must begin at a
// page header.
void FixChecksum(std::vector<uint8_t>& ogg, std::pair<size_t, size_t> range) {
  ogg_page page{};
  const size_t header = 27 + ogg[range.first + 26];
  page.header = ogg.data() + range.first;
  page.header_len = static_cast<long>(header);
  page.body = ogg.data() + range.first + header;
  page.body_len = static_cast<long>(range.second - range.first - header);
  ogg_page_checksum_set(&page);
}

std::vector<uint8_t> Joined(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  std::vector<uint8_t> out = a;
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

// Streams multiplexed into one part: the first page of each, then the other
// pages of each in turn.
std::vector<uint8_t> Multiplexed(const std::vector<std::vector<uint8_t>>& streams) {
  // Ogg wants every beginning page of a multiplexed group before any other page. So the first loop
  // takes each stream's first page, and the second takes the rest of each stream in turn.
  std::vector<uint8_t> out;
  for (const auto& stream : streams) {
    const auto first = Pages(stream).at(0);
    out.insert(out.end(), stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(first.second));
  }
  for (const auto& stream : streams) {
    const auto first = Pages(stream).at(0);
    out.insert(out.end(), stream.begin() + static_cast<std::ptrdiff_t>(first.second), stream.end());
  }
  return out;
}

// A page written byte by byte: its body one packet that goes on past the
// page (libogg's reader checks only the page).
std::vector<uint8_t> RawPage(int serial, uint32_t number, uint8_t flags, size_t body) {
  // Bytes 4 and 5 are version 0 and the flags, and the granule position stays 0. Every lacing
  // value is 255 except the last, which takes the remainder: a body of 969 gives 255, 255, 255,
  // 204 and 27 + 4 + 969 = 1000 bytes. A body that is a multiple of 255, such as 255 * 255, ends
  // on a lacing value of 255, so the packet is left unfinished.
  std::vector<uint8_t> page = {'O', 'g', 'g', 'S', 0, flags};
  page.resize(27 + (body + 254) / 255 + body, 0);
  PutLittle(page, 14, static_cast<uint32_t>(serial), 4);
  PutLittle(page, 18, number, 4);
  page[26] = static_cast<uint8_t>((body + 254) / 255);
  for (size_t i = 0; i < page[26]; ++i) page[27 + i] = static_cast<uint8_t>(std::min<size_t>(255, body - 255 * i));
  FixChecksum(page, {0, page.size()});
  return page;
}

// The clip, then a largest page of its stream and a last page of 1000 bytes,
// with a page of another stream hidden from 65000 bytes before the end to the
// end: its header in the largest page's body, its body over the last page.
// Read on from page to page, every page is of the clip's stream; read from
// 64 KB before the end, as the decoder looks for the last page, the hidden
// page is the only one there, and the last.
std::vector<uint8_t> WithPageHiddenAtItsEnd(std::vector<uint8_t> ogg) {
  constexpr size_t kHidden = 65000;
  const size_t largest_at = ogg.size();
  const std::vector<uint8_t> largest = RawPage(1, 100, 0, 255 * 255);
  const std::vector<uint8_t> last = RawPage(1, 101, 0x04, 1000 - 27 - 4);
  ogg.insert(ogg.end(), largest.begin(), largest.end());
  ogg.insert(ogg.end(), last.begin(), last.end());
  // Grows the body until the header, the lacing table and the body fill exactly kHidden bytes: a
  // body of 64719 has 254 segments, and 27 + 254 + 64719 = 65000.
  size_t body = kHidden - 27 - 255;
  while (27 + (body + 254) / 255 + body < kHidden) ++body;
  const std::vector<uint8_t> header = RawPage(2, 0, 0, body);
  // The hidden page starts 64000 bytes before the last page, inside the largest page's 65025-byte
  // body. Only its 281 header bytes are copied there, and the bytes that follow to the end serve
  // as its body.
  const size_t hidden_at = ogg.size() - kHidden;
  std::copy(header.begin(), header.begin() + 27 + header[26], ogg.begin() + static_cast<std::ptrdiff_t>(hidden_at));
  // The hidden page's checksum is set first, then the largest page's, whose body now holds the
  // hidden header with that checksum. In the other order the largest page's checksum would cover
  // stale bytes; the last page is untouched.
  FixChecksum(ogg, {hidden_at, ogg.size()});
  FixChecksum(ogg, {largest_at, largest_at + largest.size()});
  return ogg;
}

}  // namespace

// The 7 preamble bytes, version (4), channels (1), rate (4) and three bit rates (12) make 28
// bytes. So both block-size exponents share byte 28, short in the low nibble and long in the high
// one, and the framing bit ends a 30-byte header. OggStreamOf and WithOggRate read those offsets.
std::vector<uint8_t> IdentificationHeader(uint32_t channels, uint32_t rate, int short_exponent, int long_exponent,
                                          uint32_t version) {
  BitWriter out;
  out.Header(1);
  out.Put(version, 32);
  out.Put(channels, 8);
  out.Put(rate, 32);
  for (int i = 0; i < 3; ++i) out.Put(0, 32);  // bit rates
  out.Put(static_cast<uint32_t>(short_exponent), 4);
  out.Put(static_cast<uint32_t>(long_exponent), 4);
  out.Put(1, 1);
  return out.Bytes();
}

// A vendor string of length 7, "crafted", then a count of zero user comments and the framing bit.
std::vector<uint8_t> CommentHeader() {
  BitWriter out;
  out.Header(3);
  out.Put(7, 32);
  out.Text("crafted");
  out.Put(0, 32);  // no comments
  out.Put(1, 1);
  return out.Bytes();
}

// Counts are stored minus one, so each 0 count below means one of that thing. The codebook count
// goes in 8 bits, so at most 256 books fit.
std::vector<uint8_t> SetupHeader(const CraftedSetup& setup) {
  BitWriter out;
  out.Header(5);
  out.Put(static_cast<uint32_t>(setup.books.size() - 1), 8);
  for (const CraftedCodebook& book : setup.books) PutCodebook(out, book);
  out.Put(0, 6);  // one time slot, 0
  out.Put(0, 16);
  out.Put(0, 6);  // one floor: type 1, no partitions, points 0 and 128
  out.Put(1, 16);
  out.Put(0, 5);
  out.Put(0, 2);
  // Range bits 7: the floor's two points are 0 and 2^7 = 128.
  out.Put(7, 4);
  out.Put(0, 6);  // one residue: type 0, one classification, no stages
  out.Put(0, 16);
  out.Put(0, 24);
  out.Put(0, 24);
  // The partition size minus one, so partitions of 32.
  out.Put(31, 24);
  out.Put(0, 6);
  // residue_class_book is written as given, so a number past the last codebook makes a damaged
  // header, as in the missing_book clip.
  out.Put(setup.residue_class_book, 8);
  // The one classification's cascade: its 3 low bits and the flag for more bits, all 0.
  out.Put(0, 4);
  out.Put(0, 6);  // one mapping: one submap, no coupling
  out.Put(0, 16);
  out.Put(0, 1);
  out.Put(0, 1);
  out.Put(0, 2);
  // The single submap's time, floor and residue numbers, 8 bits each, all 0.
  out.Put(0, 24);
  out.Put(0, 6);  // one mode
  out.Put(setup.long_blocks ? 1 : 0, 1);
  out.Put(0, 16);
  out.Put(0, 16);
  // Written as given, like the residue's class book, so a mapping past the only one damages the
  // header.
  out.Put(setup.mode_mapping, 8);
  out.Put(1, 1);
  return out.Bytes();
}

// The first flush puts the identification header on a page of its own. The second makes the other
// headers end their page before any audio, so page 1 holds the comment and setup headers when they
// fit. Header packets keep granule 0, which RepeatedOgg uses to tell header pages from sound
// pages.
std::vector<uint8_t> OggStreamOf(const std::vector<std::vector<uint8_t>>& headers, int audio_packets, int serial) {
  ogg_stream_state stream;
  ogg_stream_init(&stream, serial);
  std::vector<uint8_t> out;
  for (size_t i = 0; i < headers.size(); ++i) {
    const bool last = audio_packets == 0 && i + 1 == headers.size();
    AddPacket(stream, headers[i], static_cast<int64_t>(i), 0, i == 0, last);
    if (i == 0) Flush(stream, out);
  }
  Flush(stream, out);
  // A silent packet: audio, mode 0, both windows short, the floor unused.
  const std::vector<uint8_t> silence = {0};
  // The long-block exponent is the high nibble of byte 28 of the identification header. A first
  // packet too short to have it, such as {'x','y','z'}, falls back to 2048. Packet i gets granule
  // i times half a long block: exponent 11 gives 0, 1024, 2048 and so on.
  const int long_block = headers[0].size() > 28 ? 1 << (headers[0][28] >> 4) : 2048;
  for (int i = 0; i < audio_packets; ++i) {
    const int64_t number = static_cast<int64_t>(headers.size()) + i;
    AddPacket(stream, silence, number, int64_t{i} * long_block / 2, false, i + 1 == audio_packets);
  }
  Flush(stream, out);
  ogg_stream_clear(&stream);
  return out;
}

std::vector<uint8_t> CraftedOgg(const CraftedSetup& setup) {
  return OggStreamOf({IdentificationHeader(1, 22050), CommentHeader(), SetupHeader(setup)});
}

// The first page's packet begins right after the lacing table. The rate sits at packet bytes 12 to
// 15, after the preamble, version and channel count, and is written little-endian before the
// checksum is refreshed.
std::vector<uint8_t> WithOggRate(std::vector<uint8_t> ogg, uint32_t rate) {
  const auto first = Pages(ogg).at(0);
  const size_t packet = first.first + 27 + ogg[first.first + 26];
  for (int i = 0; i < 4; ++i) ogg[packet + 12 + i] = static_cast<uint8_t>(rate >> (8 * i));
  FixChecksum(ogg, first);
  return ogg;
}

// Pages of granule 0 count as headers and are written once; the sound pages are then repeated
// until out reaches bytes, so out can pass it by up to one page. Each copy shifts granules by the
// last sound page's granule and carries the page numbers on: with 3 sound pages, page 1 of copy 2
// is numbered first_number + 7. The end-of-stream flag is set only on the page that reaches bytes.
// A serial of 0 keeps the clip's own.
std::vector<uint8_t> RepeatedOgg(const std::vector<uint8_t>& ogg, uint64_t bytes, int serial) {
  constexpr uint8_t kLastPage = 0x04;
  std::vector<std::vector<uint8_t>> headers, sound;
  for (const auto& [begin, end] : Pages(ogg)) {
    std::vector<uint8_t> page(ogg.begin() + static_cast<std::ptrdiff_t>(begin),
                              ogg.begin() + static_cast<std::ptrdiff_t>(end));
    (Little(page, 6, 8) == 0 ? headers : sound).push_back(std::move(page));
  }
  const uint64_t granules = Little(sound.back(), 6, 8);
  const uint64_t first_number = Little(sound.front(), 18, 4);
  std::vector<uint8_t> out;
  const auto append = [&out, serial](std::vector<uint8_t> page) {
    if (serial != 0) PutLittle(page, 14, static_cast<uint32_t>(serial), 4);
    FixChecksum(page, {0, page.size()});
    out.insert(out.end(), page.begin(), page.end());
  };
  for (const auto& page : headers) append(page);
  for (uint64_t copy = 0; out.size() < bytes; ++copy) {
    for (size_t i = 0; i < sound.size() && out.size() < bytes; ++i) {
      std::vector<uint8_t> page = sound[i];
      page[5] = static_cast<uint8_t>(page[5] & ~kLastPage);
      PutLittle(page, 6, Little(page, 6, 8) + copy * granules, 8);
      PutLittle(page, 18, first_number + copy * sound.size() + i, 4);
      if (out.size() + page.size() >= bytes) page[5] |= kLastPage;
      append(std::move(page));
    }
  }
  return out;
}

// Real headers from libvorbis's VBR encoder, wrapped in a stream with no audio; settings the
// encoder refuses give an empty vector. The header packets are copied into vectors before the
// encoder state they came from is cleared.
std::vector<uint8_t> EncoderHeaders(int channels, int rate, float quality) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
    vorbis_info_clear(&info);
    return {};
  }
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  ogg_packet packets[3];
  vorbis_analysis_headerout(&dsp, &comment, &packets[0], &packets[1], &packets[2]);
  std::vector<std::vector<uint8_t>> headers;
  for (const ogg_packet& packet : packets) headers.emplace_back(packet.packet, packet.packet + packet.bytes);
  vorbis_comment_clear(&comment);
  vorbis_dsp_clear(&dsp);
  vorbis_info_clear(&info);
  return OggStreamOf(headers, 0);
}

// Each clip pairs a name and its bytes with the expected error text, empty for a clip that plays.
// Clips whose name says the first part is given also carry clean.size(), the length of that first
// part.
std::vector<CraftedOggClip> CraftedOggClips() {
  const CraftedSetup plain;
  CraftedSetup one_huge;
  one_huge.books = {{4194304, 1}};
  CraftedSetup many_large;
  many_large.books.assign(255, {524288, 1});
  CraftedSetup largest;
  largest.books = {{65536, 1}};
  CraftedSetup over_budget;
  over_budget.books.assign(256, {65536, 1});
  CraftedSetup deep;
  deep.books = {{2, 65}};
  CraftedSetup missing_book;
  missing_book.residue_class_book = 5;
  CraftedSetup missing_mapping;
  missing_mapping.mode_mapping = 1;
  std::vector<uint8_t> cut_setup = SetupHeader(plain);
  cut_setup.resize(cut_setup.size() / 2);
  const std::vector<uint8_t> clean = CraftedOgg(plain);
  // Swaps only the identification header and keeps the default setup, so each of these clips
  // varies one header field.
  const auto with_header = [](std::vector<uint8_t> identification) {
    return OggStreamOf({std::move(identification), CommentHeader(), SetupHeader(CraftedSetup{})});
  };
  std::vector<uint8_t> lost_page = clean;  // the page of the comment and setup headers
  const auto pages = Pages(clean);
  lost_page.erase(lost_page.begin() + static_cast<std::ptrdiff_t>(pages[1].first),
                  lost_page.begin() + static_cast<std::ptrdiff_t>(pages[1].second));
  // Streams of one part, each of which would pass alone.
  std::vector<std::vector<uint8_t>> over_budget_streams;
  std::vector<std::vector<uint8_t>> many_streams;
  // Serials 1 to 257 each carry a one-packet stream: all 257 use the plain setup, and the first 14
  // also get a copy with the 65536-entry codebook for over_budget_streams.
  for (int serial = 1; serial <= 257; ++serial) {
    const auto stream = [serial](const CraftedSetup& setup) {
      return OggStreamOf({IdentificationHeader(1, 22050), CommentHeader(), SetupHeader(setup)}, 1, serial);
    };
    if (serial <= 14) over_budget_streams.push_back(stream(largest));
    many_streams.push_back(stream(plain));
  }
  std::vector<std::vector<uint8_t>> crowd = {clean};  // a Vorbis stream among 1024 others
  // 1024 streams whose one packet is three bytes and no Vorbis header, serials 2 to 1025, follow
  // clean's stream.
  for (int serial = 2; serial <= 1025; ++serial) crowd.push_back(OggStreamOf({{'x', 'y', 'z'}}, 0, serial));
  // Two channels at 44100 with eight silent packets under serial 2, so chaining it after clean
  // starts a second part.
  const std::vector<uint8_t> second_part =
      OggStreamOf({IdentificationHeader(2, 44100), CommentHeader(), SetupHeader(plain)}, 8, 2);
  // clean's first page followed by the whole of clean, giving two beginning pages of one serial
  // number.
  std::vector<uint8_t> one_serial_twice(clean.begin(), clean.begin() + static_cast<std::ptrdiff_t>(pages[0].second));
  one_serial_twice = Joined(one_serial_twice, clean);
  std::vector<uint8_t> bad_checksum = clean;
  // Byte 22 lies in the first page's checksum field, bytes 22 to 25, so only the checksum is
  // wrong.
  bad_checksum[22] ^= 0xFF;
  const std::string ends_early = "a setup header that ends early";
  return {
      {"a crafted stream of one small codebook", clean, ""},
      {"a real clip", SynthOgg(0.2f, 440, 880, 8000), ""},
      {"a codebook of 65536 entries", CraftedOgg(largest), ""},
      {"two chained parts: the first is given", Joined(clean, second_part), "", clean.size()},
      {"three chained parts, the third of the first's serial number: the decoder takes them for one",
       Joined(Joined(clean, second_part), clean), ""},
      {"2 MB that hold no page after the last page: the clip is given without them",
       Joined(clean, std::vector<uint8_t>(size_t{2} << 20, 0x5A)), "", clean.size()},
      {"a codebook of 4194304 entries (a stack overflow in the decoder)", CraftedOgg(one_huge),
       "a codebook of 4194304 entries; it plays up to 65536"},
      {"255 codebooks of 524288 entries (1.4 GB)", CraftedOgg(many_large),
       "a codebook of 524288 entries; it plays up to 65536"},
      {"256 codebooks of 65536 entries", CraftedOgg(over_budget), "codebooks that would take the decoder over 32 MB"},
      {"a codebook of 65 dimensions", CraftedOgg(deep), "a codebook of 65 dimensions; it plays up to 64"},
      {"14 streams of a codebook of 65536 entries in one part", Multiplexed(over_budget_streams),
       "codebooks that would take the decoder over 32 MB"},
      {"257 streams in one part", Multiplexed(many_streams), "more than 256 Vorbis streams"},
      {"1025 streams in one part", Multiplexed(crowd), "more than 1024 streams"},
      {"a page of another stream hidden where the decoder looks for the last page", WithPageHiddenAtItsEnd(clean),
       "a last page the decoder would take for another part's"},
      {"a second chained part with no Vorbis stream: the first is given",
       Joined(clean, OggStreamOf({{'x', 'y', 'z'}}, 0, 9)), "", clean.size()},
      {"two first pages of one serial number", one_serial_twice, "two streams of one serial number"},
      {"a second chained part with a codebook of 4194304 entries: the first is given",
       Joined(clean, OggStreamOf({IdentificationHeader(1, 22050), CommentHeader(), SetupHeader(one_huge)}, 8, 2)), "",
       clean.size()},
      {"1 sample a second", WithOggRate(clean, 1), "a rate of 1 samples a second; it plays 1000 to 384000"},
      {"999 samples a second", WithOggRate(clean, 999), "a rate of 999 samples a second; it plays 1000 to 384000"},
      {"1000 samples a second", WithOggRate(clean, 1000), ""},
      {"5512 samples a second", WithOggRate(clean, 5512), ""},
      {"384000 samples a second", WithOggRate(clean, 384000), ""},
      {"384001 samples a second", WithOggRate(clean, 384001),
       "a rate of 384001 samples a second; it plays 1000 to 384000"},
      {"9 channels", with_header(IdentificationHeader(9, 22050)), "9 channels; it plays 1 to 8"},
      {"no channels", with_header(IdentificationHeader(0, 22050)), "0 channels; it plays 1 to 8"},
      {"blocks of 32 samples", with_header(IdentificationHeader(1, 22050, 5, 11)), "blocks of 32 and 2048 samples"},
      {"a long block shorter than the short one", with_header(IdentificationHeader(1, 22050, 11, 8)),
       "blocks of 2048 and 256 samples"},
      {"blocks of 16384 samples", with_header(IdentificationHeader(1, 22050, 8, 14)),
       "blocks of 256 and 16384 samples"},
      {"Vorbis version 1", with_header(IdentificationHeader(1, 22050, 8, 11, 1)), "Vorbis version 1"},
      {"a setup header cut in half", OggStreamOf({IdentificationHeader(1, 22050), CommentHeader(), cut_setup}),
       ends_early},
      {"a residue naming a codebook there is none of", CraftedOgg(missing_book),
       "a damaged setup header (residue 0 names codebook 5 of 1)"},
      {"a mode naming a mapping there is none of", CraftedOgg(missing_mapping),
       "a damaged setup header (mode 0 names a window, transform or mapping there is none of)"},
      {"no setup header", OggStreamOf({IdentificationHeader(1, 22050), CommentHeader()}, 0),
       "a Vorbis stream that ends in its headers"},
      {"the page of the comment and setup headers lost", lost_page,
       "a page missing from the headers of a Vorbis stream"},
      {"a first page whose checksum is wrong", bad_checksum, "a page of a stream that has not begun"},
  };
}
