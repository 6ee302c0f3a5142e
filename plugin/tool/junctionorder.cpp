/*
 * Decides whether a row's two junctions must be exchanged, by snapping both to their nearest
 * contour vertices, starting the curve at the first and comparing where ModelsManager::findPoints
 * puts the start.
 */
#include "plugin/tool/junctionorder.h"

#include "geometry/curve.h"
#include "plugin/modelsmanager.h"

bool JunctionOrder::isReversed(const ModelItem& contour, const JunctionFile::Row& row) {
  const ModelsManager manager;
  Curve<float> curve = manager.getCurveModelItem(contour);
  const int n = curve.getNumVertices();
  Vertices<float> points(2, 0, 2, 0);
  for (const auto& [x, y] : {std::pair(row.x1, row.y1), std::pair(row.x2, row.y2)}) {
    Vector<float> p(2);
    p[0] = float(x);
    p[1] = float(y);
    points.append(p);
  }
  const Vector<int> nearest = points.closestPointMap(curve);
  if (n < 3 || nearest[0] == nearest[1]) return false;
  curve.setOrigin(nearest[0]);
  Vector<int> petiole(2);
  petiole[0] = 0;
  // With n = 100 and nearest vertices 90 and 20, the second junction lies (20 - 90 + 100) % 100 =
  // 30 vertices after the new origin.
  petiole[1] = (nearest[1] - nearest[0] + n) % n;
  // The start lies beyond the second junction when the first stretch is the blade.
  return manager.findPoints(curve, petiole)[0] <= petiole[1];
}

JunctionFile::Row JunctionOrder::reversed(const JunctionFile::Row& row) {
  return {row.x2, row.y2, row.x1, row.y1, row.line};
}
