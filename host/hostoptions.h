// The command line of the stand-in host:
//   vellora-host [--plugin FILE] [--script FILE] [--event-log FILE] [--cache DIR]
//                [--pixel-size W[,H]] [--unit SYMBOL] [--timeout SECONDS] FOLDER|STACK.sdf
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "imaging/pixelcalibration.h"

class HostOptions {
 public:
  // Reads the arguments (the program name first); false with the error text when they are
  // wrong, true with an empty error for --help (the help text then in error's place is put in
  // helpText).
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
  // Seconds a script may run; 0 for no limit.
  int timeout = 600;
  bool helpAsked = false;
  QString helpText;
};
