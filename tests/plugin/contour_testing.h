// Fixtures of the contour, sinus and tips tests: drawn serrated leaves written as TIFF files
// into a folder of the current test and read back as an observable stack ("leaf_01", ...), the
// drawings kept as ground truth, and the steps that bring the stack from contours to tips.
#pragma once

#include <QSize>
#include <QString>
#include <memory>
#include <vector>

#include "plugin/backgroundvalue.h"
#include "samples/leafdrawing.h"
#include "stack/framework/zrnstack.h"
#include "tests/plugin/landmark_testing.h"

class DrawnLeaves {
 public:
  // One slice per shape, all drawn in the style.
  DrawnLeaves(const std::vector<LeafShape>& shapes, const LeafStyle& style);

  ZRNStack& stack() { return *observable; }
  const LeafDrawing& drawing(int i) const { return drawings[std::size_t(i)]; }
  int count() const { return int(drawings.size()); }
  const QString& getFolder() const { return folder; }
  // The picture file of slice i.
  QString file(int i) const;

  // The contour extraction as the page's defaults run it, dark or light as drawn, binary
  // pictures as binary; its completion message answered.
  void extractContours(int fidelity = 100);
  // Every slice's drawn junctions as its "Petiole" item.
  void addJunctions();
  // The sinus detection, its completion message answered (no single sinus expected).
  void extractSinuses(int neighbourhood = 25, float angle = 145);
  // The tip detection by curvature, its completion message answered.
  void extractTips(int divisor = 10);

 private:
  QString folder;
  LeafStyle style;
  std::vector<LeafDrawing> drawings;
  std::unique_ptr<ZRNStack> observable;
};

// A leaf of that picture size with n primary teeth per side, apex up, centred.
LeafShape serratedLeaf(const QSize& size, int teethPerSide, quint32 seed = 1);
// A photograph style: grey or colour, dark or light background, noise and a gradient.
LeafStyle photograph(LeafStyle::Kind kind, LeafStyle::Background background);

// An elliptic blade centred at (200, 200), 240 wide and 320 high, apex up at (200, 40), with a
// petiole 10 wide below it to y = 420, and V-shaped notches (sinuses) at the given angles in
// degrees: 90 is the blade's base, 180 its side toward x = 80, 270 the apex, 360 the other
// side. The outline has about one point per pixel; junctions receives the two points where the
// blade meets the petiole, the side of 180 degrees first, and sinuses the notches' bottoms.
Points notchedLeaf(const std::vector<double>& notches, Points& junctions, Points& sinuses);

// The items of the model on slice i, in the slice's order.
std::vector<const ModelItem*> itemsOf(Stack& stack, int i, const std::string& model);
// The points of the last of them; none without an item.
Points pointsOfModel(Stack& stack, int i, const std::string& model);
