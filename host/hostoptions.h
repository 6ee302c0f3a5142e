// The command line of the stand-in host:
//   vellora-host [--plugin FILE] [--script FILE] [--event-log FILE] [--cache DIR]
//                [--pixel-size W[,H]] [--unit SYMBOL] [--timeout SECONDS] FOLDER or STACK.sdf
// Every option takes its value as "--name VALUE" or "--name=VALUE". The host's options are
// taken out of argv before QApplication sees it, since Qt acts on some of their names
// ("--plugin"); Qt's own options (-platform, -style ...) keep working. The arguments are read
// before any application object exists, so that help and errors need no display.
#pragma once

#include <QString>
#include <QStringList>
#include <climits>
#include <optional>

#include "imaging/pixelcalibration.h"

class HostOptions {
 public:
  // Removes the host's options with their values from argv (and -h, --help), and "--" with
  // all that follows it, and returns them; what stays (the program name, Qt's options, the
  // positional argument) is for QApplication.
  static QStringList takeOwnArguments(int& argc, char** argv);
  // The arguments without the options of Qt's application objects and their values, for
  // parse() before QApplication takes them out.
  static QStringList withoutQtOptions(int argc, char** argv);

  // Reads the arguments (the program name first); false with the error text when they are
  // wrong, true with an empty error for --help (the help text then in helpText). Needs no
  // application object. A relative plug-in file is taken from the current directory when it
  // names a file there.
  bool parse(const QStringList& arguments, QString& error);

  QString folder;
  // When not empty, the stack is made of exactly these photographs of the folder, in this
  // order, as PhotoStackBuilder::photographs() returned them, instead of the folder's.
  QStringList photographs;
  QString plugin;
  QString script;
  QString eventLog;
  QString cacheFolder;
  std::optional<PixelCalibration> calibration;
  // Seconds a script may run; 0 for no limit. The most a timer holds in milliseconds.
  static constexpr int maxTimeout = INT_MAX / 1000;
  int timeout = 600;
  bool helpAsked = false;
  QString helpText;
};
