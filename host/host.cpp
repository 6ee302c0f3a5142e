#include "host/host.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <cstring>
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

namespace {

char settingsFolder[4096];

// Removes the entry of the folder parent and, when it is a folder, all it holds first, with
// calls that a signal handler may make; whether it is gone.
bool removeTree(int parent, const char* name) {
  if (unlinkat(parent, name, 0) == 0) return true;
  const int folder = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return false;
  char entries[4096];
  // Again from the start while a pass removes something: removing moves the entries.
  for (bool removed = true; removed; lseek(folder, 0, SEEK_SET)) {
    removed = false;
    for (ssize_t n; (n = getdents64(folder, entries, sizeof entries)) > 0;)
      for (ssize_t at = 0; at < n;) {
        const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
        at += entry->d_reclen;
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
          removed = removeTree(folder, entry->d_name) || removed;
      }
  }
  close(folder);
  return unlinkat(parent, name, AT_REMOVEDIR) == 0;
}

// The settings folder goes, then the signal ends the process as it would have.
void removeSettingsAndEnd(int signal) {
  removeTree(AT_FDCWD, settingsFolder);
  raise(signal);
}

// A process ended by SIGTERM or SIGINT (as timeout and Ctrl-C end it) removes the folder too;
// a signal that the process ignores stays ignored.
void removeOnSignals(const QString& folder) {
  const QByteArray path = QFile::encodeName(folder);
  if (std::size_t(path.size()) >= sizeof settingsFolder) return;
  std::memcpy(settingsFolder, path.constData(), std::size_t(path.size()) + 1);
  struct sigaction action = {};
  action.sa_handler = removeSettingsAndEnd;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGTERM, SIGINT}) {
    struct sigaction before = {};
    sigaction(signal, &action, &before);
    if (before.sa_handler == SIG_IGN) sigaction(signal, &before, nullptr);
  }
}

}  // namespace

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
    removeOnSignals(ScriptRunner::isolateSettings());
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
  removeOnSignals(ScriptRunner::isolateSettings());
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
