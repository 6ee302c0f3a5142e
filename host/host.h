// The stand-in host: the observable stack built from a folder of photographs or read from a
// stack description file (whose name it keeps, so that saving writes back to it), the
// recording event client (registered first, as the real host's views are), the main window,
// and the plug-in loaded on the stack. Closing announces the stack's close event, deletes the
// plug-in's windows, unloads the plug-in and destroys the stack, in that order.
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "host/hostoptions.h"
#include "host/scriptrunner.h"

class EventRecorder;
class HostWindow;
class ItemEditor;
class PluginHost;
class ZRNStack;

class Host {
 public:
  // Builds the stack and the window: options.folder names a stack description file when it is a
  // regular file, else a folder of photographs. Errors of the photographs and refusals of the
  // description pass on; a pixel size with a description is a UsageError.
  explicit Host(const HostOptions& options);
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  ~Host();

  // Shows the window, announces the open stack and loads the plug-in when one is named;
  // returns the error text, empty on success. Without a display, or with a script to run,
  // the settings are isolated first (ScriptRunner::isolateSettings), and their folder is
  // removed also when SIGTERM or SIGINT ends the process.
  QString start();
  // start(), then the event loop or the script; the program's status.
  int exec();
  // Runs the script on the started host in an event loop of its own and returns its status
  // (2 when it cannot be read); may be called again with another script on the same stack.
  // Standing answers belong to one script.
  int runScript(const QString& file);
  // Why the last script run stopped ("line N: ..."); empty when it ran to its end.
  const QString& getScriptFailure() const { return scriptFailure; }
  // The slices that leave-out rules took out, over every script run.
  const std::vector<ScriptRunner::LeftOutSlice>& leftOut() const { return leftOutSlices; }
  // The close sequence; the stack is gone afterwards. Called by the destructor.
  void close();

  ZRNStack& getStack() { return *stack; }
  EventRecorder& getRecorder() { return *recorder; }
  ItemEditor& getEditor() { return *editor; }
  HostWindow& getWindow() { return *window; }
  PluginHost& getPlugins() { return *plugins; }
  const HostOptions& getOptions() const { return options; }

 private:
  void openStack();

  HostOptions options;
  std::unique_ptr<EventRecorder> recorder;
  std::unique_ptr<ZRNStack> stack;
  std::unique_ptr<ItemEditor> editor;
  std::unique_ptr<HostWindow> window;
  std::unique_ptr<PluginHost> plugins;
  std::vector<ScriptRunner::LeftOutSlice> leftOutSlices;
  QString scriptFailure;
};
