// The process of the "Extract Sinus" module. On every slice it snaps the blade-petiole
// junctions onto the contour, re-bases the contour in the middle of the petiole, draws the
// apex, and finds the sinuses of each side of the blade (strictly between the junction and the
// apex) by local curvature: a side with two or more stores them as "Primary Sinus" points, a
// side with one as a "Temporary Sinus" point, and such slices are listed at the end, where the
// user keeps or drops the single sinuses. Every added point is announced. The window's slot
// builds, sets and runs it.
#pragma once

#include <string>

#include "plugin/extractsinus.h"

class ExtractSinusLocalCurvature : public ExtractSinus {
 public:
  ExtractSinusLocalCurvature();
  ~ExtractSinusLocalCurvature() override;

  // The whole detection, ended by its messages.
  void run();
  // Slice z; its name when a side of its blade has exactly one sinus, otherwise empty.
  // ValueError when the slice has no contour or not two blade-petiole junctions.
  std::string process(int z);

 private:
  // Appends the point of contour vertex c to the item, which joins its model and slice, and
  // announces it.
  void addPoint(ModelItem& item, int c);
};
