// The host loads the test plug-in, hands it the stack, hears its events and unloads it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <QFileInfo>
#include <algorithm>

#include "host/eventrecorder.h"
#include "host/host.h"
#include "host/pluginhost.h"
#include "stack/framework/zrneventserver.h"
#include "stack/framework/zrnstack.h"
#include "stack/stackslice.h"
#include "tests/host/host_testing.h"

TEST(PluginHost, RunsThePluginOnTheStackAndHearsItsEvents) {
  PhotoFolder photos;
  // Taken before the host exists, so that the count at the end shows whether everything that
  // listened to the stack events has gone again.
  const int clientsBefore = ZRNEventServer::getNumClients();
  {
    // The inner block ends the host's life before the last checks, which look at what remains
    // after its destructor.
    Host host(photos.options());
    // start gives an error text, and an empty one means success.
    ASSERT_EQ(host.start(), "");
    PluginHost& plugins = host.getPlugins();
    ASSERT_TRUE(plugins.isLoaded());
    EXPECT_EQ(plugins.getPluginName(), "Host test plug-in");
    ASSERT_EQ(plugins.pluginWindows().size(), 1);
    QWidget* window = plugins.pluginWindows().front();
    // The test plug-in writes the calls it receives into this label, so the text shows their
    // order: the stack and the mediator are set before run.
    EXPECT_EQ(window->findChild<QLabel*>("callLabel")->text(), "name,setStack,setMediator,run");
    EXPECT_TRUE(window->isVisible());

    // The click is called by its name through the meta-object, so the test needs no knowledge of
    // the button's class. The events it causes are expected in the recorder right after it.
    window->findChild<QWidget*>("markButton")->metaObject()->invokeMethod(
        window->findChild<QWidget*>("markButton"), "click");
    const EventRecorder& recorder = host.getRecorder();
    EXPECT_EQ(recorder.lines().front(), "stackOpenEvent stack=" +
                                            QString::fromStdString(host.getStack().getName()));
    EXPECT_EQ(recorder.count("modelCreateEvent"), 1);
    EXPECT_TRUE(recorder.lines().contains("modelItemCreateEvent item=Mark@a_leaf"));
    EXPECT_TRUE(host.getStack().isModified());
    EXPECT_EQ(host.getStack().getLastSegmentedSlice(), "a_leaf");

    // Closing unloads the plug-in while the host object itself lives on, so the references to its
    // plug-ins and its recorder can still be used below.
    host.close();
    EXPECT_FALSE(plugins.isLoaded());
    // The closing of the stack is still recorded, and nothing is recorded after it.
    EXPECT_EQ(recorder.lines().back(), "stackCloseEvent stack=" + QFileInfo(photos.path()).fileName());
  }
  EXPECT_EQ(ZRNEventServer::getNumClients(), clientsBefore);
  EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() ||
              std::none_of(QApplication::topLevelWidgets().begin(),
                           QApplication::topLevelWidgets().end(),
                           [](QWidget* w) { return w->objectName() == "testPluginWindow"; }));
}

TEST(PluginHost, RefusesALibraryThatIsNoStackPlugin) {
  PhotoFolder photos;
  HostOptions options = photos.options();
  // An existing, readable file that is no shared library, so the refusal comes from the loading
  // and not from a missing file.
  options.plugin = photos.file("c_leaf.tif");
  Host host(options);
  // The failure comes back as a text and not as an exception, and the host can still be asked for
  // its state.
  const QString error = host.start();
  EXPECT_TRUE(error.contains("no stack plug-in")) << error.toStdString();
  EXPECT_FALSE(host.getPlugins().isLoaded());
}
