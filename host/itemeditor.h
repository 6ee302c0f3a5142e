// The host's edits of a stack's models and items, as a user makes them by hand (the petiole
// junctions, say): each is announced with the framework's events, and vertex changes and slice
// deletions go through the undo histories (the slice's, respectively the stack's).
#pragma once

#include <QColor>
#include <string>

#include "geometry/vertices.h"
#include "stack/mprimitive.h"

class Model;
class ModelItem;
class StackSlice;
class ZRNStack;

class ItemEditor {
 public:
  explicit ItemEditor(ZRNStack& stack) : stack(stack) {}

  // The first model of that name, or null.
  Model* findModel(const std::string& name) const;
  // A slice by name, else by index given in decimal; null when neither matches.
  StackSlice* findSlice(const std::string& nameOrIndex) const;
  // The model's last item in the slice's item order, or null.
  static ModelItem* lastItem(const Model& model, const StackSlice& slice);

  // Adds a model with default properties, that geometry and item colour; a model creation
  // event announces it.
  Model& addModel(const std::string& name, MPrimitive geometry, const QColor& colour);
  // A new item of the model on the slice with these vertices; an item creation event
  // announces it.
  ModelItem& addItem(Model& model, StackSlice& slice, const Vertices<int>& vertices);
  // Appends the point to the model's last item on the slice, or makes an item of it.
  ModelItem& addPoint(Model& model, StackSlice& slice, int x, int y);
  // Positions must be valid.
  void movePoint(ModelItem& item, int index, int x, int y);
  void deletePoint(ModelItem& item, int index);
  // Announces the deletion, then deletes the item.
  void deleteItem(ModelItem* item);
  // Takes the slice out of the stack through an undoable step of the stack's history.
  void deleteSlice(StackSlice& slice);

 private:
  // One undoable step of the item's slice history installing the vertices.
  void changeVertices(ModelItem& item, const Vertices<int>& vertices);

  ZRNStack& stack;
};
