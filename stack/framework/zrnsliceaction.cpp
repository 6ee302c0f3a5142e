/*
 * Defines the slice action destructor, which leaves the slice alone; a derived action that owns
 * its slice must delete it itself.
 */
#include "stack/framework/zrnsliceaction.h"

ZRNSliceAction::~ZRNSliceAction() = default;
