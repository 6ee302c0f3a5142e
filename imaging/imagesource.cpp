/*
 * Packs a source's two size accessors into one vector, rows first.
 */
#include "imaging/imagesource.h"

Vector<int> ImageSource::getSize() const {
  Vector<int> size(2);
  size[0] = getSize1();
  size[1] = getSize2();
  return size;
}
