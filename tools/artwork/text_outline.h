// Letters as outlines: a TrueType font's glyphs flattened into contours, so text is
// drawn with the same shapes (and the same edges, outlines and shadows) as the rest.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/artwork/geometry.h"

namespace artwork {

// Text laid out on its baseline from x = 0, in units of the font's em, y up.
struct TextOutline {
  std::vector<Contour> contours;
  float width = 0;      // advance of the whole line
  float capHeight = 0;  // height of a capital letter, for centring
};

class OutlineFont {
 public:
  // Dies with a message when the font cannot be read.
  explicit OutlineFont(const std::string& path);
  ~OutlineFont();
  OutlineFont(const OutlineFont&) = delete;
  OutlineFont& operator=(const OutlineFont&) = delete;

  TextOutline Layout(const std::string& utf8) const;

 private:
  struct Face;
  std::unique_ptr<Face> face_;
};

// Moves every point of the outline through `place` (text units in, drawing units out).
std::vector<Contour> Placed(const TextOutline& text, const std::function<Vec2(Vec2)>& place);

// The text centred on a point, its capitals `capHeight` tall.
Shape CentredText(const TextOutline& text, Vec2 centre, float capHeight);

}  // namespace artwork
