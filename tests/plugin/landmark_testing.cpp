#include "tests/plugin/landmark_testing.h"

#include "stack/model.h"
#include "stack/modelitem.h"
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

Model& landmarkModel(Stack& stack, const std::string& name) {
  const int index = stack.findModel(name);
  if (index >= 0) return *stack.getModel(index);
  auto* model = new Model;
  model->setName(name);
  ModelProperties properties;
  properties.setDefaults();
  properties.setGeometry(name == "Contour" ? PrimitivePolygon : PrimitivePolypoint);
  model->setProperties(properties);
  stack.addModel(model);
  return *model;
}

ModelItem& addLandmarkItem(Stack& stack, int i, const std::string& name, const Points& points) {
  auto* item = new ModelItem;
  item->setModel(&landmarkModel(stack, name));
  item->setSlice(stack.getSlice(i));
  Vertices<int> vertices(2, 0, 0, 0);
  for (const auto& [x, y] : points) {
    Vector<int> v(2);
    v[0] = x;
    v[1] = y;
    vertices.append(v);
  }
  item->setVertices(vertices);
  item->attach();
  return *item;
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

Points rectangle(int w, int h) {
  Points points;
  for (int x = 0; x < w; ++x) points.emplace_back(x, 0);
  for (int y = 0; y < h; ++y) points.emplace_back(w, y);
  for (int x = w; x > 0; --x) points.emplace_back(x, h);
  for (int y = h; y > 0; --y) points.emplace_back(0, y);
  return points;
}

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
