/*
 * Defines the item action destructor, which leaves the item alone because the pointer to it is not
 * owned.
 */
#include "stack/framework/zrnitemaction.h"

ZRNItemAction::~ZRNItemAction() = default;
