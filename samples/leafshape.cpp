/*
 * Draws a leaf's parameters from one seeded generator, then lays out the same leaf without teeth
 * to learn its blade length in pixels and lowers the tooth count to what that length can carry.
 */
#include "samples/leafshape.h"

#include <QRandomGenerator>

#include "samples/leafoutline.h"

namespace {

// The sinus module's default half neighbourhood of 25 contour pixels finds teeth down to about
// this many pixels of blade length per tooth and side.
constexpr double bladePixelsPerTooth = 75;

}  // namespace

LeafShape LeafShape::random(quint32 seed, const QSize& imageSize) {
  QRandomGenerator generator(seed);
  // Each call takes the next number of the generator, so adding, removing or moving a call changes
  // the parameters drawn after it for every seed.
  const auto uniform = [&generator](double from, double to) {
    return from + (to - from) * generator.generateDouble();
  };
  LeafShape shape;
  shape.imageSize = imageSize;
  shape.rotation = uniform(-20, 20);
  // Drawn in a statement of its own because C++ leaves the evaluation order of arguments open; two
  // draws inside one QPointF could swap x and y between compilers.
  const double offsetX = uniform(-0.4, 0.4);
  shape.offset = QPointF(offsetX, uniform(-0.4, 0.4));
  shape.bladeWidth = uniform(0.46, 0.62);
  shape.baseShape = uniform(0.5, 0.85);
  shape.apexShape = uniform(1.0, 1.3);
  shape.petioleLength = uniform(0.18, 0.3);
  shape.petioleWidth = uniform(0.04, 0.055);
  shape.teethPerSide = 4 + static_cast<int>(generator.bounded(4u));
  shape.teethFrom = uniform(0.13, 0.18);
  shape.teethTo = uniform(0.8, 0.86);
  shape.toothTaper = uniform(0.88, 1.0);
  shape.toothDepth = uniform(0.22, 0.3);
  shape.tipPosition = uniform(0.6, 0.72);
  shape.flankBulge = uniform(0.04, 0.12);
  shape.sideShift = uniform(-0.3, 0.3);
  LeafShape toothless = shape;
  toothless.teethPerSide = 0;
  // With a blade of 300 pixels, 6 teeth get 50 pixels each and 5 get 60, both below 75; 4 get
  // exactly 75 and stay.
  const double bladePixels = LeafOutline(toothless).getScale();
  while (shape.teethPerSide > 2 && bladePixels / shape.teethPerSide < bladePixelsPerTooth) --shape.teethPerSide;
  return shape;
}
