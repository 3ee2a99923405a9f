// The coefficients of a large JPEG of several scans, kept compact: libjpeg
// keeps 128 bytes for every block of the whole picture until its last scan is
// in, however few bytes the file has. This store takes over the block arrays
// libjpeg asks its memory manager for: the few rows libjpeg works on at a time
// are whole, every other row is packed (its DC values and only the non-zero
// coefficients; a row of zeros costs nothing), so the memory follows what the
// file holds.
#pragma once

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <jpeglib.h>
// clang-format on

#include <cstdint>
#include <memory>
#include <vector>

class CompactBlockArray;

class JpegCoefficientStore {
 public:
  // Hooks into info's memory manager (just after jpeg_create_decompress, and
  // before anything else claims info.client_data); until Use(), every request
  // goes on to libjpeg. The store must outlive info's use.
  explicit JpegCoefficientStore(jpeg_decompress_struct& info);
  ~JpegCoefficientStore();
  JpegCoefficientStore(const JpegCoefficientStore&) = delete;
  JpegCoefficientStore& operator=(const JpegCoefficientStore&) = delete;

  // Block arrays asked for from now on (jpeg_start_decompress asks) are ours.
  void Use() { in_use_ = true; }
  bool InUse() const { return in_use_; }
  // Bytes held: the packed rows and the rows libjpeg works on.
  int64_t Bytes() const { return bytes_; }

 private:
  friend struct StoreHooks;
  CompactBlockArray* Find(jvirt_barray_ptr array) const;
  void Release();

  jpeg_memory_mgr original_;
  std::vector<std::unique_ptr<CompactBlockArray>> arrays_;
  int64_t bytes_ = 0;
  bool in_use_ = false;
};
