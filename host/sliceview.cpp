/*
 * Shows a slice fitted into the widget and turns mouse events into calls of the item editor.
 * Painting and picking share one transform from image to widget pixels, built from the cached
 * picture, so a click lands on what is drawn there. A press either edits at once or records a
 * dragged point, which the release then moves. The slice and stack pointers are borrowed, and the
 * framework's events clear them when the stack closes or an action takes the slice.
 */
#include "host/sliceview.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "core/exception.h"
#include "host/itemeditor.h"
#include "host/slicepainter.h"
#include "imaging/imagereader.h"
#include "stack/framework/zrnsliceinsertiondeletionaction.h"
#include "stack/framework/zrnslicepixmapcache.h"
#include "stack/framework/zrnstack.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"

namespace {

// In widget pixels, so a point is as easy to hit at any zoom.
constexpr double pickRadius = 6.0;

}  // namespace

SliceView::SliceView(ZRNStack& stack, ItemEditor& editor, QWidget* parent)
    : QWidget(parent), stack(&stack), editor(editor) {
  setObjectName("sliceView");
  setMouseTracking(false);
}

void SliceView::setSlice(StackSlice* value) {
  slice = value;
  // A drag begun on the former slice must not end on the new one.
  draggedItem = nullptr;
  update();
}

QSize SliceView::sizeHint() const { return QSize(640, 480); }

const QPixmap* SliceView::picture() {
  ZRNSlicePixmapCache& cache = *stack->getSlicePixmapCache();
  if (const QPixmap* cached = cache.find(*slice)) return cached;
  Image image;
  ImageReader().read(image, slice->getImageSource());
  // A failed read throws before this point, so no entry is made for an unreadable picture.
  cache.insert(*slice, *new QPixmap(QPixmap::fromImage(SlicePainter::picture(image))));
  return cache.find(*slice);
}

QTransform SliceView::imageToWidget(const QPixmap& shown) const {
  // The smaller ratio fits both sides: 1000 x 500 pixels in a 640 x 480 widget give 0.64, a
  // picture of 640 x 320 with 80 pixels free above and below.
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
  // m11() of this transform is its scale: at 0.5, lines are 4 image pixels wide and so 2 on the
  // widget.
  const QTransform transform = imageToWidget(*shown);
  painter.setTransform(transform);
  painter.drawPixmap(0, 0, *shown);
  // Lines of 2 and dots of 3 widget pixels.
  SlicePainter::drawItems(painter, *slice, 2.0 / transform.m11());
}

QPoint SliceView::toImage(const QPointF& position) {
  const QPointF p = imageToWidget(*picture()).inverted().map(position);
  // Rounding down rather than towards zero keeps a position just left of the image at column -1
  // instead of column 0.
  return QPoint(int(std::floor(p.x())), int(std::floor(p.y())));
}

int SliceView::pointNear(const QPointF& position, ModelItem*& item) {
  // Only the model's last item on the slice can be picked; a region has no points to pick.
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
    // The press only notes the point, so a whole drag becomes a single movePoint() call on
    // release.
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
  // Other slices' actions, and those that do not own this slice at the moment, leave the view as
  // it is.
  if (&action.getSlice() == slice && action.ownsSlice()) setSlice(nullptr);
}
