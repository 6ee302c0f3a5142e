// The object that the host creates from the plug-in library: it keeps the stack and the
// mediator the host hands it and, on each run, registers the embedded help pages and pictures
// and shows a new Vellora main window on the stack. Its windows and open help windows are
// deleted with it, before the host unloads the library that holds their code.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include "stack/framework/zrnstackplugininterface.h"

class VelloraWindow;

class VelloraPlugin : public QObject, public ZRNStackPluginInterface {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID ZRNStackPluginInterface_metadataIid)
  Q_INTERFACES(ZRNStackPluginInterface)

 public:
  VelloraPlugin() = default;
  ~VelloraPlugin() override;

  // "Vellora 1.15".
  QString getPluginName() override;
  void setStack(ZRNStack& value) override;
  // Kept, never read.
  void setMediator(ZRNRootMediator& value) override;

 public Q_SLOTS:
  // A new window on the stack, shown non-modal; the stack must have been set.
  void run() override;

 private:
  ZRNStack* stack = nullptr;
  ZRNRootMediator* mediator = nullptr;
  QPointer<VelloraWindow> window;
  QList<QPointer<VelloraWindow>> windows;
};
