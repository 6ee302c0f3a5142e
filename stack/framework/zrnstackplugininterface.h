// The interface of a plug-in that works on the host's open stack. The host finds the plug-in
// library by the metadata identifier, converts its object to this interface with qobject_cast
// (the interface identifier below, or the class name), asks its name, hands it the stack and
// the mediator, then calls run(). The plug-in may keep both references; the host keeps them
// alive while the plug-in is loaded.
#pragma once

#include <QtPlugin>

#include "stack/framework/zrnplugininterface.h"

class ZRNRootMediator;
class ZRNStack;

// The IID of the plug-in metadata (Q_PLUGIN_METADATA), which the host checks before loading.
#define ZRNStackPluginInterface_metadataIid "zantor.plugins.ZRNStackPluginInterface"
// The identifier of the interface for qobject_cast, shared by the host and its plug-ins.
#define ZRNStackPluginInterface_iid "org.zantor.zantor.ZRNStackPluginInterface/1.0"

class ZRNStackPluginInterface : public ZRNPluginInterface {
 public:
  ~ZRNStackPluginInterface() override;

  virtual void setStack(ZRNStack& stack) = 0;
  virtual void setMediator(ZRNRootMediator& mediator) = 0;
};

Q_DECLARE_INTERFACE(ZRNStackPluginInterface, ZRNStackPluginInterface_iid)
