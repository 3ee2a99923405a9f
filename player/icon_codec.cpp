// Set and shape icons through the platform's pixmaps.
#include "player/icon_codec.h"

// Pixmaps are not yet available on this branch: icons read as absent.
std::shared_ptr<TPixmap> DecodeIconPixmap(const std::vector<uint8_t>&) { return nullptr; }
std::vector<uint8_t> EncodeIconPng(const TPixmap&, int32_t) { return {}; }
