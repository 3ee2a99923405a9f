// The compact coefficient store: libjpeg's memory manager hooks, and the
// block arrays whose rows are packed outside the few that libjpeg works on.
// A hook never lets a C++ exception into libjpeg: a failure becomes libjpeg's
// own error exit, taken once nothing with a destructor is alive.
#include "platform/pictures/jpeg_coefficient_store.h"

#include <jerror.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

// A block array of libjpeg's: rows of blocks of 64 coefficients. Row r is
// worked on in slot r modulo the window's rows, so the rows that successive
// accesses share stay where they are; a row leaving its slot is packed when
// it was written, and a row coming in is unpacked.
class CompactBlockArray {
 public:
  CompactBlockArray(JDIMENSION blocks_per_row, JDIMENSION rows, JDIMENSION window_rows)
      : blocks_per_row_(blocks_per_row), rows_(rows), window_rows_(window_rows), packed_(rows) {}

  // Reserves the window; the bytes it takes are added to bytes.
  void Realize(int64_t& bytes) {
    window_.resize(size_t{window_rows_} * blocks_per_row_ * DCTSIZE2);
    pointers_.resize(window_rows_);
    resident_.assign(window_rows_, kNoRow);
    dirty_.assign(window_rows_, false);
    scratch_.resize(size_t{blocks_per_row_} * kLargestPackedBlock);
    bytes += static_cast<int64_t>(window_.size() * sizeof(JCOEF) + scratch_.size());
  }

  bool Holds(JDIMENSION start, JDIMENSION count) const {
    return !window_.empty() && count <= window_rows_ && start <= rows_ && count <= rows_ - start;
  }

  // Rows [start, start + count) whole, through row pointers valid until the
  // next access; written ones are packed when they leave. The rows after them
  // up to the window's size come too, as libjpeg's own arrays have them: its
  // block smoothing reads a row past what it asks for.
  JBLOCKARRAY Access(JDIMENSION start, JDIMENSION count, bool writable, int64_t& bytes) {
    const JDIMENSION end = start + std::min(window_rows_, rows_ - start);
    for (JDIMENSION row = start; row < end; ++row) {
      const JDIMENSION slot = row % window_rows_;
      auto* blocks = reinterpret_cast<JBLOCKROW>(window_.data() + size_t{slot} * blocks_per_row_ * DCTSIZE2);
      if (resident_[slot] != row) {
        if (resident_[slot] != kNoRow && dirty_[slot]) Pack(resident_[slot], blocks, bytes);
        Unpack(row, blocks);
        resident_[slot] = row;
        dirty_[slot] = false;
      }
      if (writable && row < start + count) dirty_[slot] = true;
      pointers_[row - start] = blocks;
    }
    return pointers_.data();
  }

 private:
  static constexpr JDIMENSION kNoRow = std::numeric_limits<JDIMENSION>::max();
  // A block packs as its DC value, a count, and an index and value for each
  // non-zero AC coefficient.
  static constexpr size_t kLargestPackedBlock = 3 + (DCTSIZE2 - 1) * 3;

  static uint8_t* Put(uint8_t* out, JCOEF value) {
    std::memcpy(out, &value, sizeof value);
    return out + sizeof value;
  }
  static JCOEF Get(const uint8_t*& in) {
    JCOEF value;
    std::memcpy(&value, in, sizeof value);
    in += sizeof value;
    return value;
  }
  // Whether every AC coefficient is zero, four at a time: most blocks of a
  // photo's later rows and of a crafted file are.
  static bool AcIsZero(const JCOEF* block) {
    uint64_t any = static_cast<uint64_t>(block[1] | block[2] | block[3]);
    for (int i = 4; i < DCTSIZE2; i += 4) {
      uint64_t four;
      std::memcpy(&four, block + i, sizeof four);
      any |= four;
    }
    return any == 0;
  }

  void Pack(JDIMENSION row, const JBLOCK* blocks, int64_t& bytes) {
    uint8_t* const start = scratch_.data();
    uint8_t* out = start;
    bool any = false;
    for (JDIMENSION b = 0; b < blocks_per_row_; ++b) {
      const JCOEF* block = blocks[b];
      out = Put(out, block[0]);
      uint8_t* const count = out++;
      *count = 0;
      if (!AcIsZero(block)) {
        for (int k = 1; k < DCTSIZE2; ++k) {
          if (block[k] == 0) continue;
          *out++ = static_cast<uint8_t>(k);
          out = Put(out, block[k]);
          ++*count;
        }
      }
      any = any || block[0] != 0 || *count != 0;
    }
    std::vector<uint8_t>& packed = packed_[row];
    bytes -= static_cast<int64_t>(packed.capacity());
    // A row of zeros is no row at all; any other is kept at its exact size.
    packed = any ? std::vector<uint8_t>(start, out) : std::vector<uint8_t>();
    bytes += static_cast<int64_t>(packed.capacity());
  }

  void Unpack(JDIMENSION row, JBLOCKROW blocks) const {
    std::memset(blocks, 0, size_t{blocks_per_row_} * sizeof(JBLOCK));
    const std::vector<uint8_t>& packed = packed_[row];
    if (packed.empty()) return;
    const uint8_t* in = packed.data();
    for (JDIMENSION b = 0; b < blocks_per_row_; ++b) {
      blocks[b][0] = Get(in);
      const int count = *in++;
      for (int i = 0; i < count; ++i) {
        const int k = *in++;
        blocks[b][k] = Get(in);
      }
    }
  }

  const JDIMENSION blocks_per_row_;
  const JDIMENSION rows_;
  const JDIMENSION window_rows_;
  std::vector<std::vector<uint8_t>> packed_;
  std::vector<JCOEF> window_;  // the slots' blocks, one after another
  std::vector<JBLOCKROW> pointers_;
  std::vector<JDIMENSION> resident_;
  std::vector<bool> dirty_;
  std::vector<uint8_t> scratch_;  // room for the largest packed row
};

// libjpeg's memory manager entries, turned to the store that info's
// client_data names.
struct StoreHooks {
  static JpegCoefficientStore& Of(j_common_ptr info) { return *static_cast<JpegCoefficientStore*>(info->client_data); }

  static jvirt_barray_ptr Request(j_common_ptr info, int pool, boolean pre_zero, JDIMENSION blocks_per_row,
                                  JDIMENSION rows, JDIMENSION window_rows) {
    JpegCoefficientStore& store = Of(info);
    if (!store.in_use_ || pool != JPOOL_IMAGE) {
      return store.original_.request_virt_barray(info, pool, pre_zero, blocks_per_row, rows, window_rows);
    }
    CompactBlockArray* array = nullptr;
    try {
      store.arrays_.push_back(std::make_unique<CompactBlockArray>(blocks_per_row, rows, window_rows));
      array = store.arrays_.back().get();
    } catch (const std::bad_alloc&) {
    }
    if (!array) ERREXIT1(info, JERR_OUT_OF_MEMORY, 1);
    return reinterpret_cast<jvirt_barray_ptr>(array);
  }

  static void Realize(j_common_ptr info) {
    JpegCoefficientStore& store = Of(info);
    store.original_.realize_virt_arrays(info);
    bool realized = true;
    try {
      for (const auto& array : store.arrays_) array->Realize(store.bytes_);
    } catch (const std::bad_alloc&) {
      realized = false;
    }
    if (!realized) ERREXIT1(info, JERR_OUT_OF_MEMORY, 2);
  }

  static JBLOCKARRAY Access(j_common_ptr info, jvirt_barray_ptr handle, JDIMENSION start, JDIMENSION count,
                            boolean writable) {
    JpegCoefficientStore& store = Of(info);
    CompactBlockArray* array = store.Find(handle);
    if (!array) return store.original_.access_virt_barray(info, handle, start, count, writable);
    if (!array->Holds(start, count)) ERREXIT(info, JERR_BAD_VIRTUAL_ACCESS);
    JBLOCKARRAY rows = nullptr;
    try {
      rows = array->Access(start, count, writable != FALSE, store.bytes_);
    } catch (const std::bad_alloc&) {
    }
    if (!rows) ERREXIT1(info, JERR_OUT_OF_MEMORY, 3);
    return rows;
  }

  static void FreePool(j_common_ptr info, int pool) {
    JpegCoefficientStore& store = Of(info);
    if (pool == JPOOL_IMAGE) store.Release();
    store.original_.free_pool(info, pool);
  }

  static void SelfDestruct(j_common_ptr info) {
    JpegCoefficientStore& store = Of(info);
    store.Release();
    store.original_.self_destruct(info);
  }
};

JpegCoefficientStore::JpegCoefficientStore(jpeg_decompress_struct& info) : original_(*info.mem) {
  info.client_data = this;
  info.mem->request_virt_barray = StoreHooks::Request;
  info.mem->realize_virt_arrays = StoreHooks::Realize;
  info.mem->access_virt_barray = StoreHooks::Access;
  info.mem->free_pool = StoreHooks::FreePool;
  info.mem->self_destruct = StoreHooks::SelfDestruct;
}

JpegCoefficientStore::~JpegCoefficientStore() = default;

CompactBlockArray* JpegCoefficientStore::Find(jvirt_barray_ptr array) const {
  for (const auto& ours : arrays_) {
    if (reinterpret_cast<jvirt_barray_ptr>(ours.get()) == array) return ours.get();
  }
  return nullptr;
}

void JpegCoefficientStore::Release() {
  arrays_.clear();
  bytes_ = 0;
}
