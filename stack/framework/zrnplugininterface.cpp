/*
 * Defines the virtual destructor, through which a plug-in can be deleted by an interface pointer.
 */
#include "stack/framework/zrnplugininterface.h"

ZRNPluginInterface::~ZRNPluginInterface() = default;
