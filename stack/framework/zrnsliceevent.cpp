/*
 * Defines the slice event destructor, which does not delete the slice pointed to.
 */
#include "stack/framework/zrnsliceevent.h"

ZRNSliceEvent::~ZRNSliceEvent() = default;
