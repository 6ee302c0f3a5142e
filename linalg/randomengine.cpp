/*
 * Gives engines the virtual destructor needed for deletion through a base pointer.
 */
#include "linalg/randomengine.h"

RandomEngine::~RandomEngine() = default;
