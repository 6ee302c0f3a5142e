// Fixtures of the host tests: a folder of small photographs (made in the one application object
// of tests/common/qttesting.h), and a host run on it with a script, in this process or as the
// host program.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "host/hostoptions.h"
#include "tests/common/programrun.h"

// The test plug-in built beside the test program.
QString testPluginFile();

// A temporary folder holding photographs: "b_leaf.png" (grey, 2000 dots per metre),
// "a_leaf.jpg" (colour) and "c_leaf.tif" (8-bit grey), each 40 by 30.
class PhotoFolder {
 public:
  PhotoFolder();
  QString path() const { return folder.path(); }
  QString file(const QString& name) const { return folder.filePath(name); }
  // Writes text into a file of the folder; returns its path.
  QString write(const QString& name, const QString& text) const;
  // Options on the folder, with the test plug-in, the script given as text (none when empty).
  HostOptions options(const QString& script = QString(), bool plugin = true) const;

 private:
  QTemporaryDir folder;
};

// Starts the host program on the folder, offscreen, with the test plug-in, the script given as
// text and the further arguments, with those variables added to the environment.
void startHostProgram(QProcess& process, const PhotoFolder& photos, const QString& script,
                      const QStringList& arguments = QStringList(),
                      const QProcessEnvironment& environment = QProcessEnvironment());
// startHostProgram, then waits for its end (a minute at most).
ProgramRun runHostProgram(const PhotoFolder& photos, const QString& script,
                          const QStringList& arguments = QStringList(),
                          const QProcessEnvironment& environment = QProcessEnvironment());
