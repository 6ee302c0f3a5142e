/*
 * Defines the virtual destructor out of line for the abstract base.
 */
#include "imaging/imageprocessing.h"

ImageProcessing::~ImageProcessing() = default;
