// One landmark of a drawn leaf, as the leaf modules name them: a blade-petiole junction, a
// sinus or a tooth tip with its rank, or the apex (the leaf tip). Coordinates are image
// pixels, x the column and y the row from the top-left corner; pixel (x, y) is centred on the
// point (x, y).
#pragma once

#include <QPoint>
#include <QPointF>
#include <QString>

struct LeafLandmark {
  enum class Kind { Junction, Sinus, Tip, Apex };

  // "junction", "sinus", "tip", "apex": the names used in the ground-truth files.
  static QString kindName(Kind kind);

  Kind kind = Kind::Apex;
  int rank = 0;         // 1 primary, 2 secondary; 0 for the apex and the junctions
  int side = 0;         // 1 from the first junction to the apex, 2 on to the second; 0 the apex
  int vertex = 0;       // index of the landmark's vertex in the outline polygon
  QPointF point;        // exact position on the outline polygon
  QPoint pixel{-1, -1}; // the outline pixel of the drawn leaf nearest to the point
};
