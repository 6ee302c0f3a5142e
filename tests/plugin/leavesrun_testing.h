// The vellora-leaves program run as a user runs it, for the tests of its runs.
#pragma once

#include <QStringList>
#include <string>

#include "tests/common/programrun.h"

// vellora-leaves with the arguments, four minutes at most; files may grow to fileSizeLimit
// bytes when it is not 0.
inline ProgramRun leaves(const QStringList& arguments, qint64 fileSizeLimit = 0) {
  ProgramRun::Settings settings;
  settings.timeout = 240000;
  settings.fileSizeLimit = fileSizeLimit;
  return runProgram(VELLORA_LEAVES_PROGRAM, arguments, settings);
}

// What the run printed, for a failure's message.
inline std::string shown(const ProgramRun& run) {
  return (run.out + "\n--- error:\n" + run.err).toStdString();
}
