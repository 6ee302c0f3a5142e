// The order in which the modules take the two blade-petiole junctions of a slice: the contour
// is started at the first junction, and going along it in its orientation from there the
// first stretch up to the second junction must be the blade (Parts of the re-basing: the
// stretch of larger area). Decided on the slice's extracted contour by the modules' own rule.
#pragma once

#include "plugin/tool/junctionfile.h"

class ModelItem;

class JunctionOrder {
 public:
  // Whether the row's two points come in the other order for this contour item; false when
  // both points meet the contour at one vertex.
  static bool isReversed(const ModelItem& contour, const JunctionFile::Row& row);
  // The row with its two points exchanged.
  static JunctionFile::Row reversed(const JunctionFile::Row& row);
};
