/*
 * Points descriptors 1 and 2 at a log file and reads that file back to decide what the console
 * still shows. After begin, a timer calls follow, which cuts the new bytes of the log into lines
 * for show; end restores the descriptors and commits the log. The run's own lines go through
 * toLog, which moves the reading position past them so that follow does not show them again.
 */
#include "plugin/tool/runtranscript.h"

#include <QRegularExpression>
#include <cstdio>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

#include "core/filereplacement.h"
#include "plugin/vellorawindow.h"

namespace {

// A write may take fewer bytes than asked, so the loop goes on from where it stopped; an error
// drops the rest without a report.
void writeAll(int descriptor, const char* data, qint64 size) {
  while (size > 0) {
    const ssize_t n = ::write(descriptor, data, std::size_t(size));
    if (n <= 0) return;
    data += n;
    size -= n;
  }
}

// Text waiting in the C++ or C buffers would land on the wrong side of a descriptor switch, or be
// missed when the log is measured.
void flushStreams() {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(stdout);
  std::fflush(stderr);
}

}  // namespace

RunTranscript::RunTranscript() {
  open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  // Every pass of the host's event loop, between two commands of its script: a module's line
  // is on the console before the module runs.
  timer.setInterval(0);
  connect(&timer, &QTimer::timeout, this, &RunTranscript::follow);
}

RunTranscript::~RunTranscript() { end(); }

QString RunTranscript::begin(const QString& logFile) {
  log = std::make_unique<FileReplacement>(logFile.toStdString());
  if (!log->isOpen()) {
    const QString why = QString::fromStdString(log->getError());
    log.reset();
    return "cannot write the log " + logFile + ": " + why;
  }
  flushStreams();
  savedOut = ::dup(1);
  savedErr = ::dup(2);
  console = savedOut;
  errors = savedErr;
  ::dup2(log->getDescriptor(), 1);
  ::dup2(log->getDescriptor(), 2);
  followed = 0;
  timer.start();
  return QString();
}

bool RunTranscript::end() {
  if (!log) return true;
  // The last output is shown while console and errors still name the saved descriptors, which are
  // closed below.
  follow();
  timer.stop();
  flushStreams();
  ::dup2(savedOut, 1);
  ::dup2(savedErr, 2);
  ::close(savedOut);
  ::close(savedErr);
  console = 1;
  errors = 2;
  const bool whole = log->commit();
  log.reset();
  return whole;
}

void RunTranscript::follow() {
  if (!log) return;
  flushStreams();
  struct stat status;
  if (::fstat(log->getDescriptor(), &status) != 0 || status.st_size <= followed) return;
  QByteArray text(int(status.st_size - followed), '\0');
  const ssize_t n = ::pread(log->getDescriptor(), text.data(), std::size_t(text.size()), followed);
  if (n <= 0) return;
  followed += n;
  // A read can end inside a line, so the tail waits here for its line break: of "ab\ncd", "ab" is
  // shown and "cd" stays.
  partial += text.left(int(n));
  for (int end = partial.indexOf('\n'); end >= 0; end = partial.indexOf('\n')) {
    show(partial.left(end));
    partial.remove(0, end + 1);
  }
}

QString RunTranscript::text() {
  follow();
  QByteArray bytes(int(followed), '\0');
  if (!log || ::pread(log->getDescriptor(), bytes.data(), std::size_t(bytes.size()), 0) != followed)
    return QString();
  return QString::fromUtf8(bytes);
}

void RunTranscript::show(const QByteArray& line) {
  static const QRegularExpression module("^> module (\\d+)$");
  const QString text = QString::fromUtf8(line);
  const QRegularExpressionMatch m = module.match(text);
  if (m.hasMatch()) {
    const int row = m.captured(1).toInt();
    // The host may name the same module twice running; it is announced once, and the project row
    // not at all.
    if (row != lastRow && row > VelloraWindow::ProjectRow) {
      const QByteArray progress =
          "vellora-leaves: " + VelloraWindow::caption(row).trimmed().toUtf8() + "\n";
      writeAll(console, progress.constData(), progress.size());
    }
    lastRow = row;
  } else if (text.startsWith("host: error")) {
    writeAll(errors, (line + '\n').constData(), line.size() + 1);
  } else if (text.startsWith("host: left out ")) {
    writeAll(console, (line + '\n').constData(), line.size() + 1);
  }
}

void RunTranscript::toLog(const QByteArray& text) {
  if (!log) return;
  // Process output still pending is shown first, since the position then jumps to the end of the
  // log.
  follow();
  writeAll(log->getDescriptor(), text.constData(), text.size());
  struct stat status;
  if (::fstat(log->getDescriptor(), &status) == 0) followed = status.st_size;
}

qint64 RunTranscript::writeData(const char* data, qint64 size) {
  toLog(QByteArray::fromRawData(data, int(size)));
  writeAll(console, data, size);
  return size;
}

void RunTranscript::error(const QString& line) {
  const QByteArray text = line.toUtf8() + '\n';
  toLog(text);
  writeAll(errors, text.constData(), text.size());
}

void RunTranscript::note(const QString& line) { toLog(line.toUtf8() + '\n'); }
