// The selection summary of one slice: how many of its items are selected and partly selected,
// their common geometry (4 when none or mixed) and the triangulation tag of the first. A copy
// is carried by the slice item selection event.
#pragma once

#include "stack/curvestacktriangulationcontourtag.h"

class StackSlice;

class StackSliceSelectionInfo {
 public:
  StackSliceSelectionInfo() = default;

  // Recounts when the slice is another than the one held.
  void setSlice(StackSlice* value);
  StackSlice* getSlice() const { return slice; }
  // Recounts from the slice's items; a slice must be set.
  void update();

  bool emptySelection() const { return numSelectedItems == 0; }
  bool multipleSelection() const { return numSelectedItems > 1; }
  bool homogeneousSelection() const { return geometry != 4; }
  bool partialSelection() const { return numPartialItems > 0; }
  int selectionGeometry() const { return geometry; }
  CurveStackTriangulationContourTag triangulationTag() const { return tag; }

 private:
  StackSlice* slice = nullptr;
  int numSelectedItems = 0;
  int numPartialItems = 0;
  int geometry = 4;
  CurveStackTriangulationContourTag tag = NoContourTag;
};
