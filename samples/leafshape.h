// The parameters of one drawn leaf: blade outline, teeth, petiole and placement in the image.
// Lengths are fractions of the blade length unless named otherwise. The leaf is scaled to fill
// its image, so one shape gives the same leaf, only larger or smaller, at every image size.
#pragma once

#include <QPointF>
#include <QSize>
#include <QtGlobal>

struct LeafShape {
  // Picks every parameter below uniformly within a range of plausible leaves (4 to 7 teeth per
  // side, fewer on small images, down to 2, so that teeth stay about 75 pixels of blade length
  // apart); the result depends on the seed and the image size only. Secondary teeth stay off.
  static LeafShape random(quint32 seed, const QSize& imageSize);

  // Placement.
  QSize imageSize{1200, 900};
  double fill = 0.84;       // the leaf's bounding box spans this fraction of the limiting side
  QPointF offset{0, 0};     // position in the free margin, -1 (left, top) .. 1 (right, bottom)
  double rotation = 0;      // degrees, counter-clockwise on screen; 0 puts the apex up

  // Blade: along its axis t = 0 (base) .. 1 (apex) the half-width grows as
  // t^baseShape (1 - t)^apexShape, scaled to the widest width.
  double bladeWidth = 0.55;   // widest full width
  double baseShape = 0.65;    // below 1 a rounded base, above 1 a wedge-shaped one
  double apexShape = 1.15;    // 1 an acute apex, above 1 a drawn-out one
  double petioleLength = 0.25;
  double petioleWidth = 0.05; // full width where the petiole meets the blade

  // Primary teeth on each side of the blade. Positions are fractions of the margin from the
  // blade-petiole junction (0) to the apex (1); each side has teethPerSide teeth and one sinus
  // more, the apex being the tip of the terminal tooth between the two last sinuses.
  int teethPerSide = 5;
  double teethFrom = 0.15;    // the first sinus
  double teethTo = 0.88;      // the last sinus
  double toothTaper = 0.94;   // length of a tooth over the length of the tooth below it
  double toothDepth = 0.22;   // sinus depth over tooth length (at most half the local half-width)
  double tipPosition = 0.66;  // tip along its tooth: 0 at the lower sinus, 1 at the upper one
  double flankBulge = 0.1;    // outward bow of each tooth's basal flank (below 1/pi)
  double sideShift = 0;       // the second side's first sinus this many mean tooth lengths higher
                              // (positive), or its last sinus that many lower (negative)

  // One secondary tooth on the basal flank of every primary tooth, measured along that flank
  // from the primary sinus (0) to the primary tip (1).
  bool secondaryTeeth = false;
  double secondaryPosition = 0.6;  // the secondary tip
  double secondaryLength = 0.2;    // from the secondary tip to the secondary sinus
  double secondaryHeight = 0.25;   // drop from the secondary tip to its sinus, over the sinus depth
};
