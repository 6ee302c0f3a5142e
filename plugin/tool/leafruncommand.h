// The command line of vellora-leaves: "[FOLDER] [--output DIR] [--name NAME] [--samples N]".
// It starts the stand-in host with the Vellora plug-in on a folder of leaf photographs, or on
// sample leaves drawn into the output folder when no folder is named. With a display the host
// is interactive; without one (or on the offscreen platform) it runs the batch script of
// BatchScript with the junctions of the folder's "junctions.tsv". The result is the exit
// status: the host's, 1 when the run could not start, 2 for wrong arguments.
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
