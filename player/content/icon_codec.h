// Set and shape icons: a picture file in memory decoded into a pixmap, and a
// pixmap encoded as PNG for the content file.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class TPixmap;

// An icon's picture file is at most this long: a picture of a megapixel (the
// most an icon may be) takes far less in any kind of file the loaders read.
constexpr int64_t kLargestIconFileBytes = int64_t{16} * 1024 * 1024;

// The size the picture file's header declares; false when it is no picture a
// loader reads, larger than an icon is ever drawn, or a longer file than an
// icon's may be.
bool ProbeIconSize(const std::vector<uint8_t>& bytes, int32_t& width, int32_t& height);
// Null when no picture loader accepts the bytes, or ProbeIconSize refuses them.
std::shared_ptr<TPixmap> DecodeIconPixmap(const std::vector<uint8_t>& bytes);
// The PNG file of the pixmap at the given compression level; empty on failure.
std::vector<uint8_t> EncodeIconPng(const TPixmap& pixmap, int32_t level);
