// The stand-in host's script that runs Vellora on a folder of leaf photographs without a
// display: it creates the project in the output folder through the project form, runs the
// modules that are built in the window's order with their pages' default settings, puts the
// blade-petiole junctions of a junction file into the "Petiole" model after the contour
// extraction, saves the stack beside the project and prints where everything was written.
// A photograph without junctions is named; while a module that needs junctions is built, its
// slice is taken out of the stack so that those modules can run on the others.
#pragma once

#include <QString>
#include <QStringList>
#include <map>

class BatchScript {
 public:
  // The two junctions of one photograph, in image pixels (x the column, y the row).
  struct Junctions {
    int x1, y1, x2, y2;
  };

  // Reads a tab-separated junction file: per line a photograph's file name and x1, y1, x2,
  // y2; a first line that does not read so is a header. Coordinates are truncated to whole
  // pixels. Other lines that do not read so are described in problems and ignored. False when
  // the file cannot be read.
  static bool readJunctions(const QString& file, std::map<QString, Junctions>& junctions,
                            QStringList& problems);

  // The commands that run a row's module with its page's default settings; none while the
  // module is not built. A module that joins the window adds its commands here. Each answers
  // its module's closing message; the hierarchy ranks the teeth iteratively, and the
  // normalisation makes automatic bins of blades cut at their primary sinuses. The measures and
  // the normalisation run once the sinus extraction does.
  static QStringList moduleCommands(int row);

  // The script for the photographs (their paths, in slice order) with their junctions (by
  // file name), the project named name in the output folder. ValueError for a name that is not
  // a plain file name or a folder or name holding a line break.
  static QString write(const QStringList& photographs,
                       const std::map<QString, Junctions>& junctions, const QString& outputFolder,
                       const QString& name);

  // The word as the script reads it: in double quotes, with backslashes and quotes escaped.
  static QString quoted(const QString& word);
};
