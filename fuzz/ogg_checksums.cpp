// A mutator for targets whose inputs hold Ogg files: after libFuzzer's own
// mutation, the checksum of every whole Ogg page in the input is made right
// again. The page reader drops a page whose checksum is wrong, so without it
// nearly every mutation of a Vorbis header would never reach the header's
// reader.
#include <ogg/ogg.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

namespace {

constexpr size_t kPageHeader = 27;

// The size of the page at `at` when it is whole within the input, else 0.
size_t PageSize(const uint8_t* data, size_t size, size_t at) {
  if (at + kPageHeader > size) return 0;
  const size_t segments = data[at + kPageHeader - 1];
  size_t end = at + kPageHeader + segments;
  if (end > size) return 0;
  for (size_t i = 0; i < segments; ++i) end += data[at + kPageHeader + i];
  return end <= size ? end - at : 0;
}

void FixOggChecksums(uint8_t* data, size_t size) {
  size_t at = 0;
  while (at + 4 <= size) {
    const size_t page = std::memcmp(data + at, "OggS", 4) == 0 ? PageSize(data, size, at) : 0;
    if (page == 0) {
      ++at;
      continue;
    }
    ogg_page whole{};
    whole.header = data + at;
    whole.header_len = static_cast<long>(kPageHeader + data[at + kPageHeader - 1]);
    whole.body = data + at + whole.header_len;
    whole.body_len = static_cast<long>(page) - whole.header_len;
    ogg_page_checksum_set(&whole);
    at += page;
  }
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size, unsigned int) {
  const size_t mutated = LLVMFuzzerMutate(data, size, max_size);
  FixOggChecksums(data, mutated);
  return mutated;
}
