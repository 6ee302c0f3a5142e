// The command line of vellora-leaves: "[FOLDER] [options]" or "--from STACK.sdf [options]"
// (usage() lists them). It starts the stand-in host with the Vellora plug-in on a folder of leaf
// photographs, or on sample leaves drawn into the output folder when no folder is named. With a
// display the host is interactive; without one (or on the offscreen platform), and always from
// a saved stack, the headless road runs (LeafRun).
// The result is the exit status: 0 when every photograph went through every module, 2 when
// the run completed without some photographs or junction rows, 1 when it could not complete
// or left every photograph out, wrong arguments included.
#pragma once

#include <QStringList>
#include <QTextStream>

class LeafRunCommand {
 public:
  // Whether a display can show windows; the offscreen and minimal platforms have none.
  static bool hasDisplay();
  // The arguments after the program's name. The application must exist, on the offscreen
  // platform when there is no display.
  static int run(const QStringList& arguments, QTextStream& out, QTextStream& err);
  static QString usage();
};
