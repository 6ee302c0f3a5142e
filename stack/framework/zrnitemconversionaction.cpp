/*
 * Moves the item between two models by one shared path: relink() changes the lists and the item's
 * model pointer, then announce() tells the clients. The announcement comes last, so handlers find
 * the item already in its new model.
 */
#include "stack/framework/zrnitemconversionaction.h"

#include "stack/framework/zrneventserver.h"
#include "stack/framework/zrnmodelitemconvertevent.h"
#include "stack/modelitem.h"

ZRNItemConversionAction::ZRNItemConversionAction(ModelItem& item)
    : ZRNItemAction(item),
      sourceModel(item.getModel()),
      sourceProperties(item.getProperties()) {}

ZRNItemConversionAction::~ZRNItemConversionAction() = default;

void ZRNItemConversionAction::apply() {
  ZRNItemAction::apply();
  if (!targetModel) return;
  relink(targetModel);
  announce(sourceModel, targetModel);
}

// The item's properties go back after the relink and before the event, so handlers see both
// restored.
void ZRNItemConversionAction::revert() {
  ZRNItemAction::revert();
  if (!targetModel) return;
  relink(sourceModel);
  getModelItem().setProperties(sourceProperties);
  announce(targetModel, sourceModel);
}

// The order matters: detaching works on the model the item still names, attaching on the one just
// set.
void ZRNItemConversionAction::relink(Model* model) {
  ModelItem& item = getModelItem();
  item.detachFromModel();
  item.setModel(model);
  item.attachToModel();
}

void ZRNItemConversionAction::announce(Model* from, Model* to) {
  ZRNModelItemConvertEvent event(getModelItem());
  // The setters take references, so a null model is skipped and stays null in the event.
  if (from) event.setSourceModel(*from);
  if (to) event.setDestinationModel(*to);
  ZRNEventServer::notifyEvent(event);
}
