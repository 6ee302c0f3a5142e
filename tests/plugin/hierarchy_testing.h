// Leaves drawn by the sample library, given to a stack as the landmark items that the contour,
// sinus and tip modules leave: the outline as the "Contour" polygon, the two junctions as
// "Petiole", the apex, every sinus as a "Primary Sinus" point and every tip as a "Primary
// Peak" point, whatever their drawn rank. The drawn ranks stay with the leaf, for comparing
// with what a hierarchy makes of them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
  // Moves the tip of the first tooth on slice i past the sinus above it, so that the first
  // side reads sinus, sinus, tip, tip; the tips as they then are.
  Points misplaceFirstTip(Stack& stack, int i) const;

 private:
  LeafOutline outline;
  Points contour;
};

// A leaf of 600 by 450 pixels with deep primary teeth, teeth a side, turned by the rotation
// (degrees), and with a small secondary tooth high on the basal flank of each primary tooth
// when asked.
LeafShape leafShape(bool secondaryTeeth, int teeth = 4, double rotation = 0);

// Three such leaves of 4, 5 and 6 teeth a side, turned by 0, 25 and -40 degrees, on the slices
// "leaf_1" to "leaf_3".
struct DrawnStack {
  explicit DrawnStack(bool secondaryTeeth);

  LandmarkStack stack{3};
  std::vector<DrawnLeaf> leaves;
};

// What the blade integrity check says of a slice after misplaceFirstTip, its name and the line
// break included.
std::string misplacedTipMessage(const std::string& slice);

// The last item of the model on slice i; null without one.
ModelItem* lastItem(Stack& stack, int i, const std::string& model);
// The points of every item of the model on slice i, in item order; none without the model.
Points modelPoints(Stack& stack, int i, const std::string& model);
// Whether each expected point has its own actual point within the tolerance (in pixels along
// each axis) and no actual point is left over; the unmatched ones are described otherwise.
testing::AssertionResult samePoints(const Points& actual, const Points& expected,
                                    int tolerance = 2);
