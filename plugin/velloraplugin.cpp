/*
 * Makes a new window on each run and tracks it by guarded pointers, which turn null when a window
 * is destroyed elsewhere, so deleting them all at the end is harmless.
 */
#include "plugin/velloraplugin.h"

#include <QApplication>

#include "plugin/helpbrowser.h"
#include "plugin/vellorawindow.h"

VelloraPlugin::~VelloraPlugin() {
  for (const QPointer<VelloraWindow>& made : windows) delete made.data();
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (qobject_cast<HelpBrowser*>(widget)) delete widget;
}

QString VelloraPlugin::getPluginName() { return QStringLiteral("Vellora 1.15"); }

void VelloraPlugin::setStack(ZRNStack& value) { stack = &value; }

void VelloraPlugin::setMediator(ZRNRootMediator& value) { mediator = &value; }

void VelloraPlugin::run() {
  Q_INIT_RESOURCE(vellora);
  // Drops the entries of windows already destroyed.
  windows.removeAll(nullptr);
  window = new VelloraWindow(nullptr);
  windows << window;
  window->setStack(*stack);
  window->setModal(false);
  window->show();
}
