// Puts the content model's globals back to a fresh start.
#include "content_model_support.h"

#include <memory>

#include "player/content/content_records.h"
#include "player/content/custom_shape.h"
#include "player/content/shape_table.h"
#include "player/pictures/element.h"
#include "player/pictures/element_pool.h"
#include "player/show/image_set.h"

namespace {
// Clears every content global, detaches the content stream, lifts the offset limit to INT32_MAX
// and resets the shape table, so no test sees another's records.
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

// Resetting in both the constructor and the destructor gives a clean start even after a test that
// left state behind.
ScopedContentModel::ScopedContentModel() {
  ResetContentModel();
}
ScopedContentModel::~ScopedContentModel() {
  ResetContentModel();
}
