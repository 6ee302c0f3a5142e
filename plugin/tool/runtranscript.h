// The console of a headless run. Between begin() and end() everything the process writes on
// its standard output and error (the host's commands and reports, the modules' trace) goes to
// a log file instead, which is whole or absent; the console then shows only the run's own lines
// (written to this device, which the log gets as well), a line per module as the host starts
// it, the slices the host leaves out and, on the standard error, every error the host reports.
#pragma once

#include <QIODevice>
#include <QString>
#include <QTimer>
#include <memory>
#include <sys/types.h>

class FileReplacement;

class RunTranscript : public QIODevice {
 public:
  RunTranscript();
  ~RunTranscript() override;

  // The error text, empty when the log is open and the process's output goes to it.
  QString begin(const QString& logFile);
  // Puts the process's output back on the console and commits the log; false when the log
  // could not be written whole.
  bool end();
  bool isLogging() const { return log != nullptr; }
  // An error line on the standard error, and in the log.
  void error(const QString& line);
  // A line in the log only.
  void note(const QString& line);
  // What the log holds so far.
  QString text();
  // Shows on the console what it shows of the process's output since the last call.
  void follow();

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override;

 private:
  void show(const QByteArray& line);
  void toLog(const QByteArray& text);

  int console = 1, errors = 2;
  int savedOut = -1, savedErr = -1;
  std::unique_ptr<FileReplacement> log;
  off_t followed = 0;
  QByteArray partial;
  int lastRow = -1;
  QTimer timer;
};
