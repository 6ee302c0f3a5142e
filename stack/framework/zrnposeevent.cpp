/*
 * Defines the pose event destructor, which does not delete the pose pointed to.
 */
#include "stack/framework/zrnposeevent.h"

ZRNPoseEvent::~ZRNPoseEvent() = default;
