/*
 * Loads one plug-in at a time, tells its windows from the host's by a snapshot, and deletes those
 * windows before unloading the library.
 */
#include "host/pluginhost.h"

#include <QApplication>
#include <QJsonObject>
#include <QWidget>

#include "stack/framework/zrnstack.h"
#include "stack/framework/zrnstackplugininterface.h"

PluginHost::~PluginHost() { unload(); }

QString PluginHost::load(const QString& file, ZRNStack& stack) {
  unload();
  loader.setFileName(file);
  // Metadata is readable without loading the library, so a foreign file is refused before its code
  // runs.
  const QString iid = loader.metaData().value("IID").toString();
  if (iid != QLatin1String(ZRNStackPluginInterface_metadataIid))
    return file + ": no stack plug-in (" + (iid.isEmpty() ? loader.errorString() : iid) + ")";
  QObject* instance = loader.instance();
  auto* candidate = qobject_cast<ZRNStackPluginInterface*>(instance);
  if (!candidate) {
    const QString error = instance ? "the plug-in object has no ZRNStackPluginInterface"
                                   : loader.errorString();
    loader.unload();
    return file + ": " + error;
  }
  // Taken before any call into the plug-in, so windows it makes from here on count as its own.
  for (QWidget* window : QApplication::topLevelWidgets()) hostWindows.insert(window);
  plugin = candidate;
  name = plugin->getPluginName();
  plugin->setStack(stack);
  plugin->setMediator(mediator);
  plugin->run();
  return QString();
}

QList<QWidget*> PluginHost::pluginWindows() const {
  QList<QWidget*> windows;
  if (!plugin) return windows;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (!hostWindows.contains(window)) windows << window;
  return windows;
}

void PluginHost::unload() {
  if (!plugin) return;
  // Must precede clearing the pointer, because pluginWindows() returns an empty list once plugin
  // is null.
  qDeleteAll(pluginWindows());
  plugin = nullptr;
  hostWindows.clear();
  loader.unload();
}
