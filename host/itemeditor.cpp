/*
 * Edits a stack in two ways. Creating a model or an item and deleting an item take effect at once
 * and are announced by an event, without an undo step. Vertex changes and slice deletions become
 * action objects pushed on a history between openStep() and closeStep(). Vertex edits work on a
 * detached copy that changeVertices() hands to the action, so the item keeps its old vertices
 * until then.
 */
#include "host/itemeditor.h"

#include "stack/framework/zrnactionhistory.h"
#include "stack/framework/zrneventserver.h"
#include "stack/framework/zrnitemverticeschangeaction.h"
#include "stack/framework/zrnsliceinsertiondeletionaction.h"
#include "stack/framework/zrnstack.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"

namespace {

Vector<int> point(int x, int y) {
  Vector<int> p(2);
  p[0] = x;
  p[1] = y;
  return p;
}

// The item's vertices on a pool of their own.
Vertices<int> ownVertices(const ModelItem& item) {
  Vertices<int> vertices = item.getVertices();
  // Without this the copy could share storage with the item, and an edit would reach the item
  // outside the undo step.
  vertices.detach();
  return vertices;
}

}  // namespace

Model* ItemEditor::findModel(const std::string& name) const {
  const int index = stack.findModel(name);
  return index < 0 ? nullptr : stack.getModel(index);
}

StackSlice* ItemEditor::findSlice(const std::string& nameOrIndex) const {
  // Names win over indexes: "3" finds a slice of that name before the fourth slice of the stack.
  const int named = stack.findSlice(nameOrIndex);
  if (named >= 0) return stack.getSlice(named);
  const bool digits = !nameOrIndex.empty() &&
                      nameOrIndex.find_first_not_of("0123456789") == std::string::npos;
  // Nine digits are at most 999999999, which fits an int, so std::stoi() cannot throw.
  if (!digits || nameOrIndex.size() > 9) return nullptr;
  const int index = std::stoi(nameOrIndex);
  return index < stack.getNumSlices() ? stack.getSlice(index) : nullptr;
}

ModelItem* ItemEditor::lastItem(const Model& model, const StackSlice& slice) {
  // Counts down, so the first match is the model's last item; a slice without items gives null.
  for (int i = slice.getNumItems() - 1; i >= 0; --i)
    if (slice.getItem(i)->getModel() == &model) return const_cast<ModelItem*>(slice.getItem(i));
  return nullptr;
}

Model& ItemEditor::addModel(const std::string& name, MPrimitive geometry, const QColor& colour) {
  auto* model = new Model;
  model->setName(name);
  model->getProperties().setGeometry(geometry);
  Vector<int> rgb(3);
  rgb[0] = colour.red();
  rgb[1] = colour.green();
  rgb[2] = colour.blue();
  model->getItemProperties().setColor(rgb);
  // The model has its name, geometry and colour before it joins the stack, and the event follows,
  // so listeners meet a finished model.
  stack.addModel(model);
  ZRNModelCreateEvent event(*model);
  ZRNEventServer::notifyEvent(event);
  return *model;
}

ModelItem& ItemEditor::addItem(Model& model, StackSlice& slice, const Vertices<int>& vertices) {
  auto* item = new ModelItem;
  item->setModel(&model);
  item->setSlice(&slice);
  item->setVertices(vertices);
  // Model, slice and vertices are set before attach(), and the event comes after it.
  item->attach();
  ZRNModelItemCreateEvent event(*item);
  ZRNEventServer::notifyEvent(event);
  return *item;
}

ModelItem& ItemEditor::addPoint(Model& model, StackSlice& slice, int x, int y) {
  ModelItem* item = lastItem(model, slice);
  // The first point makes a new item, which is announced but leaves no undo step; later points go
  // through the slice's history.
  if (!item) {
    Vertices<int> one(2, 0, 0, 0);
    one.append(point(x, y));
    return addItem(model, slice, one);
  }
  Vertices<int> vertices = ownVertices(*item);
  vertices.append(point(x, y));
  changeVertices(*item, vertices);
  return *item;
}

void ItemEditor::movePoint(ModelItem& item, int index, int x, int y) {
  Vertices<int> vertices = ownVertices(item);
  vertices.vertex(index)[0] = x;
  vertices.vertex(index)[1] = y;
  changeVertices(item, vertices);
}

void ItemEditor::deletePoint(ModelItem& item, int index) {
  Vertices<int> vertices = ownVertices(item);
  vertices.remove(index);
  changeVertices(item, vertices);
}

void ItemEditor::deleteItem(ModelItem* item) {
  // The event refers to the item, so it has to be sent while the item still exists. The pointer
  // must not be null and is dangling afterwards.
  ZRNModelItemDeleteEvent event(*item);
  ZRNEventServer::notifyEvent(event);
  delete item;
}

void ItemEditor::deleteSlice(StackSlice& slice) {
  auto* action = new ZRNSliceInsertionDeletionAction(slice);
  action->setDeletionMode();
  // This is the stack's own history, not the slice's, since the slice itself leaves the stack.
  ZRNActionHistory& history = *stack.history();
  history.openStep();
  history.push(action, true);
  history.closeStep();
}

void ItemEditor::changeVertices(ModelItem& item, const Vertices<int>& vertices) {
  auto* action = new ZRNItemVerticesChangeAction(item);
  action->setVertices(vertices);
  // The item must be on a slice, whose history takes the step; HostWindow's undo for that slice
  // then finds it.
  ZRNActionHistory& history = *stack.sliceHistory(*item.getSlice());
  history.openStep();
  history.push(action, true);
  history.closeStep();
}
