/*
 * Checks the model pointer before handing it out as a reference, since an event can be built
 * without a model; hasModel() tells beforehand.
 */
#include "stack/framework/zrnmodelevent.h"

#include "core/programerror.h"
#include "core/throwerror.h"

ZRNModelEvent::~ZRNModelEvent() = default;

Model& ZRNModelEvent::getModel() {
  if (!model) throwError<ProgramError>("Model& ZRNModelEvent::getModel()", "Model is null");
  return *model;
}
