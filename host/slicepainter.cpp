/*
 * Turns a slice into pixels in two separable steps: picture() converts a decoded image to 32-bit
 * colour, and drawItems() lays the items over whatever painter it is given, in image coordinates.
 * paint() chains the two at the image's own size, while SliceView calls them one by one to cache
 * the picture and to draw through its own transform. Nothing is kept between calls.
 */
#include "host/slicepainter.h"

#include <QPainter>
#include <algorithm>

#include "imaging/image.h"
#include "imaging/imagereader.h"
#include "imaging/rleitemset.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"

namespace {

// The item's own colour wins, then its model's item colour; red stands in when neither defines
// one.
QColor colourOf(const ModelItem& item) {
  const ModelItemProperties* properties = &item.getProperties();
  if (!properties->definesColor() && item.getModel())
    properties = &item.getModel()->getItemProperties();
  if (!properties->definesColor()) return Qt::red;
  const Vector<int>& rgb = properties->getColor();
  return QColor(rgb[0], rgb[1], rgb[2]);
}

void drawItem(QPainter& painter, const ModelItem& item, double lineWidth) {
  const QColor colour = colourOf(item);
  const MPrimitive geometry = item.getGeometry();
  if (geometry == PrimitiveRegion) {
    const RLEItemSet& runs = item.getRLEItemSet();
    // Runs are filled as rectangles one pixel high: row 5, column 10, length 3 covers x from 10 to
    // 13 and y from 5 to 6.
    for (int n = 0; n < runs.numItems(); ++n) {
      const RLEItem run = runs.getItem(n);
      painter.fillRect(QRectF(run.begin(), run.getOrigin()[0], run.getLength(), 1), colour);
    }
    return;
  }
  const Vertices<int>& vertices = item.getVertices();
  QPolygonF polygon;
  polygon.reserve(vertices.getNumVertices());
  // Half a pixel puts a vertex at its pixel's centre: (3, 4) is drawn at (3.5, 4.5).
  for (int k = 0; k < vertices.getNumVertices(); ++k)
    polygon << QPointF(vertices.vertex(k)[0] + 0.5, vertices.vertex(k)[1] + 0.5);
  painter.setPen(QPen(colour, lineWidth));
  painter.setBrush(Qt::NoBrush);
  if (geometry == PrimitivePolygon) return painter.drawPolygon(polygon);
  if (geometry == PrimitivePolyline) return painter.drawPolyline(polygon);
  // Points as dots; a contour's vertices, about one a pixel, would hide its outline.
  painter.setBrush(colour);
  const double radius = 1.5 * lineWidth;
  for (const QPointF& p : polygon) painter.drawEllipse(p, radius, radius);
}

}  // namespace

QImage SlicePainter::paint(const StackSlice& slice) {
  Image image;
  ImageReader().read(image, slice.getImageSource());
  QImage shown = picture(image);
  QPainter painter(&shown);
  painter.setRenderHint(QPainter::Antialiasing);
  // 2 pixels up to 1000 pixels a side, then in proportion.
  const double lineWidth = 2.0 * std::max(1.0, std::max(shown.width(), shown.height()) / 1000.0);
  drawItems(painter, slice, lineWidth);
  return shown;
}

QImage SlicePainter::picture(const Image& image) {
  const int w = image.getWidth();
  const int h = image.getHeight();
  QImage picture(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    const unsigned char* row = image.getPixels()[y];
    QRgb* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < w; ++x) {
      switch (image.getDepth()) {
        case 8: out[x] = qRgb(row[x], row[x], row[x]); break;
        case 16: {
          // The high byte is the grey level: 65535 gives 255, and levels below 256 give black.
          const int level = reinterpret_cast<const unsigned short*>(row)[x] >> 8;
          out[x] = qRgb(level, level, level);
          break;
        }
        default: {
          const unsigned char* p = row + x * image.bytesPerPixel();
          out[x] = qRgb(p[0], p[1], p[2]);
        }
      }
    }
  }
  return picture;
}

void SlicePainter::drawItems(QPainter& painter, const StackSlice& slice, double lineWidth) {
  for (int i = 0; i < slice.getNumItems(); ++i) {
    const ModelItem& item = *slice.getItem(i);
    if (item.getModel()) drawItem(painter, item, lineWidth);
  }
}
