/*
 * Keeps a slice list, a view of one slice, a model box and the window title in step with a stack.
 * A selection in the list reaches the view through showSelectedSlice(), a choice in the box
 * through a lookup by name in the editor. Changes made elsewhere arrive as framework events, whose
 * handlers rebuild the box or the title. The stack and the editor are held by reference and must
 * outlive the window.
 */
#include "host/hostwindow.h"

#include <QComboBox>
#include <QFileDialog>
#include <QKeySequence>
#include <QSplitter>
#include <QToolBar>

#include "host/itemeditor.h"
#include "host/sliceview.h"
#include "stack/framework/zrnactionhistory.h"
#include "stack/framework/zrnslicelistwidget.h"
#include "stack/framework/zrnstack.h"
#include "stack/model.h"

HostWindow::HostWindow(ZRNStack& stack, ItemEditor& editor) : stack(stack) {
  setObjectName("hostWindow");
  auto* splitter = new QSplitter(this);
  slices = new ZRNSliceListWidget(splitter);
  slices->setObjectName("sliceList");
  sliceView = new SliceView(stack, editor, splitter);
  splitter->addWidget(slices);
  splitter->addWidget(sliceView);
  splitter->setStretchFactor(1, 1);
  setCentralWidget(splitter);

  QToolBar* tools = addToolBar("Edit");
  tools->addWidget(models = new QComboBox(tools));
  models->setObjectName("modelBox");
  models->setMinimumContentsLength(16);
  tools->addAction("Undo", this, &HostWindow::undo)->setShortcut(QKeySequence::Undo);
  tools->addAction("Redo", this, &HostWindow::redo)->setShortcut(QKeySequence::Redo);
  tools->addAction("Save", this, &HostWindow::save)->setShortcut(QKeySequence::Save);

  connect(slices, &ZRNSliceListWidget::selectionChanged, this, &HostWindow::showSelectedSlice);
  // Any change of the box's text lands here, also while refreshModels() refills it; a name without
  // a model gives the view a null model.
  connect(models, &QComboBox::currentTextChanged, this, [this, &editor](const QString& name) {
    sliceView->setModel(editor.findModel(name.toStdString()));
  });
  slices->setStack(stack);
  // Runs after the connections are made, so that the first model added to the empty box becomes
  // current and is passed to the view.
  refreshModels();
  if (stack.getNumSlices() > 0) {
    slices->setSelectedSlice(*stack.getSlice(0));
    sliceView->setSlice(stack.getSlice(0));
  }
  updateTitle();
}

bool HostWindow::selectModel(const QString& name) {
  const int index = models->findText(name);
  if (index < 0) return false;
  models->setCurrentIndex(index);
  return true;
}

bool HostWindow::save() {
  std::string name = stack.getFilename();
  // A stack without a file name asks for one; cancelling the dialog gives an empty name and
  // nothing is written.
  if (name.empty()) {
    const QString chosen = QFileDialog::getSaveFileName(this, "Save stack", QString(),
                                                        "Stack description (*.sdf)");
    if (chosen.isEmpty()) return false;
    name = chosen.toStdString();
  }
  return stack.write(name);
}

void HostWindow::undo() {
  if (StackSlice* slice = sliceView->getSlice()) stack.sliceHistory(*slice)->undo();
}

void HostWindow::redo() {
  if (StackSlice* slice = sliceView->getSlice()) stack.sliceHistory(*slice)->redo();
}

void HostWindow::showSelectedSlice() {
  const std::vector<StackSlice*> selected = slices->selectedSlices();
  // With several slices selected the view shows the first; with none it keeps the slice it has.
  if (!selected.empty()) sliceView->setSlice(selected.front());
}

void HostWindow::refreshModels() {
  // Remembered because clear() loses the choice. If that model is gone, the first one stays
  // chosen.
  const QString current = models->currentText();
  models->clear();
  for (int i = 0; i < stack.getNumModels(); ++i)
    models->addItem(QString::fromStdString(stack.getModel(i)->getName()));
  const int kept = models->findText(current);
  if (kept >= 0) models->setCurrentIndex(kept);
}

void HostWindow::updateTitle() {
  setWindowTitle(QString::fromStdString(stack.getName() + " " + stack.getFilename()) +
                 (stack.isModified() ? " *" : ""));
}
