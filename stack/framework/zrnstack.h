// The stack document as the host hands it to a plug-in: a Stack that also knows the file it
// was read from or written to and whether it changed since, keeps undo histories (one for the
// stack, one per slice made on first use), a reconstruction of slice pixels into stack space,
// a panorama image server and two image caches, and listens to the framework's events to learn
// of its own changes. Whenever it marks itself modified it announces that with a stack-modify
// event of its own. Histories and cache entries of a slice are dropped once the slice is no
// longer listed. GUI thread only; the host creates and destroys it.
#pragma once

#include <QObject>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "stack/framework/zrneventclient.h"
#include "stack/stack.h"
#include "stack/stackreconstruction.h"

class ZRNActionHistory;
class ZRNImageServer;
class ZRNRawImageCache;
class ZRNSlicePixmapCache;

class ZRNStack : public QObject, private ZRNEventClient, public virtual Stack {
  Q_OBJECT

 public:
  // An empty stack, not modified, with an empty file name, a new stack history, a 256 by 256
  // image server that deletes nothing, and empty caches.
  ZRNStack();
  ~ZRNStack() override;

  // The observable stack that a stack document is; std::bad_cast when it is none or null.
  static ZRNStack& observable(Stack* stack);

  const std::string& getFilename() const { return filename; }
  // Announces a new name with a file-name event of this stack; an equal name changes nothing.
  void setFilename(const std::string& name);
  // Announces the flag with a modify event every time.
  void setModified(bool value);
  bool isModified() const { return modifiedFlag; }

  // The registration mode: a plain flag, no event.
  bool inRegistration() const { return registrationFlag; }
  void beginRegistration() { registrationFlag = true; }
  void endRegistration() { registrationFlag = false; }

  ZRNActionHistory* history() { return stackHistory.get(); }
  // The slice's history, made empty on first request.
  ZRNActionHistory* sliceHistory(StackSlice& slice);
  // Clears the stack history (with its signals) and discards every slice history.
  void destroyHistory();

  void updateReconstruction();
  const StackReconstruction<float>& getReconstruction() const { return reconstruction; }

  ZRNImageServer* getPanoramaImageServer() { return imageServer.get(); }
  const ZRNImageServer* getPanoramaImageServer() const { return imageServer.get(); }
  ZRNRawImageCache* getRawImageCache();
  ZRNSlicePixmapCache* getSlicePixmapCache();

  // Writes a stack description file; when the writer succeeds the stack is no longer modified
  // and takes the name. Returns the writer's result.
  bool write(const std::string& name);
  // Why the last write failed (StackWriter::getError); empty after a success.
  const std::string& getWriteError() const { return writeError; }

 Q_SIGNALS:
  void modified(bool value);

 private:
  // Whether the slice, the event's item's slice or the event's pose belongs to this stack,
  // respectively whether the event's model is one of its models.
  bool owns(const StackSlice* slice) const;
  bool ownsItemOf(const ZRNModelItemEvent& event) const;
  bool owns(const ZRNPoseEvent& event) const;
  bool lists(ZRNModelEvent& event) const;
  // Drops the histories and cache entries of slices that are no longer listed. A dropped
  // history may be the one whose step is running: it is kept aside until destroyHistory.
  void dropUnlistedSlices();

  void stackNameEvent(ZRNStackNameEvent& event) override;
  void stackSliceSpacingEvent(ZRNStackSliceSpacingEvent& event) override;
  void stackImageCalibrationEvent(ZRNStackImageCalibrationEvent& event) override;
  void sliceAnnotationEvent(ZRNSliceAnnotationEvent& event) override;
  void processSliceInsertionDeletionAction(ZRNSliceInsertionDeletionAction& action) override;
  void sliceNameEvent(ZRNSliceNameEvent& event) override;
  void sliceSpacingEvent(ZRNSliceSpacingEvent& event) override;
  void sliceImageCalibrationEvent(ZRNSliceImageCalibrationEvent& event) override;
  void modelCreateEvent(ZRNModelCreateEvent& event) override;
  void modelDeleteEvent(ZRNModelDeleteEvent& event) override;
  void modelItemCreateEvent(ZRNModelItemCreateEvent& event) override;
  void modelItemDeleteEvent(ZRNModelItemDeleteEvent& event) override;
  void modelItemConvertEvent(ZRNModelItemConvertEvent& event) override;
  void modelItemVertexEvent(ZRNModelItemVertexEvent& event) override;
  void modelItemAttributeEvent(ZRNModelItemAttributeEvent& event) override;
  void poseCreateEvent(ZRNPoseCreateEvent& event) override;
  void poseDeleteEvent(ZRNPoseDeleteEvent& event) override;

  std::string filename;
  std::string writeError;
  StackReconstruction<float> reconstruction;
  std::map<const StackSlice*, std::unique_ptr<ZRNActionHistory>> sliceHistories;
  std::vector<std::unique_ptr<ZRNActionHistory>> droppedHistories;
  bool modifiedFlag = false;
  std::unique_ptr<ZRNActionHistory> stackHistory;
  std::unique_ptr<ZRNImageServer> imageServer;
  bool registrationFlag = false;
  std::unique_ptr<ZRNRawImageCache> rawImageCache;
  std::unique_ptr<ZRNSlicePixmapCache> slicePixmapCache;
};
