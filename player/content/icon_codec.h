// Set and shape icons: a picture file in memory decoded into a pixmap, and a
// pixmap encoded as PNG for the content file.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class TPixmap;

// The size the picture file's header declares; false when it is no picture a
// loader reads, or larger than an icon is ever drawn.
bool ProbeIconSize(const std::vector<uint8_t>& bytes, int32_t& width, int32_t& height);
// Null when no picture loader accepts the bytes, or ProbeIconSize refuses them.
std::shared_ptr<TPixmap> DecodeIconPixmap(const std::vector<uint8_t>& bytes);
// The PNG file of the pixmap at the given compression level; empty on failure.
std::vector<uint8_t> EncodeIconPng(const TPixmap& pixmap, int32_t level);
