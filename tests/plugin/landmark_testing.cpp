/*
 * Builds small stacks of imageless slices for the landmark tests and turns vertex sets back into
 * integer points that can be compared with literals. LandmarkStack owns its stack and hands items
 * on to addLandmarkItem; slice indices count from 0 while the names count from leaf_1. The event
 * clients append to a vector as events arrive, so their entries keep the order of arrival, and
 * EventLog::count scans them afterwards.
 */
#include "tests/plugin/landmark_testing.h"

#include "stack/stackslice.h"

LandmarkStack::LandmarkStack(int slices) : stack(std::make_unique<ZRNStack>()) {
  for (int i = 0; i < slices; ++i) {
    auto* slice = new StackSlice;
    slice->setName("leaf_" + std::to_string(i + 1));
    slice->setStack(stack.get());
    stack->addSlice(slice);
  }
}

ModelItem& LandmarkStack::addItem(int i, const std::string& name, const Points& points) {
  return addLandmarkItem(*stack, i, name, points);
}

Points pointsOf(const ModelItem& item) {
  Points points;
  for (int k = 0; k < item.getVertices().getNumVertices(); ++k)
    points.emplace_back(item.getVertices()[k][0], item.getVertices()[k][1]);
  return points;
}

Points pointsOf(const Vertices<float>& set) {
  Points points;
  for (int k = 0; k < set.getNumVertices(); ++k)
    points.emplace_back(int(set[k][0]), int(set[k][1]));
  return points;
}

// Each loop stops short of its side's last corner, which the next loop adds, so no point occurs
// twice. rectangle(2, 1) gives (0,0), (1,0), (2,0), (2,1), (1,1), (0,1): 2w + 2h = 6 points.
Points rectangle(int w, int h) {
  Points points;
  for (int x = 0; x < w; ++x) points.emplace_back(x, 0);
  for (int y = 0; y < h; ++y) points.emplace_back(w, y);
  for (int x = w; x > 0; --x) points.emplace_back(x, h);
  for (int y = h; y > 0; --y) points.emplace_back(0, y);
  return points;
}

// A null subject matches every entry of that kind.
int EventLog::count(const std::string& kind, const void* subject) const {
  int n = 0;
  for (const Entry& entry : entries)
    n += entry.kind == kind && (!subject || entry.subject == subject);
  return n;
}

void EventLog::modelCreateEvent(ZRNModelCreateEvent& event) {
  entries.push_back({"model", &event.getModel()});
}

void EventLog::modelItemCreateEvent(ZRNModelItemCreateEvent& event) {
  entries.push_back({"item", event.getItem()});
}

void EventLog::modelItemVertexEvent(ZRNModelItemVertexEvent& event) {
  entries.push_back({"vertex", event.getItem()});
}

void ModelEventLines::modelCreateEvent(ZRNModelCreateEvent& event) {
  lines.push_back("create " + event.getModel().getName());
}

void ModelEventLines::modelDeleteEvent(ZRNModelDeleteEvent& event) {
  lines.push_back("delete " + event.getModel().getName());
}
