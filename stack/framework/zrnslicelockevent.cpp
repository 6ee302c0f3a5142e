/*
 * Builds and destroys the event that reports a slice's lock change.
 */
#include "stack/framework/zrnslicelockevent.h"

ZRNSliceLockEvent::ZRNSliceLockEvent(StackSlice& slice) : ZRNTypedEvent(slice) {}

ZRNSliceLockEvent::~ZRNSliceLockEvent() = default;
