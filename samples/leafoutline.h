// The outline of a leaf shape in image pixels: one closed polygon (its last vertex joins its
// first) that runs clockwise on screen from the end of the petiole, up the first side of the
// blade to the apex and down the second side, so that its shoelace area in (x, y) is positive.
// Every landmark is a vertex of the polygon. Vertices lie about half a pixel apart.
#pragma once

#include <QPolygonF>
#include <QTransform>
#include <vector>

#include "samples/leaflandmark.h"
#include "samples/leafshape.h"

class LeafOutline {
 public:
  // Throws std::invalid_argument, naming the parameter, for a shape that cannot be drawn.
  explicit LeafOutline(const LeafShape& shape);

  const LeafShape& getShape() const { return shape; }
  const QPolygonF& getPolygon() const { return polygon; }
  // In outline order: the first junction, the first side's sinuses and tips, the apex, the
  // second side's, the second junction. Pixels are not set here (see LeafDrawing).
  const std::vector<LeafLandmark>& getLandmarks() const { return landmarks; }
  // From the leaf's own frame (x across, y along the axis from the blade base at 0 to the apex
  // at 1, blade length 1) to image pixels.
  const QTransform& getLeafToImage() const { return leafToImage; }
  // The blade length in pixels.
  double getScale() const { return scale; }

 private:
  LeafShape shape;
  QPolygonF polygon;
  std::vector<LeafLandmark> landmarks;
  QTransform leafToImage;
  double scale = 1;
};
