/*
 * Defines the item event destructor, which does not delete the item pointed to.
 */
#include "stack/framework/zrnmodelitemevent.h"

ZRNModelItemEvent::~ZRNModelItemEvent() = default;
