// Puts the content model's globals back to a fresh start.
#include "content_model_support.h"

#include <memory>

#include "player/content_records.h"
#include "player/custom_shape.h"
#include "player/element.h"
#include "player/element_pool.h"
#include "player/image_set.h"
#include "player/shape_table.h"

namespace {
void ResetContentModel() {
  SetList.Clear();
  ToolSet = std::make_shared<TImageSet>();
  PoolList.Clear();
  ElementDataList.Clear();
  CustomShapes.Clear();
  SetContentStream(nullptr, "");
  ContentFileOffsetLimit = INT32_MAX;
  ResetShapeTable();
}
}  // namespace

ScopedContentModel::ScopedContentModel() {
  ResetContentModel();
}
ScopedContentModel::~ScopedContentModel() {
  ResetContentModel();
}
