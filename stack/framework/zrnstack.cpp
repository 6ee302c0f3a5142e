/*
 * Keeps a stack's modified flag, undo histories and caches in step with the framework events it
 * receives. Each handler first tests whether the event concerns this stack, since events about
 * other stacks arrive here too. Name, annotation, model, item and pose changes then set the flag
 * through setModified, which sends an event in turn. Slice spacing and calibration changes instead
 * refresh the reconstruction and send a stack-level event, whose handler here sets the flag.
 * Histories and cache entries are keyed by slice, so the getters that hand them out purge unlisted
 * slices first.
 */
#include "stack/framework/zrnstack.h"

#include <QSize>
#include <algorithm>
#include <typeinfo>

#include "host/zrnimageserver.h"
#include "stack/framework/zrnactionhistory.h"
#include "stack/framework/zrnmodelitemconvertevent.h"
#include "stack/framework/zrnrawimagecache.h"
#include "stack/framework/zrnsliceinsertiondeletionaction.h"
#include "stack/framework/zrnslicepixmapcache.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/pose.h"
#include "stack/stackslice.h"
#include "stack/stackwriter.h"

ZRNStack::ZRNStack()
    : QObject(nullptr), stackHistory(std::make_unique<ZRNActionHistory>()) {
  reconstruction.setStack(*this);
  imageServer = std::make_unique<ZRNImageServer>();
  imageServer->setAutoDelete(false);
  imageServer->setBaseSize(QSize(256, 256));
  rawImageCache = std::make_unique<ZRNRawImageCache>();
  slicePixmapCache = std::make_unique<ZRNSlicePixmapCache>();
}

// Clears the histories in the destructor body, while the other members and the Stack base still
// exist.
ZRNStack::~ZRNStack() { destroyHistory(); }

// The null test comes before the cast because a null pointer must not be dereferenced. Stack is a
// virtual base, from which static_cast cannot go down; dynamic_cast can, and throws std::bad_cast
// itself for another kind of stack.
ZRNStack& ZRNStack::observable(Stack* stack) {
  if (!stack) throw std::bad_cast();
  return dynamic_cast<ZRNStack&>(*stack);
}

void ZRNStack::setFilename(const std::string& name) {
  if (name == filename) return;
  // Stored before the event goes out, so a listener that asks for the name gets the new one.
  filename = name;
  ZRNStackFileNameEvent event(*this);
  notifyEvent(event);
}

void ZRNStack::setModified(bool value) {
  modifiedFlag = value;
  ZRNStackModifyEvent event(*this);
  notifyEvent(event);
}

// The map lookup creates a null entry for a new slice, which is then filled. A slice that is not
// listed gets a history too, but the next purge sets it aside, so a later call returns a
// different, empty one.
ZRNActionHistory* ZRNStack::sliceHistory(StackSlice& slice) {
  dropUnlistedSlices();
  std::unique_ptr<ZRNActionHistory>& history = sliceHistories[&slice];
  if (!history) history = std::make_unique<ZRNActionHistory>();
  return history.get();
}

// Must not be called from inside a history's running step, because it also frees the histories set
// aside by dropUnlistedSlices.
void ZRNStack::destroyHistory() {
  stackHistory->clear();
  sliceHistories.clear();
  droppedHistories.clear();
}

void ZRNStack::updateReconstruction() { reconstruction.computeMaps(); }

ZRNRawImageCache* ZRNStack::getRawImageCache() {
  dropUnlistedSlices();
  return rawImageCache.get();
}

ZRNSlicePixmapCache* ZRNStack::getSlicePixmapCache() {
  dropUnlistedSlices();
  return slicePixmapCache.get();
}

bool ZRNStack::write(const std::string& name) {
  StackWriter writer;
  const bool written = writer.write(*this, name);
  // Copied before the result is tested, so a failure leaves its reason here while flag and name
  // stay as they were.
  writeError = writer.getError();
  if (written) {
    // The flag is cleared before the name changes, so listeners to the modify event can still see
    // the old file name.
    setModified(false);
    setFilename(name);
  }
  return written;
}

bool ZRNStack::owns(const StackSlice* slice) const {
  return slice && slice->getStack() == static_cast<const Stack*>(this);
}

bool ZRNStack::ownsItemOf(const ZRNModelItemEvent& event) const {
  return event.getItem() && owns(event.getItem()->getSlice());
}

// Collects the listed slices' addresses and sorts them, so each history is checked by binary
// search. With histories for slices A, B and C and a list of A and C, the history of B moves to
// droppedHistories.
void ZRNStack::dropUnlistedSlices() {
  std::vector<const Slice*> listed;
  listed.reserve(std::size_t(getNumSlices()));
  for (int i = 0; i < getNumSlices(); ++i) listed.push_back(getSlice(i));
  std::sort(listed.begin(), listed.end());
  const auto isListed = [&listed](const Slice* slice) {
    return std::binary_search(listed.begin(), listed.end(), slice);
  };
  for (auto entry = sliceHistories.begin(); entry != sliceHistories.end();) {
    if (isListed(entry->first)) {
      ++entry;
      continue;
    }
    droppedHistories.push_back(std::move(entry->second));
    // Erasing invalidates the iterator, so the loop goes on from the one that erase returns.
    entry = sliceHistories.erase(entry);
  }
  rawImageCache->keepOnly(listed);
  slicePixmapCache->keepOnly(listed);
}

void ZRNStack::stackNameEvent(ZRNStackNameEvent& event) {
  if (event.getStack() == this) setModified(true);
}

void ZRNStack::stackSliceSpacingEvent(ZRNStackSliceSpacingEvent& event) {
  if (event.getStack() == this) setModified(true);
}

void ZRNStack::stackImageCalibrationEvent(ZRNStackImageCalibrationEvent& event) {
  if (event.getStack() == this) setModified(true);
}

void ZRNStack::sliceAnnotationEvent(ZRNSliceAnnotationEvent& event) {
  if (owns(event.getSlice())) setModified(true);
}

void ZRNStack::processSliceInsertionDeletionAction(ZRNSliceInsertionDeletionAction& action) {
  if (owns(&action.getSlice())) dropUnlistedSlices();
}

void ZRNStack::sliceNameEvent(ZRNSliceNameEvent& event) {
  if (owns(event.getSlice())) setModified(true);
}

void ZRNStack::sliceSpacingEvent(ZRNSliceSpacingEvent& event) {
  if (!owns(event.getSlice())) return;
  // Comes before the stack event, so its listeners find maps computed with the new spacing.
  updateReconstruction();
  ZRNStackSliceSpacingEvent stackEvent(*this);
  notifyEvent(stackEvent);
}

void ZRNStack::sliceImageCalibrationEvent(ZRNSliceImageCalibrationEvent& event) {
  if (!owns(event.getSlice())) return;
  updateReconstruction();
  ZRNStackImageCalibrationEvent stackEvent(*this);
  notifyEvent(stackEvent);
}

bool ZRNStack::lists(ZRNModelEvent& event) const {
  return event.hasModel() && findModel(event.getModel()) >= 0;
}

void ZRNStack::modelCreateEvent(ZRNModelCreateEvent& event) {
  if (lists(event)) setModified(true);
}

// Counts only if the event arrives while the model is still in the stack's list.
void ZRNStack::modelDeleteEvent(ZRNModelDeleteEvent& event) {
  if (lists(event)) setModified(true);
}

void ZRNStack::modelItemCreateEvent(ZRNModelItemCreateEvent& event) {
  if (!ownsItemOf(event)) return;
  setModified(true);
  // Item and slice are not null here, because ownsItemOf has tested both.
  setLastSegmentedSlice(event.getItem()->getSlice()->getName());
}

void ZRNStack::modelItemDeleteEvent(ZRNModelItemDeleteEvent& event) {
  if (ownsItemOf(event)) setModified(true);
}

void ZRNStack::modelItemConvertEvent(ZRNModelItemConvertEvent& event) {
  if (ownsItemOf(event)) setModified(true);
}

void ZRNStack::modelItemVertexEvent(ZRNModelItemVertexEvent& event) {
  if (ownsItemOf(event)) setModified(true);
}

void ZRNStack::modelItemAttributeEvent(ZRNModelItemAttributeEvent& event) {
  if (ownsItemOf(event)) setModified(true);
}

bool ZRNStack::owns(const ZRNPoseEvent& event) const {
  return event.getPose() && event.getPose()->getStack() == static_cast<const Stack*>(this);
}

void ZRNStack::poseCreateEvent(ZRNPoseCreateEvent& event) {
  if (owns(event)) setModified(true);
}

void ZRNStack::poseDeleteEvent(ZRNPoseDeleteEvent& event) {
  if (owns(event)) setModified(true);
}
