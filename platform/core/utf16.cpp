// UTF-8 <-> UTF-16 with surrogates kept.
#include "platform/core/utf16.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "platform/core/stream.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at text[i], advancing i. Surrogate code points encoded
// as three bytes are accepted (that is how unpaired surrogates are kept).
char32_t DecodeUtf8(const std::string& text, size_t& i) {
  // The bytes are read as unsigned, because a signed char would make every byte from 0x80 on
  // negative and break the mask tests below.
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  int extra = 0;
  char32_t c = 0;
  // The smallest code point each length may carry, so an overlong form is rejected at the end: C0
  // 80 would decode to 0, which is below 0x80, and gives U+FFFD.
  char32_t minimum = 0;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1, c = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, c = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, c = lead & 0x07, minimum = 0x10000;
  } else {
    // A stray continuation byte (10xxxxxx) or a lead from F8 to FF takes one byte and gives one
    // U+FFFD.
    ++i;
    return kReplacement;
  }
  size_t k = i + 1;
  for (int n = 0; n < extra; ++n, ++k) {
    // On a missing or non-continuation byte, i stops at that byte, so it is decoded again as the
    // next lead: E2 41 gives U+FFFD and then 'A'.
    if (k >= text.size() || (byte(k) & 0xC0) != 0x80) {
      i = k;
      return kReplacement;
    }
    c = (c << 6) | (byte(k) & 0x3F);
  }
  i = k;
  // Surrogates D800..DFFF are not rejected here; values above 0x10FFFF can come from leads F4 to
  // F7.
  if (c < minimum || c > 0x10FFFF) return kReplacement;
  return c;
}

}  // namespace

// Picks the form by range without checking the value. For example, U+00E9 becomes 0xC0|(0xE9>>6) =
// C3 and then 0x80|0x29 = A9.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::u16string Utf8ToUtf16(const std::string& text) {
  std::u16string out;
  // Each UTF-8 sequence gives at most as many code units as it has bytes, so the byte count is an
  // upper bound.
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const char32_t c = DecodeUtf8(text, i);
    if (c >= 0x10000) {
      const char32_t v = c - 0x10000;
      // The value is split into a surrogate pair. For U+1F600, v = 0xF600, so the high unit is
      // D800+0x3D = D83D and the low unit is DC00+0x200 = DE00.
      out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

std::string Utf16ToUtf8(const std::u16string& units) {
  std::string out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    const bool high = u >= 0xD800 && u <= 0xDBFF;
    if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + (0x3D<<10) + 0x200 = 0x1F600.
      const char32_t c = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      AppendUtf8(out, c);
      ++i;
    } else {
      // This branch takes a high surrogate not followed by a low one, and a low one on its own.
      AppendUtf8(out, u);  // includes unpaired surrogates in three-byte form
    }
  }
  return out;
}

int64_t Utf16Length(const std::string& text) { return static_cast<int64_t>(Utf8ToUtf16(text).size()); }

bool TryReadCountedUtf16(TStream& stream, std::string& text) {
  int32_t count = 0;
  if (!stream.TryReadInt(count)) return false;
  // The count is checked before allocating, so a damaged count cannot ask for a huge buffer; in
  // int64 the doubling cannot overflow.
  if (count < 0 || static_cast<int64_t>(count) * 2 > stream.Remaining()) return false;
  std::u16string units(static_cast<size_t>(count), u'\0');
  if (!stream.TryReadBytes(units.data(), static_cast<int64_t>(count) * 2)) return false;
  if constexpr (std::endian::native != std::endian::little) {
    for (char16_t& unit : units) unit = static_cast<char16_t>((unit >> 8) | (unit << 8));
  }
  // Most stored texts are plain ASCII: copy those without the general encoder.
  const bool ascii = std::all_of(units.begin(), units.end(), [](char16_t unit) { return unit < 0x80; });
  // Units below 0x80 each become the one byte of the same value, so the plain copy matches what
  // Utf16ToUtf8 would give.
  text = ascii ? std::string(units.begin(), units.end()) : Utf16ToUtf8(units);
  return true;
}

void WriteCountedUtf16(TStream& stream, const std::string& text) {
  const std::u16string units = Utf8ToUtf16(text);
  // The count is in UTF-16 units, not in bytes or code points, which matches the read.
  stream.WriteInt(static_cast<int32_t>(units.size()));
  std::vector<uint8_t> bytes(units.size() * 2);
  for (size_t k = 0; k < units.size(); ++k) {
    // The low byte goes first whatever the host's byte order is.
    bytes[2 * k] = static_cast<uint8_t>(units[k] & 0xFF);
    bytes[2 * k + 1] = static_cast<uint8_t>(units[k] >> 8);
  }
  stream.WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
}

// Counts lead bytes and cuts just before the lead that would exceed count. For "é!" (C3 A9 21)
// with count 1, the cut is at 2, which gives "é". With count 0 the result is empty, and a shorter
// text is returned whole.
std::string_view LeadingCodePoints(std::string_view text, size_t count) {
  for (size_t at = 0; at < text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;
    if (count == 0) return text.substr(0, at);
    --count;
  }
  return text;
}
