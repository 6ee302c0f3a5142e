#include "host/sliceview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "core/exception.h"
#include "host/itemeditor.h"
#include "imaging/imagereader.h"
#include "stack/framework/zrnsliceinsertiondeletionaction.h"
#include "stack/framework/zrnslicepixmapcache.h"
#include "stack/framework/zrnstack.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"

namespace {

constexpr double pickRadius = 6.0;

// 8-bit levels (grey or palette indexes shown as grey), 16-bit levels scaled to 8 bits, or
// 24- and 32-bit colours.
QImage toQImage(const Image& image) {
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

QColor colourOf(const ModelItem& item) {
  const ModelItemProperties* properties = &item.getProperties();
  if (!properties->definesColor() && item.getModel())
    properties = &item.getModel()->getItemProperties();
  if (!properties->definesColor()) return Qt::red;
  const Vector<int>& rgb = properties->getColor();
  return QColor(rgb[0], rgb[1], rgb[2]);
}

}  // namespace

SliceView::SliceView(ZRNStack& stack, ItemEditor& editor, QWidget* parent)
    : QWidget(parent), stack(&stack), editor(editor) {
  setObjectName("sliceView");
  setMouseTracking(false);
}

void SliceView::setSlice(StackSlice* value) {
  slice = value;
  draggedItem = nullptr;
  update();
}

QSize SliceView::sizeHint() const { return QSize(640, 480); }

const QPixmap* SliceView::picture() {
  ZRNSlicePixmapCache& cache = *stack->getSlicePixmapCache();
  if (const QPixmap* cached = cache.find(*slice)) return cached;
  Image image;
  ImageReader().read(image, slice->getImageSource());
  cache.insert(*slice, *new QPixmap(QPixmap::fromImage(toQImage(image))));
  return cache.find(*slice);
}

QTransform SliceView::imageToWidget(const QPixmap& shown) const {
  const double scale = std::min(double(width()) / shown.width(), double(height()) / shown.height());
  QTransform transform;
  transform.translate((width() - scale * shown.width()) / 2, (height() - scale * shown.height()) / 2);
  transform.scale(scale, scale);
  return transform;
}

void SliceView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::darkGray);
  if (!stack || !slice) return;
  const QPixmap* shown = nullptr;
  try {
    shown = picture();
  } catch (const Exception& error) {  // a picture the imaging layer cannot read
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap,
                     QString::fromStdString(slice->getName() + ": " + error.getWhat()));
    return;
  }
  painter.setRenderHint(QPainter::Antialiasing);
  const QTransform transform = imageToWidget(*shown);
  painter.setTransform(transform);
  painter.drawPixmap(0, 0, *shown);
  const double scale = transform.m11();
  for (int i = 0; i < slice->getNumItems(); ++i) {
    const ModelItem& item = *slice->getItem(i);
    if (!item.getModel()) continue;
    const QColor colour = colourOf(item);
    painter.setPen(QPen(colour, 2.0 / scale));
    painter.setBrush(Qt::NoBrush);
    const MPrimitive geometry = item.getGeometry();
    if (geometry == PrimitiveRegion) {
      const Vertices<int> pixels = item.getRLEItemSet().vertices();
      for (int k = 0; k < pixels.getNumVertices(); ++k)
        painter.fillRect(QRectF(pixels.vertex(k)[1], pixels.vertex(k)[0], 1, 1), colour);
      continue;
    }
    const Vertices<int>& vertices = item.getVertices();
    QPolygonF polygon;
    for (int k = 0; k < vertices.getNumVertices(); ++k)
      polygon << QPointF(vertices.vertex(k)[0] + 0.5, vertices.vertex(k)[1] + 0.5);
    if (geometry == PrimitivePolygon) painter.drawPolygon(polygon);
    if (geometry == PrimitivePolyline) painter.drawPolyline(polygon);
    painter.setBrush(colour);
    for (const QPointF& p : polygon) painter.drawEllipse(p, 3.0 / scale, 3.0 / scale);
  }
}

QPoint SliceView::toImage(const QPointF& position) {
  const QPointF p = imageToWidget(*picture()).inverted().map(position);
  return QPoint(int(std::floor(p.x())), int(std::floor(p.y())));
}

int SliceView::pointNear(const QPointF& position, ModelItem*& item) {
  item = editedModel ? ItemEditor::lastItem(*editedModel, *slice) : nullptr;
  if (!item || item->getGeometry() == PrimitiveRegion) return -1;
  const QTransform transform = imageToWidget(*picture());
  const Vertices<int>& vertices = item->getVertices();
  for (int k = 0; k < vertices.getNumVertices(); ++k) {
    const QPointF p = transform.map(QPointF(vertices.vertex(k)[0] + 0.5, vertices.vertex(k)[1] + 0.5));
    if (std::hypot(p.x() - position.x(), p.y() - position.y()) <= pickRadius) return k;
  }
  return -1;
}

void SliceView::mousePressEvent(QMouseEvent* event) {
  if (!slice || !editedModel) return;
  ModelItem* item = nullptr;
  const int near = pointNear(event->localPos(), item);
  if (event->button() == Qt::RightButton) {
    if (near >= 0) editor.deletePoint(*item, near);
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  if (near >= 0) {
    draggedItem = item;
    draggedPoint = near;
    return;
  }
  const QPoint p = toImage(event->localPos());
  editor.addPoint(*editedModel, *slice, p.x(), p.y());
}

void SliceView::mouseReleaseEvent(QMouseEvent* event) {
  if (!draggedItem) return;
  const QPoint p = toImage(event->localPos());
  ModelItem* item = draggedItem;
  draggedItem = nullptr;
  editor.movePoint(*item, draggedPoint, p.x(), p.y());
}

void SliceView::stackCloseEvent(ZRNStackCloseEvent& event) {
  if (event.getStack() != stack) return;
  stack = nullptr;
  slice = nullptr;
  update();
}

void SliceView::processSliceInsertionDeletionAction(ZRNSliceInsertionDeletionAction& action) {
  if (&action.getSlice() == slice && action.ownsSlice()) setSlice(nullptr);
}
