// Fixtures of the landmark tests: an observable stack of named slices whose items are given as
// integer points, the rectangle outline that the integrity tests re-base, and clients that
// record the model and item events they receive.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "plugin/modelsmanager.h"
#include "stack/framework/zrneventclient.h"
#include "stack/framework/zrnstack.h"
#include "stack/model.h"
#include "stack/modelitem.h"

using Points = std::vector<std::pair<int, int>>;

class LandmarkStack {
 public:
  // Slices named "leaf_1", "leaf_2", ... without images.
  explicit LandmarkStack(int slices = 1);

  ZRNStack& get() { return *stack; }
  ModelItem& addItem(int i, const std::string& name, const Points& points);

 private:
  std::unique_ptr<ZRNStack> stack;
};

// The points as a plane vertex set on a pool of its own.
inline Vertices<int> verticesOf(const Points& points) {
  Vertices<int> vertices(2, 0, 0, 0);
  for (const auto& [x, y] : points) {
    Vector<int> v(2);
    v[0] = x;
    v[1] = y;
    vertices.append(v);
  }
  return vertices;
}

// The model of that name, made (a point set, or a polygon for "Contour") on first use. Defined
// here, as the next one, for the benchmarks too.
inline Model& landmarkModel(Stack& stack, const std::string& name) {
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

// A new item of that model on slice i, attached without an event.
inline ModelItem& addLandmarkItem(Stack& stack, int i, const std::string& name,
                                  const Points& points) {
  auto* item = new ModelItem;
  item->setModel(&landmarkModel(stack, name));
  item->setSlice(stack.getSlice(i));
  item->setVertices(verticesOf(points));
  item->attach();
  return *item;
}

// The points of an item.
Points pointsOf(const ModelItem& item);
// The outline of the rectangle [0, w] x [0, h] in unit steps from (0, 0) along +x, positive
// signed area: (x, 0) is vertex x, (w, y) vertex w + y, (x, h) vertex 2w + h - x and (0, y)
// vertex 2w + 2h - y.
Points rectangle(int w, int h);

// Records the creation, vertex and model events it receives, with the item or model named.
class EventLog : public ZRNEventClient {
 public:
  struct Entry {
    std::string kind;
    const void* subject;
  };
  std::vector<Entry> entries;

  int count(const std::string& kind, const void* subject = nullptr) const;

  void modelCreateEvent(ZRNModelCreateEvent& event) override;
  void modelItemCreateEvent(ZRNModelItemCreateEvent& event) override;
  void modelItemVertexEvent(ZRNModelItemVertexEvent& event) override;
};

// Records "create <model>" and "delete <model>" as the model events arrive, into lines that
// the logs derived from it extend.
class ModelEventLines : public ZRNEventClient {
 public:
  void modelCreateEvent(ZRNModelCreateEvent& event) override;
  void modelDeleteEvent(ZRNModelDeleteEvent& event) override;

  std::vector<std::string> lines;
};

// The manager with its cache and handles in reach, on the fixture's stack.
class TestManager : public ModelsManager {
 public:
  explicit TestManager(LandmarkStack& stack) { setStack(stack.get()); }
  explicit TestManager(ZRNStack& stack) { setStack(stack); }

  using ModelsManager::apexItem;
  using ModelsManager::apexModel;
  using ModelsManager::apexPoints;
  using ModelsManager::contourItem;
  using ModelsManager::contourModel;
  using ModelsManager::contourPoints;
  using ModelsManager::petioleItem;
  using ModelsManager::petioleModel;
  using ModelsManager::petiolePoints;
  using ModelsManager::primaryPeaksItem;
  using ModelsManager::primaryPeaksModel;
  using ModelsManager::primaryPeaksPoints;
  using ModelsManager::primarySinusItem;
  using ModelsManager::primarySinusModel;
  using ModelsManager::primarySinusPoints;
  using ModelsManager::secondarySinusModel;
  using ModelsManager::smoothBladeModel;
  using ModelsManager::temporarySinusItem;
};

// The points of a float set, truncated.
Points pointsOf(const Vertices<float>& set);
