/*
 * Drives a hierarchy method over the document's slices and gives the methods their item helpers.
 * run checks all blades first and starts changing models only if none reports an error. Items
 * created or emptied are recorded in touched, and after each slice those their slice doesn't list
 * are deleted.
 */
#include "plugin/hierarchyprocess.h"

#include <QMessageBox>
#include <QProgressBar>
#include <algorithm>
#include <utility>

#include "stack/modelitem.h"
#include "stack/stack.h"
#include "stack/stackslice.h"

namespace {

bool isListed(ModelItem& item) {
  StackSlice* slice = item.getSlice();
  if (!slice) return false;
  for (int k = 0; k < slice->getNumItems(); ++k)
    if (slice->getItem(k) == &item) return true;
  return false;
}

void tell(const QString& text) {
  QMessageBox box;
  box.setText(text);
  box.exec();
}

}  // namespace

HierarchyProcess::HierarchyProcess(std::string completion) : completion(std::move(completion)) {}

HierarchyProcess::~HierarchyProcess() { releaseDetachedItems(); }

void HierarchyProcess::run() {
  if (progressBar) progressBar->reset();
  const int n = document().getNumSlices();
  std::string errors;
  for (int i = 0; i < n; ++i) {
    std::string message;
    // An empty message means the blade passed. The errors of all slices are gathered into one text
    // before anything is told.
    integretyBlade(i, message);
    if (!message.empty()) errors += document().getSlice(i)->getName() + ": " + message + "\n";
  }
  if (!errors.empty()) {
    tell(QString::fromStdString(errors));
  } else {
    createModelsForHierarchy();
    prepareModels();
    for (int i = 0; i < n; ++i) {
      advanceProgress(i, n);
      process(i);
      releaseDetachedItems();
    }
  }
  tell(QString::fromStdString(completion));
  if (progressBar) progressBar->reset();
}

void HierarchyProcess::process(int) {}

ModelItem* HierarchyProcess::newItem(Model* model, int i) {
  auto* item = new ModelItem;
  item->setModel(model);
  item->setSlice(document().getSlice(i));
  touched.push_back(item);
  return item;
}

// The item is left detached; append attaches it again with its first new point.
void HierarchyProcess::empty(ModelItem& item) {
  item.detach();
  for (int k = item.getSize() - 1; k >= 0; --k) item.removeVertex(k);
  touched.push_back(&item);
}

// Coordinates are cut to whole pixels: (12.9, 7.2) is stored as (12, 7).
void HierarchyProcess::append(ModelItem& item, const Vector<float>& point) {
  Vector<int> pixel(2);
  pixel[0] = int(point[0]);
  pixel[1] = int(point[1]);
  item.detach();
  item.appendVertex(pixel);
  item.attach();
}

// An item touched twice must be deleted only once, hence the sort and unique. Cached pointers to
// it are cleared before the delete, so none is left dangling.
void HierarchyProcess::releaseDetachedItems() {
  std::sort(touched.begin(), touched.end());
  touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
  for (ModelItem* item : touched)
    if (!isListed(*item)) {
      for (ModelItem** cached : {&primarySinusItem, &secondarySinusItem, &primarySinusDistalItem,
                                 &primaryPeaksItem, &secondaryPeaksItem, &primaryPeaksDistalItem})
        if (*cached == item) *cached = nullptr;
      delete item;
    }
  touched.clear();
}
