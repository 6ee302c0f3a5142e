/*
 * Hands the item to the typed base; the sender sets the two models afterwards, and destruction
 * touches neither.
 */
#include "stack/framework/zrnmodelitemconvertevent.h"

ZRNModelItemConvertEvent::ZRNModelItemConvertEvent() = default;

ZRNModelItemConvertEvent::ZRNModelItemConvertEvent(ModelItem& item) : ZRNTypedEvent(item) {}

ZRNModelItemConvertEvent::~ZRNModelItemConvertEvent() = default;
