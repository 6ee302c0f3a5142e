// What a headless run tells at its end: a line per photograph (its contour, sinuses, tips and
// ranked teeth as the stack holds them, or why it was left out, with each problem the blade
// check found on it), the inputs it refused, the run's advice (how to finish the leaves the
// blade check left out, what to try for leaves without sinuses), every file it wrote into the
// output folder, and its exit status: 0 when every photograph went through every module and no
// input was refused, 2 when the run completed without some of them, 1 when it could not
// complete or left every photograph out.
#pragma once

#include <QDateTime>
#include <QDir>
#include <QString>
#include <QStringList>
#include <map>

class QTextStream;
class Stack;

class LeafRunReport {
 public:
  // Files written from now on are listed.
  LeafRunReport();

  // The photographs' file names, in slice order, and their folder, whose files are inputs and
  // never listed as written.
  void setPhotographs(QStringList files, const QString& folder);

  // A photograph that goes no further, and why; the first reason given stays.
  void leaveOut(const QString& slice, const QString& why);
  // A photograph left out for the problems the blade check found on it, each once.
  void leaveOutAtCheck(const QString& slice, const QStringList& problems);
  const std::map<QString, QStringList>& atCheck() const { return checkProblems; }
  QStringList leftOutPhotographs() const;
  // Lines told after the photographs' and the inputs refused; the empty ones are dropped.
  void setAdvice(const QStringList& lines);
  // A file the run writes into the output folder after the summary, relative to it; the
  // names beginning with it are not listed (its temporary files).
  void willWrite(const QString& file) { later << file; }
  QDateTime startTime() const { return started; }
  // An input that the run refused (a junction row), named with its file and line.
  void refuse(const QString& problem) { refused << problem; }
  // The run stopped before its end.
  void stop(const QString& why) { stopped = why; }
  bool isStopped() const { return !stopped.isEmpty(); }
  const QString& stopReason() const { return stopped; }

  // The summary, with the photographs still in the stack measured by what it holds; measured
  // tells whether the measures ran on them.
  void write(const Stack& stack, bool measured, const QString& outputFolder,
             QTextStream& out) const;
  int status() const;
  // The files written in the folder since the report was made and those it will write,
  // relative to it, sorted; none of the photographs' folder, unless the folder lies inside it.
  QStringList written(const QString& folder) const;

 private:
  bool leftNothing() const;

  QStringList slices;
  QDir photographs;
  std::map<QString, QString> leftOut;
  std::map<QString, QStringList> checkProblems;
  QStringList advice;
  QStringList later;
  QStringList refused;
  QString stopped;
  QDateTime started;
};
