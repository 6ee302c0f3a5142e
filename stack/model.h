// A named class of model items (the leaf contours of every slice, say): its properties fix the
// geometry of its items and their default appearance, and it may keep active contour settings.
// It owns its items jointly with their slices (see ModelItemOwner). Not copyable.
#pragma once

#include <memory>
#include <string>

#include "imaging/snakeconfig.h"
#include "stack/modelitemowner.h"
#include "stack/modelitemproperties.h"
#include "stack/modelproperties.h"

class Model : public ModelItemOwner {
 public:
  // Named "<model>": a polygon model rendered as a surface, opacity 255, shininess 32, mesh
  // 100 x 100, no smoothing, no economic rendering, cap flags undefined; items red, spheres,
  // line width 1, point size 3, filled, visible; no snake settings.
  Model();
  // Deletes the items, each leaving its slice's list.
  ~Model() override;

  void setName(const std::string& text) { name = text; }
  const std::string& getName() const { return name; }

  // The set becomes exactly what other defines.
  void setProperties(const ModelProperties& other) { properties = other; }
  ModelProperties& getProperties() { return properties; }
  const ModelProperties& getProperties() const { return properties; }
  void setItemProperties(const ModelItemProperties& other) { itemProperties = other; }
  ModelItemProperties& getItemProperties() { return itemProperties; }
  const ModelItemProperties& getItemProperties() const { return itemProperties; }

  bool hasSnakeConfig() const { return snakeConfig != nullptr; }
  // None when absent.
  SnakeConfig* getSnakeConfig() { return snakeConfig.get(); }
  const SnakeConfig* getSnakeConfig() const { return snakeConfig.get(); }
  // Copies every setting into the model's own record, made on first use.
  void setSnakeConfig(const SnakeConfig& config);

  // For a polygon model: whether one of its items partly contains an item of the other model
  // on the same slice.
  bool partiallyContains(const Model& other) const;

  // To standard output: the prefix on its own line when not empty, "  Name = " and the name,
  // then "  --- end attributes ---".
  void print(const std::string& prefix) const;

 private:
  std::string name;
  ModelProperties properties;
  ModelItemProperties itemProperties;
  std::unique_ptr<SnakeConfig> snakeConfig;
};
