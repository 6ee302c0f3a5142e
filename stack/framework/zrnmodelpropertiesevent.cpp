/*
 * Hands the model to the typed base; the old properties are not read from it here, so the sender
 * must set them.
 */
#include "stack/framework/zrnmodelpropertiesevent.h"

ZRNModelPropertiesEvent::ZRNModelPropertiesEvent() = default;

ZRNModelPropertiesEvent::ZRNModelPropertiesEvent(Model& model) : ZRNTypedEvent(model) {}

ZRNModelPropertiesEvent::~ZRNModelPropertiesEvent() = default;
