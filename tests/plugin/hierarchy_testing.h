// Leaves drawn by the sample library, given to a stack as the landmark items that the contour,
// sinus and tip modules leave: the outline as the "Contour" polygon, the two junctions as
// "Petiole", the apex, every sinus as a "Primary Sinus" point and every tip as a "Primary
// Peak" point, whatever their drawn rank. The drawn ranks stay with the leaf, for comparing
// with what a hierarchy makes of them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "samples/leafoutline.h"
#include "tests/plugin/landmark_testing.h"

class DrawnLeaf {
 public:
  explicit DrawnLeaf(const LeafShape& shape);

  // The outline's vertices rounded to pixels, without repeats.
  const Points& getContour() const { return contour; }
  // The drawn landmarks of a kind and rank (0: any rank), in outline order.
  Points landmarks(LeafLandmark::Kind kind, int rank = 0) const;

  // Puts the landmarks on slice i; the landmark models are made through a models manager
  // when the stack has none of that name.
  void place(ZRNStack& stack, int i) const;

 private:
  LeafOutline outline;
  Points contour;
};

// A shape of 600 by 450 pixels with four primary teeth a side, and with one secondary tooth
// on the basal flank of each when asked.
LeafShape leafShape(bool secondaryTeeth);

// The points of every item of the model on slice i, in item order; none without the model.
Points modelPoints(Stack& stack, int i, const std::string& model);
// Whether each expected point has its own actual point within the tolerance (in pixels along
// each axis) and no actual point is left over; the unmatched ones are described otherwise.
testing::AssertionResult samePoints(const Points& actual, const Points& expected, int tolerance = 2);
