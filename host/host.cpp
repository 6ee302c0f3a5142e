#include "host/host.h"

#include <QApplication>
#include <QFileInfo>
#include <iostream>

#include "core/throwerror.h"
#include "core/usageerror.h"
#include "host/eventrecorder.h"
#include "host/hostwindow.h"
#include "host/itemeditor.h"
#include "host/photostackbuilder.h"
#include "host/pluginhost.h"
#include "host/scriptrunner.h"
#include "host/stackdescriptionreader.h"
#include "stack/framework/zrneventserver.h"
#include "stack/framework/zrnstack.h"

Host::Host(const HostOptions& options)
    : options(options),
      recorder(std::make_unique<EventRecorder>(options.eventLog)),
      stack(std::make_unique<ZRNStack>()),
      editor(std::make_unique<ItemEditor>(*stack)),
      plugins(std::make_unique<PluginHost>()) {
  openStack();
  window = std::make_unique<HostWindow>(*stack, *editor);
}

Host::~Host() { close(); }

void Host::openStack() {
  if (!QFileInfo(options.folder).isFile()) {
    PhotoStackBuilder builder(options.folder, options.cacheFolder);
    if (options.calibration) builder.setPixelCalibration(*options.calibration);
    builder.setPhotographs(options.photographs);
    std::vector<PhotoStackBuilder::LeftOutPhotograph> leftOut;
    builder.build(*stack, &leftOut);
    for (const PhotoStackBuilder::LeftOutPhotograph& photograph : leftOut)
      std::cout << "host: left out photograph " << photograph.reason.toStdString() << std::endl;
    return;
  }
  if (options.calibration)
    throwError<UsageError>("void Host::openStack()",
                           "A pixel size is given for photographs only: a stack description "
                           "file keeps its own calibration");
  const std::string filename = options.folder.toStdString();
  StackDescriptionReader().read(filename, *stack);
  stack->setFilename(filename);
}

QString Host::start() {
  const QString platform = QGuiApplication::platformName();
  if (!options.script.isEmpty() || platform == "offscreen" || platform == "minimal")
    ScriptRunner::isolateSettings();
  window->show();
  ZRNStackOpenEvent opened(*stack);
  ZRNEventServer::notifyEvent(opened);
  return options.plugin.isEmpty() ? QString() : plugins->load(options.plugin, *stack);
}

int Host::exec() {
  const QString error = start();
  if (!error.isEmpty()) {
    std::cerr << "host: error: " << error.toStdString() << std::endl;
    return 2;
  }
  return options.script.isEmpty() ? QApplication::exec() : runScript(options.script);
}

int Host::runScript(const QString& file) {
  ScriptRunner::isolateSettings();
  ScriptRunner runner(*this);
  scriptFailure = runner.load(file);
  if (!scriptFailure.isEmpty()) {
    std::cerr << "host: error: " << scriptFailure.toStdString() << std::endl;
    return 2;
  }
  const int status = runner.run(options.timeout);
  scriptFailure = runner.getFailure();
  leftOutSlices.insert(leftOutSlices.end(), runner.leftOut().begin(), runner.leftOut().end());
  return status;
}

void Host::close() {
  if (!stack) return;
  ZRNStackCloseEvent closing(*stack);
  ZRNEventServer::notifyEvent(closing);
  plugins->unload();
  window.reset();
  editor.reset();
  stack.reset();
}
