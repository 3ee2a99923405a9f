// The table of pictures the generator can draw, by the name the program reads them
// under ("Bin/Exit.png", "Data/spark.png", ...).
#pragma once

#include <functional>
#include <map>
#include <string>

#include "tools/artwork/canvas.h"
#include "tools/artwork/text_outline.h"

namespace artwork {

using Drawer = std::function<Picture(const OutlineFont& font)>;
using DrawerTable = std::map<std::string, Drawer>;

// Round buttons and indicators of the on-screen items.
void AddButtonPictures(DrawerTable& table);
// The shape buttons of the shapes wheel.
void AddShapePictures(DrawerTable& table);
// The wheel, its labels, the highlight, the view-time bar, the icons pasted into
// pictures, placeholders, the spark and the loading bar.
void AddOtherPictures(DrawerTable& table);

DrawerTable AllPictures();

}  // namespace artwork
