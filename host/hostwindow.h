// The stand-in host's main window: the slice list on the left, the current slice with its
// items in the middle, and a tool bar to choose the model that the mouse edits, undo and redo
// the current slice's edits, and save the stack. The model list follows model creations and
// deletions.
#pragma once

#include <QMainWindow>

#include "stack/framework/zrneventclient.h"

class ItemEditor;
class QAction;
class QComboBox;
class SliceView;
class ZRNSliceListWidget;
class ZRNStack;

class HostWindow : public QMainWindow, private ZRNEventClient {
  Q_OBJECT

 public:
  HostWindow(ZRNStack& stack, ItemEditor& editor);

  SliceView& view() { return *sliceView; }
  ZRNSliceListWidget& sliceList() { return *slices; }
  // Chooses the model by name; false when there is none.
  bool selectModel(const QString& name);

 public Q_SLOTS:
  // Writes the stack to its file, asking for a name when it has none; false when not written.
  bool save();
  void undo();
  void redo();

 private:
  void showSelectedSlice();
  void refreshModels();
  void modelCreateEvent(ZRNModelCreateEvent&) override { refreshModels(); }
  void modelDeleteEvent(ZRNModelDeleteEvent&) override { refreshModels(); }
  void stackFileNameEvent(ZRNStackFileNameEvent&) override { updateTitle(); }
  void stackModifyEvent(ZRNStackModifyEvent&) override { updateTitle(); }
  void updateTitle();

  ZRNStack& stack;
  ZRNSliceListWidget* slices;
  SliceView* sliceView;
  QComboBox* models;
};
