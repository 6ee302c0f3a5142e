// The headless road of vellora-leaves on a folder of photographs: checks every input before
// anything runs (texts the files or the script cannot hold, the output folder, the lengths of
// the file names the run makes, the photographs, the junction file), starts the stand-in host
// with the plug-in on the photographs that can be read, chooses the background, removes what
// the previous run wrote into the output folder, runs the contour phase, puts each
// photograph's junctions in the order the modules take them, runs the landmark phase up to
// the tips, leaves out the slices that fail the blade check, runs the finishing phase on the
// others, draws the pictures when asked, and ends with LeafRunReport's summary. The scripts it
// ran and its transcript stay in the output folder. Without a junction file it stops after
// the contours. From a stack an earlier run saved (Request::from) it starts where that stack
// ended: after the contours or after the tips.
#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <map>
#include <memory>

#include "host/hostoptions.h"
#include "plugin/tool/backgroundsurvey.h"
#include "plugin/tool/junctionfile.h"
#include "plugin/tool/leafrunreport.h"
#include "plugin/tool/leafrunsettings.h"
#include "plugin/tool/runtranscript.h"

class Host;
class StackSlice;

class LeafRun {
 public:
  struct Request {
    QString photographs;  // the folder, absolute
    QString output;       // absolute
    QString pixelSize;    // empty: the photographs' own calibration
    QString unit;
    bool pictures = false;
    LeafRunSettings settings;
    QString from;       // a saved stack to finish, absolute; empty for photographs
    QString junctions;  // the junction file; empty: the photographs' own
    // The page options as given, for the command that finishes the left-out leaves.
    QStringList pageArguments;
  };

  static constexpr const char* logName = "vellora-leaves.log";

  // The console is flushed; the run then writes the process's output itself.
  LeafRun(Request request, QTextStream& console);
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
  int run();
  void checkTexts() const;
  void checkOutputFolder() const;
  QStringList checkPhotographs();
  void startHost(const QStringList& photographs);
  void readJunctions();
  QString junctionFile() const;
  // A run from a saved stack: its slices, photographs and name, read before the host starts.
  void readSavedStack();
  void refuseSavingOverFrom() const;
  void startFromStack();
  void removePreviousFiles() const;
  void chooseBackground();
  void checkStackSettings();
  // The first phase, then the landmark phase when the junctions allow, then the finishing one.
  void runPhases();
  QString writeScript(const QString& name, const QString& text) const;
  bool runPhase(const QString& script, const char* phase);
  // The junction rows of the stack's slices; a slice with neither a row nor junctions of its
  // own is left out.
  std::map<QString, JunctionFile::Row> orderedJunctions();
  // The contour phase, or the project phase from a saved stack.
  bool runFirstPhase();
  QString missingJunctions() const;
  // The blade check and the finishing phase.
  void runFinish();
  // The slices of the host's stack that fail the blade check, left out with their problems.
  QStringList checkBlades();
  QStringList sliceNames() const;
  void recordLeftOut();
  void drawPictures();
  void drawLeftOut();
  void savePicture(const StackSlice& slice, const QString& file);
  // The normalisation's word that no mean shape was made, as a refused input.
  void noteMissingMeans();
  void writeSummary();
  QStringList finishingAdvice() const;
  QString noSinusAdvice();

  QString slicePhotograph(const QString& slice) const;
  QString stackFile(const char* suffix) const;

  Request request;
  RunTranscript transcript;
  QTextStream out;
  std::unique_ptr<Host> host;
  std::unique_ptr<LeafRunReport> report;
  std::unique_ptr<JunctionFile> junctions;
  bool junctionFileRead = false;
  // A phase ended in failure: the files of the run then go, and the earlier ones stay.
  bool phaseFailed = false;
  // The file name of each slice's photograph.
  std::map<QString, QString> photographOf;
  // Each photograph's background, by file name, when the run chooses the background.
  std::map<QString, BackgroundSurvey> surveys;
  QStringList slices;
  QStringList leftOutFiles;
  // The saved stack holds tips: the run goes on from the hierarchy.
  bool fromTips = false;
  // The "Petiole" items of each slice of the saved stack.
  std::map<QString, int> heldJunctions;
  // The folders of the saved stack's images, which the run only reads.
  QStringList imageFolders;
  QStringList drawnLeftOut;
};
