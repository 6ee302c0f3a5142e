// Checks on drawn leaves that do not use the drawing code: outline pixels of a picture, the
// shoelace area of a polygon, and the fraction of leaf pixels around a point.
#pragma once

#include <QImage>
#include <QPointF>
#include <QPolygonF>
#include <cmath>

// A grey picture's pixel of the leaf value with a pixel of another value (or the border) among
// its eight neighbours.
inline bool isOutlinePixel(const QImage& picture, QPoint pixel, int leafValue) {
  const auto value = [&picture](int x, int y) { return picture.constScanLine(y)[x]; };
  if (value(pixel.x(), pixel.y()) != leafValue) return false;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const int x = pixel.x() + dx, y = pixel.y() + dy;
      if (x < 0 || y < 0 || x >= picture.width() || y >= picture.height()) return true;
      if (value(x, y) != leafValue) return true;
    }
  return false;
}

inline double shoelaceArea(const QPolygonF& polygon) {
  double twice = 0;
  for (int i = 0; i < polygon.size(); ++i) {
    const QPointF a = polygon[(i + polygon.size() - 1) % polygon.size()], b = polygon[i];
    twice += a.x() * b.y() - b.x() * a.y();
  }
  return twice / 2;
}

// The share of the mask's leaf pixels among the pixels whose centres lie within the radius.
inline double leafShare(const QImage& mask, QPointF centre, double radius) {
  int inside = 0, all = 0;
  for (int y = int(centre.y() - radius) - 1; y <= int(centre.y() + radius) + 1; ++y)
    for (int x = int(centre.x() - radius) - 1; x <= int(centre.x() + radius) + 1; ++x) {
      if (std::hypot(x - centre.x(), y - centre.y()) > radius) continue;
      ++all;
      inside += mask.constScanLine(y)[x] == 255;
    }
  return double(inside) / all;
}
