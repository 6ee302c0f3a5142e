/*
 * Defines the stack event family's virtual destructor out of line.
 */
#include "stack/framework/zrnstackevent.h"

ZRNStackEvent::~ZRNStackEvent() = default;
