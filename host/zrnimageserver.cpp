/*
 * Defines the defaulted constructor and destructor out of line, apart from the header's inline
 * setters.
 */
#include "host/zrnimageserver.h"

ZRNImageServer::ZRNImageServer() = default;

ZRNImageServer::~ZRNImageServer() = default;
