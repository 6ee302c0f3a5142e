// The headless road of vellora-leaves on a folder of photographs: checks every input before
// anything runs (texts the files or the script cannot hold, the output folder, the lengths of
// the file names the run makes, the photographs, the junction file), starts the stand-in host
// with the plug-in on the photographs that can be read, chooses the background, runs the
// contour phase, puts each photograph's junctions in the order the modules take them, runs the
// landmark phase, draws the pictures when asked, and ends with LeafRunReport's summary. The
// scripts it ran stay in the output folder. Without a junction file it stops after the
// contours.
#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <memory>

#include "host/hostoptions.h"
#include "plugin/tool/backgroundsurvey.h"
#include "plugin/tool/junctionfile.h"
#include "plugin/tool/leafrunreport.h"
#include "plugin/tool/leafrunsettings.h"

class Host;
class QTextStream;

class LeafRun {
 public:
  struct Request {
    QString photographs;  // the folder, absolute
    QString output;       // absolute
    QString pixelSize;    // empty: the photographs' own calibration
    QString unit;
    bool pictures = false;
    LeafRunSettings settings;
  };

  LeafRun(Request request, QTextStream& out);
  ~LeafRun();

  // The exit status (see LeafRunReport); a refused input throws std::runtime_error with the
  // message before anything runs.
  int exec();

  // The host's options for the request's photographs and pixel size, with the plug-in;
  // std::runtime_error for a pixel size the host refuses.
  static HostOptions hostOptions(const Request& request);
  // Where JPEG and PNG photographs are converted to TIFF: in the output folder, so that the
  // photographs' folder is only read.
  static QString cacheFolder(const Request& request);

 private:
  void checkTexts() const;
  void checkOutputFolder() const;
  QStringList checkPhotographs();
  void startHost(const QStringList& photographs);
  void readJunctions();
  void chooseBackground();
  void checkStackSettings();
  // The contour phase, then the landmark phase when the junctions allow.
  void runPhases();
  QString writeScript(const QString& name, const QString& text) const;
  bool runPhase(const QString& script, const char* phase);
  std::map<QString, JunctionFile::Row> orderedJunctions();
  void recordLeftOut();
  void drawPictures();

  QString slicePhotograph(const QString& slice) const;


  Request request;
  QTextStream& out;
  std::unique_ptr<Host> host;
  std::unique_ptr<LeafRunReport> report;
  std::unique_ptr<JunctionFile> junctions;
  bool junctionFileRead = false;
  // The file name of each slice's photograph.
  std::map<QString, QString> photographOf;
  // Each photograph's background, by file name, when the run chooses the background.
  std::map<QString, BackgroundSurvey> surveys;
  QStringList slices;
  QStringList leftOutFiles;
};
