// Empties the content model (sets, pools, element data, custom shapes, the
// open content file) before and after a test.
#pragma once

class ScopedContentModel {
 public:
  ScopedContentModel();
  ~ScopedContentModel();
};
