/*
 * Each overridden handler passes its own name to one private recorder, which appends it to the
 * call list, keeps the sender when there is an event, and then runs the hook. The stack fixture
 * writes one small grey image into its temporary folder and builds three slices on it, each with
 * one triangular contour item.
 */
#include "tests/stack/framework_testing.h"

#include <algorithm>

void RecordingClient::processSliceAction(ZRNSliceAction& action) {
  // Recorded before the base class handles the action, so the hook runs ahead of that handling.
  record("processSliceAction", nullptr);
  ZRNEventClient::processSliceAction(action);
}

void RecordingClient::processSliceInsertionDeletionAction(ZRNSliceInsertionDeletionAction&) {
  record("processSliceInsertionDeletionAction", nullptr);
}

void RecordingClient::processModelItemAction(ZRNItemAction& action) {
  record("processModelItemAction", nullptr);
  ZRNEventClient::processModelItemAction(action);
}

void RecordingClient::processModelItemTriangulationTagAction(ZRNItemTriangulationTagAction&) {
  record("processModelItemTriangulationTagAction", nullptr);
}

void RecordingClient::atEventBatchEnd() { record("atEventBatchEnd", nullptr); }

int RecordingClient::count(const std::string& handler) const {
  return int(std::count(calls.begin(), calls.end(), handler));
}

void RecordingClient::record(const std::string& handler, ZRNEvent* event) {
  calls.push_back(handler);
  // Actions and the batch end pass null, which leaves the sender of the last event in place.
  if (event) lastSender = event->getSender();
  if (hook) hook(handler);
}

ObservableStack::ObservableStack() : stack(std::make_unique<ZRNStack>()) {
  const std::string image = writeTiff(greyImage(8, 6), folder.path() + "grey.tif");
  contour = addModel(*stack, "Contour", PrimitivePolygon);
  for (int i = 0; i < 3; ++i) {
    StackSlice* added = addSlice(*stack, "s" + std::to_string(i), image);
    addItem(contour, added, vertexSet({{1, 1}, {5, 1}, {5, 4}}));
  }
}

extern "C" const char* __lsan_default_suppressions() { return VELLORA_OFFSCREEN_LEAKS; }
