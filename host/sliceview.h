// Shows one slice of a stack with the items drawn over its image, each model in its item
// colour, and lets the user edit the chosen model's points on it: a left click adds a point
// (to the model's last item on the slice, or as a new item), dragging a point moves it, a
// right click deletes the point under the pointer. Repaints when the framework announces a
// change; forgets the stack when the stack is closed.
#pragma once

#include <QPixmap>
#include <QPointF>
#include <QTransform>
#include <QWidget>

#include "stack/framework/zrneventclient.h"

class ItemEditor;
class Model;
class ModelItem;
class StackSlice;
class ZRNStack;

class SliceView : public QWidget, private ZRNEventClient {
  Q_OBJECT

 public:
  SliceView(ZRNStack& stack, ItemEditor& editor, QWidget* parent = nullptr);

  void setSlice(StackSlice* slice);
  StackSlice* getSlice() const { return slice; }
  // The model whose points the mouse edits; none edits nothing.
  void setModel(Model* model) { editedModel = model; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // The slice's picture, through the stack's pixmap cache.
  const QPixmap* picture();
  // From image pixels to the widget, the picture shown fitted and centred.
  QTransform imageToWidget(const QPixmap& shown) const;
  // The edited model's item on the slice and the position of its point near the widget
  // position, or -1.
  int pointNear(const QPointF& position, ModelItem*& item);
  QPoint toImage(const QPointF& position);

  void stackCloseEvent(ZRNStackCloseEvent& event) override;
  void modelCreateEvent(ZRNModelCreateEvent&) override { update(); }
  void modelDeleteEvent(ZRNModelDeleteEvent&) override { update(); }
  void modelPropertiesEvent(ZRNModelPropertiesEvent&) override { update(); }
  void modelItemCreateEvent(ZRNModelItemCreateEvent&) override { update(); }
  void modelItemDeleteEvent(ZRNModelItemDeleteEvent&) override { update(); }
  void modelItemVertexEvent(ZRNModelItemVertexEvent&) override { update(); }
  void modelItemAttributeEvent(ZRNModelItemAttributeEvent&) override { update(); }
  void modelItemConvertEvent(ZRNModelItemConvertEvent&) override { update(); }
  void processSliceInsertionDeletionAction(ZRNSliceInsertionDeletionAction& action) override;

  ZRNStack* stack;
  ItemEditor& editor;
  StackSlice* slice = nullptr;
  Model* editedModel = nullptr;
  ModelItem* draggedItem = nullptr;
  int draggedPoint = -1;
};
