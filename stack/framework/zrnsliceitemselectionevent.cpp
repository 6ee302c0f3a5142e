/*
 * Hands the slice to the typed base; the summary is not read from the slice, so the sender sets
 * it.
 */
#include "stack/framework/zrnsliceitemselectionevent.h"

ZRNSliceItemSelectionEvent::ZRNSliceItemSelectionEvent(StackSlice& slice)
    : ZRNTypedEvent(slice) {}

ZRNSliceItemSelectionEvent::~ZRNSliceItemSelectionEvent() = default;
