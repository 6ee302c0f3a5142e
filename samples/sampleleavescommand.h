// The command line of vellora-sample-leaves: "<folder> [options]" to a SampleLeafSet written
// into the folder. Messages go to the given streams; the result is the exit status: 0 done,
// 1 the set could not be written, 2 wrong arguments.
#pragma once

#include <QStringList>
#include <QTextStream>

class SampleLeavesCommand {
 public:
  // The arguments after the program's name.
  static int run(const QStringList& arguments, QTextStream& out, QTextStream& err);
  static QString usage();
};
