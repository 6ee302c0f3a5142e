/*
 * Gives a model its default appearance, deletes its items with it, and compares two models slice
 * by slice through their items.
 */
#include "stack/model.h"

#include <iostream>

#include "stack/modelitem.h"
#include "stack/stackslice.h"

// The defaults of the property sets, except that the cap flags stay undefined and points are
// drawn larger.
Model::Model() : name("<model>") {
  properties.setGeometry(PrimitivePolygon);
  properties.setRenderingMode(RenderingSurface);
  properties.setSurfaceOpacity(255);
  properties.setSurfaceShininess(32);
  properties.setQuadMeshWidth(100);
  properties.setQuadMeshHeight(100);
  properties.setVertexSmoothing(0);
  properties.setNormalSmoothing(0);
  properties.setEconomicRendering(false);
  itemProperties.setDefaults();
  itemProperties.setPointSize(3);
}

// Runs while the model is still whole, because each item's destructor calls removeItem on it.
Model::~Model() { deleteItems(); }

void Model::setSnakeConfig(const SnakeConfig& config) {
  // An existing record is overwritten in place, so pointers from getSnakeConfig stay valid.
  if (snakeConfig)
    *snakeConfig = config;
  else
    snakeConfig = std::make_unique<SnakeConfig>(config);
}

bool Model::partiallyContains(const Model& other) const {
  // The geometry may be undefined, so that is tested before it is read.
  if (!properties.definesGeometry() || properties.getGeometry() != PrimitivePolygon) return false;
  for (int i = 0; i < other.getNumItems(); ++i) {
    const ModelItem* item = other.getItem(i);
    const StackSlice* slice = item->getSlice();
    // An item without a slice has nothing to be compared with.
    if (!slice) continue;
    for (const ModelItem* candidate : slice->intersection(*this))
      if (candidate->partiallyContains(*item)) return true;
  }
  return false;
}

void Model::print(const std::string& prefix) const {
  if (!prefix.empty()) std::cout << prefix << '\n';
  std::cout << "  Name = " << name << '\n';
  std::cout << "  --- end attributes ---" << std::endl;
}
