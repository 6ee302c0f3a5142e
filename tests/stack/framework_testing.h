// Fixtures of the framework tests: a client that records every handler it is called in, and an
// observable stack of small slices; the application object comes from tests/common/qttesting.h.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stack/framework/forwardingeventclient.h"
#include "stack/framework/zrnstack.h"
#include "tests/common/qttesting.h"
#include "tests/stack/stack_testing.h"

// Records "handler" for each call, and runs the hook (when set) after recording.
class RecordingClient : public ForwardingEventClient {
 public:
  std::vector<std::string> calls;
  std::function<void(const std::string&)> hook;
  // The sender of the last event received.
  ZRNEventClient* lastSender = nullptr;

  // The action handlers keep their refinements.
  void processSliceAction(ZRNSliceAction& action) override;
  void processSliceInsertionDeletionAction(ZRNSliceInsertionDeletionAction&) override;
  void processModelItemAction(ZRNItemAction& action) override;
  void processModelItemTriangulationTagAction(ZRNItemTriangulationTagAction&) override;
  void atEventBatchEnd() override;

  int count(const std::string& handler) const;

 protected:
  void eventReceived(const char* handler, ZRNEvent& event) override { record(handler, &event); }

 private:
  void record(const std::string& handler, ZRNEvent* event);
};

// An observable stack of three 8 by 6 grey slices "s0", "s1" and "s2", with a polygon model
// "Contour" holding one item on each slice.
class ObservableStack {
 public:
  ObservableStack();

  StackSlice* slice(int i) { return stack->getSlice(i); }
  ModelItem* item(int i) { return slice(i)->getItem(0); }

  TemporaryFolder folder;
  std::unique_ptr<ZRNStack> stack;
  Model* contour = nullptr;
};
