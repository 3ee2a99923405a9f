// A named group of pictures (the picture records of one pool in the content
// file, or the picture files of one folder) and the elements built from them.
// This file holds the pool's data and its record in the content file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/mutex.h"
#include "platform/object_list.h"

class TElement;
class TStream;

class TElementPool {
 public:
  static constexpr int32_t POOL_VERSION = 1;

  std::string name;
  int32_t retained = 0;  // 1: its pictures live in the content file
  std::vector<std::string> files;
  int32_t quality = -1;
  std::shared_ptr<TList<TElement>> elements;
  int32_t background = 0;
  int32_t inSets = 0;
  int32_t locked = 0;
  int32_t loadTime = 0;
  std::shared_ptr<TList<TElement>> threadPool;
  std::shared_ptr<TStream> sourceStream;

  // Writes the pool record; the offsets of the image records written, or an
  // empty array on failure or for a pool that is not retained.
  std::vector<int32_t> WriteToStream(TStream& stream, int32_t level, int32_t limit, int32_t format,
                                     int32_t flags) const;
  // Reads a pool record, skipping its pictures: 1, or 0 when damaged.
  int32_t ReadFromStream(const std::shared_ptr<TStream>& stream);
};

extern TList<TElementPool> PoolList;
extern TMutex PoolListMutex;
