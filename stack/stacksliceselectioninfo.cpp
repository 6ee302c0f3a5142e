/*
 * Summarises the selection of a slice's items in one pass of update, which setSlice runs only for
 * a different slice, so a changed selection on the same slice needs a direct call.
 */
#include "stack/stacksliceselectioninfo.h"

#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"

void StackSliceSelectionInfo::setSlice(StackSlice* value) {
  if (value == slice) return;
  slice = value;
  update();
}

void StackSliceSelectionInfo::update() {
  numSelectedItems = 0;
  numPartialItems = 0;
  geometry = 4;
  tag = NoContourTag;
  for (int i = 0; i < slice->getNumItems(); ++i) {
    const ModelItem* item = slice->getItem(i);
    if (item->getSelection().isEmpty()) continue;
    if (!item->getSelection().isComplete()) ++numPartialItems;
    const int itemGeometry = item->getGeometry();
    if (++numSelectedItems == 1) {
      geometry = itemGeometry;
      tag = item->getTriangulationTag();
    } else if (itemGeometry != geometry) {
      // Polygon, polyline, polygon ends as 4: the third differs from 4 and sets it again.
      geometry = 4;
    }
  }
}
