// A program run by a test as a user runs it, on the offscreen platform: its exit status and what
// it printed, read as UTF-8. The status is -1 when the program did not start, crashed or did not
// end in time; a program still running then is killed.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct ProgramRun {
  struct Settings {
    QString folder;                   // the working folder; this process's when empty
    QProcessEnvironment environment;  // variables set on top of this process's
    bool mergedChannels = false;      // the standard error then comes in out
    qint64 fileSizeLimit = 0;         // bytes a file may grow to (SIGXFSZ ignored); none when 0
    int timeout = 120000;             // milliseconds
  };

  int status = -1;
  QString out, err;
  bool finished = false;
  QString failure;  // why it did not finish
};

// Starts the program with the settings (but the time-out), for a test that reads it as it runs.
inline void startProgram(QProcess& process, const QString& program, const QStringList& arguments,
                         const ProgramRun::Settings& settings = {}) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert(settings.environment);
  process.setProcessEnvironment(environment);
  process.setWorkingDirectory(settings.folder);
  if (settings.mergedChannels) process.setProcessChannelMode(QProcess::MergedChannels);
  if (settings.fileSizeLimit > 0) {
    const QString limited =
        QString("trap '' XFSZ; exec prlimit --fsize=%1 \"$0\" \"$@\"").arg(settings.fileSizeLimit);
    process.start("/bin/sh", QStringList{"-c", limited, program} + arguments);
  } else {
    process.start(program, arguments);
  }
}

// Runs the program with the settings and waits for its end.
inline ProgramRun runProgram(const QString& program, const QStringList& arguments,
                             const ProgramRun::Settings& settings = {}) {
  QProcess process;
  startProgram(process, program, arguments, settings);
  ProgramRun run;
  run.finished = process.waitForFinished(settings.timeout);
  if (!run.finished) {
    run.failure = process.errorString();
    process.kill();
    process.waitForFinished();
  }
  if (run.finished && process.exitStatus() == QProcess::NormalExit) run.status = process.exitCode();
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  run.err = QString::fromUtf8(process.readAllStandardError());
  return run;
}
