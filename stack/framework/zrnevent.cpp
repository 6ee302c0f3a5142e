/*
 * Holds the out-of-line virtual destructor of the event base class.
 */
#include "stack/framework/zrnevent.h"

ZRNEvent::~ZRNEvent() = default;
