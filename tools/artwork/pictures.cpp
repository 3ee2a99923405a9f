// Gathers every drawer into one table.
#include "tools/artwork/pictures.h"

namespace artwork {

DrawerTable AllPictures() {
  DrawerTable table;
  AddButtonPictures(table);
  AddShapePictures(table);
  AddOtherPictures(table);
  return table;
}

}  // namespace artwork
