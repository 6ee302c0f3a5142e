// A drawn leaf: its image, its binary mask and its ground truth. The landmarks carry the outline
// pixel of the mask nearest to their exact point (a leaf pixel with a background pixel among its
// eight neighbours), so that they lie on the outline that a tracer of the image finds.
// Drawing is deterministic: the same shape and style give the same pixels.
#pragma once

#include <QImage>
#include <QPoint>
#include <array>
#include <vector>

#include "samples/leaflandmark.h"
#include "samples/leafoutline.h"
#include "samples/leafstyle.h"

class LeafDrawing {
 public:
  // Throws std::invalid_argument for a shape that cannot be drawn (see LeafOutline).
  LeafDrawing(const LeafShape& shape, const LeafStyle& style);

  // Grayscale8 for binary and grey pictures, RGB888 for colour ones.
  const QImage& getImage() const { return image; }
  // Grayscale8, 255 on the leaf and 0 elsewhere: the binary picture on a dark background.
  const QImage& getMask() const { return mask; }
  const LeafOutline& getOutline() const { return outline; }
  const LeafStyle& getStyle() const { return style; }

  // All landmarks in outline order (see LeafOutline), or those of one kind and rank
  // (rank 0: any rank).
  const std::vector<LeafLandmark>& getLandmarks() const { return landmarks; }
  std::vector<LeafLandmark> getLandmarks(LeafLandmark::Kind kind, int rank = 0) const;
  const LeafLandmark& getApex() const;
  // The two blade-petiole junctions, first the one of the first side.
  std::array<QPoint, 2> getJunctions() const;

 private:
  void drawMask();
  void drawPhotograph();
  void findPixels();

  LeafOutline outline;
  LeafStyle style;
  QImage mask;
  QImage image;
  std::vector<LeafLandmark> landmarks;
};
