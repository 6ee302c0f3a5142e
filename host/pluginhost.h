// Loads one stack plug-in and runs it as the host does: the library's metadata must name the
// interface "zantor.plugins.ZRNStackPluginInterface"; its object is converted with qobject_cast,
// asked its name, given the stack and the mediator (in that order), then run. Unloading
// deletes the windows the plug-in left open (their code lives in the library), then the
// plug-in object, then unloads the library.
#pragma once

#include <QPluginLoader>
#include <QSet>
#include <QString>

#include "host/zrnrootmediator.h"

class QWidget;
class ZRNStack;
class ZRNStackPluginInterface;

class PluginHost {
 public:
  PluginHost() = default;
  PluginHost(const PluginHost&) = delete;
  PluginHost& operator=(const PluginHost&) = delete;
  ~PluginHost();

  // Loads and starts the plug-in on the stack; the top-level windows that exist now are the
  // host's. Returns the error text, empty on success (then nothing stays loaded).
  QString load(const QString& file, ZRNStack& stack);
  bool isLoaded() const { return plugin != nullptr; }
  const QString& getPluginName() const { return name; }
  ZRNStackPluginInterface* getPlugin() const { return plugin; }
  // The top-level windows made since the plug-in was loaded.
  QList<QWidget*> pluginWindows() const;
  void unload();

 private:
  QPluginLoader loader;
  ZRNStackPluginInterface* plugin = nullptr;
  ZRNRootMediator mediator;
  QString name;
  QSet<QWidget*> hostWindows;
};
