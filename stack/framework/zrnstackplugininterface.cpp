/*
 * Defines the stack plug-in interface's virtual destructor out of line.
 */
#include "stack/framework/zrnstackplugininterface.h"

ZRNStackPluginInterface::~ZRNStackPluginInterface() = default;
