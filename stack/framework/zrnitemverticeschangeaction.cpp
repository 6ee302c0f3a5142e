/*
 * Exchanges the item's vertices with the stored set, so one swap() serves both directions. With A
 * in the item and B stored, apply() leaves B in the item and A stored, and revert() turns that
 * round; two calls of apply() in a row would therefore bring A back.
 */
#include "stack/framework/zrnitemverticeschangeaction.h"

#include "stack/framework/zrneventserver.h"
#include "stack/framework/zrnmodelitemevent.h"
#include "stack/modelitem.h"

ZRNItemVerticesChangeAction::ZRNItemVerticesChangeAction(ModelItem& item)
    : ZRNItemAction(item) {}

ZRNItemVerticesChangeAction::~ZRNItemVerticesChangeAction() = default;

void ZRNItemVerticesChangeAction::setVertices(const Vertices<int>& set) {
  vertices = set;
  vertices.detach();
}

void ZRNItemVerticesChangeAction::apply() {
  ZRNItemAction::apply();
  swap();
}

void ZRNItemVerticesChangeAction::revert() {
  ZRNItemAction::revert();
  swap();
}

void ZRNItemVerticesChangeAction::swap() {
  ModelItem& item = getModelItem();
  Vertices<int> previous = item.getVertices();
  item.setVertices(vertices);
  item.getSelection().set(true);
  // The kept set gets a pool of its own, as in setVertices(), so later edits of the item's
  // vertices do not reach it.
  previous.detach();
  vertices = previous;
  ZRNModelItemVertexEvent event(item);
  ZRNEventServer::notifyEvent(event);
}
