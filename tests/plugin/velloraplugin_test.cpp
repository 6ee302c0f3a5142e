// The plug-in as the host sees it: its library's metadata, its object and the windows it runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonObject>
#include <QPluginLoader>
#include <QPointer>

#include "host/eventrecorder.h"
#include "host/host.h"
#include "host/pluginhost.h"
#include "plugin/helpbrowser.h"
#include "plugin/vellorawindow.h"
#include "stack/framework/zrneventserver.h"
#include "stack/framework/zrnstack.h"
#include "stack/framework/zrnstackevent.h"
#include "stack/framework/zrnstackplugininterface.h"
#include "tests/plugin/plugin_testing.h"

namespace {

// Top-level widgets include hidden ones, so a closed window that still exists is found too.
QList<VelloraWindow*> velloraWindows() {
  QList<VelloraWindow*> found;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<VelloraWindow*>(widget)) found << window;
  return found;
}

}  // namespace

TEST(VelloraPlugin, TheLibraryNamesTheStackPluginInterfaceAndItsClass) {
  // Metadata is read from the library file without loading it; the code is loaded only by
  // instance() below.
  QPluginLoader loader(pluginFile());
  const QJsonObject metaData = loader.metaData();
  EXPECT_EQ(metaData.value("IID").toString(), "zantor.plugins.ZRNStackPluginInterface");
  EXPECT_EQ(metaData.value("className").toString(), "VelloraPlugin");
  EXPECT_TRUE(metaData.value("MetaData").toObject().isEmpty());
  QObject* instance = loader.instance();
  ASSERT_NE(instance, nullptr) << loader.errorString().toStdString();
  auto* plugin = qobject_cast<ZRNStackPluginInterface*>(instance);
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(plugin->getPluginName(), "Vellora 1.15");
  // The plug-in object is deleted by the unload, so plugin must not be used after this line.
  EXPECT_TRUE(loader.unload());
}

TEST(VelloraPlugin, EachRunShowsANewWindowAndUnloadingDeletesThemAll) {
  ZRNStack stack;
  stack.setName("oaks");
  QPluginLoader loader(pluginFile());
  auto* plugin = qobject_cast<ZRNStackPluginInterface*>(loader.instance());
  ASSERT_NE(plugin, nullptr);
  plugin->setStack(stack);
  plugin->run();
  plugin->run();
  QList<VelloraWindow*> windows = velloraWindows();
  ASSERT_EQ(windows.size(), 2);
  // QPointer turns null when its object is deleted, which lets the checks after the unload ask
  // about windows that may be gone. Raw pointers would dangle there.
  QPointer<VelloraWindow> first = windows[0], second = windows[1];
  EXPECT_TRUE(first->isVisible());
  EXPECT_TRUE(second->isVisible());
  EXPECT_FALSE(first->isModal());
  EXPECT_EQ(first->windowTitle(), "Vellora : oaks ");
  // Closing only hides this window. It stays in memory until the plug-in is unloaded, and the
  // checks below expect it to go together with the visible one.
  first->close();
  QPointer<HelpBrowser> help = HelpBrowser::showPage("qrc:/html/index.html#newProject");
  // Counted while both windows exist and after the help page is opened, so the difference of 2
  // after unloading comes from the windows alone.
  const int clients = ZRNEventServer::getNumClients();
  EXPECT_TRUE(loader.unload());
  EXPECT_TRUE(first.isNull()) << "a closed window is deleted with the plug-in too";
  EXPECT_TRUE(second.isNull());
  EXPECT_TRUE(help.isNull());
  EXPECT_EQ(ZRNEventServer::getNumClients(), clients - 2) << "no window stays registered";
}

TEST(VelloraPlugin, TheHostLoadsItOnAStackOfPhotographsAndUnloadsItCleanly) {
  const QString folder = testFolder();
  writePhotographs(folder, 2);
  HostOptions options;
  options.folder = folder;
  options.plugin = pluginFile();
  Host host(options);
  ASSERT_EQ(host.start(), "");
  EXPECT_EQ(host.getPlugins().getPluginName(), "Vellora 1.15");
  const QList<QWidget*> windows = host.getPlugins().pluginWindows();
  ASSERT_EQ(windows.size(), 1);
  auto* window = qobject_cast<VelloraWindow*>(windows.front());
  ASSERT_NE(window, nullptr);
  // The title is the stack's name, a space and its file name. This stack has no file name, so the
  // title ends in the space.
  EXPECT_EQ(window->windowTitle(),
            "Vellora : " + QString::fromStdString(host.getStack().getName()) + " ");
  saveGrab(*window, "vellorawindow_loaded");
  host.close();
}
