/*
 * Carries out one run: it validates the request, starts a host on the photographs or on a saved
 * stack, writes and runs the phase scripts, then reports what was made and what was left out. exec
 * wraps run, which fixes the order: checks of the request come before the output folder is
 * created, and checks that need the stack come after the host has started. The photographOf map
 * leads from slice names back to photograph files, and the report gathers refusals and left-out
 * photographs. An unusable request throws, whereas a failed phase is recorded and still ends in a
 * summary.
 */
#include "plugin/tool/leafrun.h"

#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTextStream>
#include <algorithm>
#include <climits>
#include <mutex>
#include <vector>
#include <stdexcept>

#include "core/errortext.h"
#include "core/exception.h"
#include "core/filetransaction.h"
#include "host/host.h"
#include "host/itemeditor.h"
#include "host/photostackbuilder.h"
#include "host/picturefile.h"
#include "host/slicepainter.h"
#include "host/stackdescriptionreader.h"
#include "imaging/image.h"
#include "imaging/imagesourcefile.h"
#include "plugin/projectfile.h"
#include "plugin/tool/backgroundsurvey.h"
#include "plugin/tool/bladeproblems.h"
#include "plugin/tool/batchscript.h"
#include "plugin/tool/junctionorder.h"
#include "plugin/tool/runtextcheck.h"
#include "plugin/tool/writtenfiles.h"
#include "plugin/vellorawindow.h"
#include "samples/sampleleafset.h"
#include "stack/framework/zrnstack.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stack.h"
#include "stack/stackslice.h"

namespace {

using Check = RunTextCheck;

// Ends the run by exception; exec notes the message in the transcript and passes it on to its
// caller.
[[noreturn]] void refuse(const QString& message) {
  throw std::runtime_error(message.toStdString());
}

// places combines the RunTextCheck flags of the formats the text will be written into. An empty
// answer from refusal means the text can be used.
void refuseText(const QString& what, const QString& text, int places) {
  const QString problem = Check::refusal(text, places);
  if (!problem.isEmpty()) refuse(QString("%1 %2 holds %3").arg(what, text, problem));
}

const char* const contourScript = "vellora-leaves-contours.script";
// The longest of the names the run gives its files whatever the input.
const char* const landmarkScript = "vellora-leaves-landmarks.script";

// The longest names the run makes of a name, after it.
const char* const projectSuffix = "_contours.sdf";
// Must agree with the name BatchScript::landmarksFile makes; this copy serves only the length
// check.
const char* const landmarksSuffix = "_landmarks.sdf";
const char* const tableSuffix = "_TeethMeasures.txt";
// A safe replacement writes a file through ".tmp<pid>_<n>" beside it: a pid below 2^22, n below
// 100.
const char* const longestTemporary = ".tmp4194304_99";

// A file the run makes in the output folder, and the input it is named after.
struct MadeFile {
  QString what;  // "the project name"
  QString input;
  QString file;  // relative to the output folder
};

// The normalisation's longest name, after the photographs' folder: its method, the number of
// means and an image's number, which may run to the lines of a bins or target lengths file.
QString meanShapeSuffix(const LeafRunSettings& s) {
  // An upper bound is enough here. A bins file with 1200 line ends gives 1201 and the suffix
  // "_norm_sa_sinus_peaks_ud_1201_1201.tif"; the added one covers a last line without a line end.
  // A file that cannot be opened leaves the 500.
  int most = 500;
  for (const char* option : {"bin-file", "target-lengths"}) {
    QFile file(s.value(option));
    if (!s.value(option).isEmpty() && file.open(QIODevice::ReadOnly))
      most = std::max(most, int(file.readAll().count('\n')) + 1);
  }
  return QString("_norm_sa_sinus_peaks_ud_%1_%1.tif").arg(most);
}

std::vector<MadeFile> madeFiles(const LeafRun::Request& request) {
  const LeafRunSettings& s = request.settings;
  const QString name = s.value("name");
  const QString prefix = s.value("prefix").isEmpty() ? name : s.value("prefix");
  const QString folder = QFileInfo(request.photographs).fileName();
  const QString means = folder + meanShapeSuffix(s);
  // Pairs each input with the longest name made of it, so that shorter names with the same stem
  // need no check and a refusal can say which input to shorten.
  std::vector<MadeFile> files{{"the project name", name, name + landmarksSuffix},
                              {"the prefix", prefix, prefix + tableSuffix},
                              {"the photographs' folder name", folder, means},
                              {"the output folder", request.output, landmarkScript}};
  if (request.pictures)
    files.push_back({"the photographs' folder name", folder, "pictures/mean-shapes/" + means + ".png"});
  const QString cache = QFileInfo(LeafRun::cacheFolder(request)).fileName() + '/';
  for (const QFileInfo& photograph : PhotoStackBuilder(request.photographs).candidates()) {
    const QString copy = PhotoStackBuilder::copyName(photograph);
    // An empty copy name means that the photograph gets no copy in the cache.
    if (!copy.isEmpty()) files.push_back({"the photograph", photograph.fileName(), cache + copy});
    // The left-out folder stands for both places a photograph's picture can go, its path being
    // longer than that of pictures/ alone.
    if (request.pictures)
      files.push_back({"the photograph", photograph.fileName(),
                       "pictures/left-out/" + photograph.fileName() + ".png"});
  }
  return files;
}

// Every name and path the run makes fits, with its temporary.
void refuseLongNames(const LeafRun::Request& request) {
  // Lengths are counted in UTF-8 bytes, as the file system counts them, so an accented letter
  // takes two. The temporary ending adds 14, which leaves 241 bytes for a name where NAME_MAX is
  // 255.
  const int temporary = int(qstrlen(longestTemporary));
  for (const MadeFile& made : madeFiles(request)) {
    const QString name = QFileInfo(made.file).fileName();
    const int bytes = name.toUtf8().size() + temporary;
    if (bytes > NAME_MAX)
      refuse(QString("%1 %2 is too long: the run writes %3 and, while it writes it, "
                     "%4.tmp<pid>_<n>, up to %5 bytes, and a file name holds at most %6")
                 .arg(made.what, made.input, made.file, name)
                 .arg(bytes)
                 .arg(NAME_MAX));
    const int pathBytes = (request.output + '/' + made.file).toUtf8().size() + temporary;
    // PATH_MAX includes the terminating null byte, hence ">=" here and PATH_MAX - 1 in the
    // message.
    if (pathBytes >= PATH_MAX)
      refuse(QString("the output folder %1 is too long: the run writes %2 in it and, while it "
                     "writes it, %2.tmp<pid>_<n>, a path of up to %3 bytes, and a path holds at "
                     "most %4")
                 .arg(request.output, made.file)
                 .arg(pathBytes)
                 .arg(PATH_MAX - 1));
  }
}

const char* const finishScript = "vellora-leaves-finish.script";
const char* const projectScript = "vellora-leaves-project.script";

// The file name of the photograph the saved slice was made of; the folder of its image joins
// the folders.
QString photographFile(const StackSlice& slice, QStringList& folders) {
  const QString name = QString::fromStdString(slice.getName());
  const auto* source = dynamic_cast<const ImageSourceFile*>(&slice.getImageSource());
  // A slice whose image does not come from a file has only its own name to go by.
  if (!source) return name;
  const QFileInfo image(QString::fromStdString(source->getFilename()));
  // Each folder is listed once, in the order met; readSavedStack takes the first as the
  // photographs' folder.
  if (!folders.contains(image.absolutePath())) folders << image.absolutePath();
  // A JPEG or PNG photograph's copy in the cache of the run that saved the stack.
  const QRegularExpressionMatch cached =
      QRegularExpression("^" + QRegularExpression::escape(name) + "_([a-z]+)\\.tif$")
          .match(image.fileName());
  // For a slice "oak" whose image is ".vellora-cache/oak_jpg.tif" this gives "oak.jpg", the name
  // that junction rows use. An image outside the cache folder keeps its own file name.
  if (image.dir().dirName() == ".vellora-cache" && cached.hasMatch())
    return name + '.' + cached.captured(1);
  return image.fileName();
}

int channelNumber(const QString& channel) {
  // Gives intensity 0 and the colours 1 to 3, so a value above 0 means a colour channel; an
  // unknown name gives -1.
  return QStringList{"intensity", "red", "green", "blue"}.indexOf(channel);
}

}  // namespace

LeafRun::LeafRun(Request request, QTextStream& console)
    : request(std::move(request)), out(&transcript) {
  // What the run prints goes through out into the transcript, so the text still buffered in
  // console is sent first to stay ahead of it.
  console.flush();
}

// Defined here because deleting what the unique pointers hold needs the complete types, which this
// file includes.
LeafRun::~LeafRun() = default;

int LeafRun::exec() {
  // The error that ends the run is told on the standard error by the caller, and in the log.
  try {
    return run();
  } catch (const Exception& error) {
    transcript.note("vellora-leaves: " + QString::fromStdString(errorText(error)));
    // A bare throw hands the caller the original exception with its type.
    throw;
  } catch (const std::exception& error) {
    transcript.note(QString("vellora-leaves: ") + error.what());
    throw;
  }
}

int LeafRun::run() {
  report = std::make_unique<LeafRunReport>();
  // Comes first because the saved stack supplies the photographs' folder and a default project
  // name, which the checks below read.
  if (!request.from.isEmpty()) readSavedStack();
  checkTexts();
  // Comes before checkPhotographs, which already hands the builder a cache folder inside the
  // output folder.
  checkOutputFolder();
  QStringList photographs;
  if (request.from.isEmpty()) photographs = checkPhotographs();
  // mkpath also succeeds when the folder exists, so running again into the same folder is allowed.
  if (!QDir().mkpath(request.output)) refuse("cannot create the output folder " + request.output);
  // begin returns the reason it failed, or an empty string once the transcript is open.
  const QString logged = transcript.begin(request.output + '/' + logName);
  if (!logged.isEmpty()) refuse(logged);
  report->willWrite(logName);
  if (request.from.isEmpty()) {
    startHost(photographs);
    readJunctions();
  } else {
    startFromStack();
  }
  // Waits for the host, since the limits depend on the number of slices and their colour content.
  checkStackSettings();
  // Must run before the settings are listed and the scripts written, so that both carry the chosen
  // background. A run from a saved stack has no surveys to choose from.
  if (request.from.isEmpty()) chooseBackground();
  out << "vellora-leaves: the settings of the pages, as options:\n"
      << request.settings.describe().join('\n') << "\n";
  out.flush();
  {
    // The files of a run whose phase fails go again, and the earlier ones stay.
    FileTransaction outputs;
    // Stands inside the transaction so that a failed phase also brings back the files removed
    // here.
    removePreviousFiles();
    runPhases();
    recordLeftOut();
    if (request.pictures) drawPictures();
    noteMissingMeans();
    // phaseFailed is set by runPhase alone. A run that stops for want of junctions therefore still
    // commits and keeps its contour stack, which the stop message points to.
    if (!phaseFailed) outputs.commit();
  }
  // Runs after the transaction's scope has ended, so the files it lists are the ones that stayed.
  writeSummary();
  return report->status();
}

QString LeafRun::stackFile(const char* suffix) const {
  return request.output + '/' + request.settings.value("name") + suffix;
}

void LeafRun::runPhases() {
  // Each phase works on the stack that the phase before left in the same host, so a failure ends
  // the chain.
  if (!runFirstPhase()) return;
  // A stack that already holds its tips has been through the landmark phase and goes straight to
  // the blade check.
  if (fromTips) return runFinish();
  // Has to follow the first phase: the order of the two points is decided on the extracted
  // contours.
  const std::map<QString, JunctionFile::Row> rows = orderedJunctions();
  // Junctions held by the saved stack are enough without any row. With neither, the run stops
  // through the report and does not throw, so the summary is still written.
  if (rows.empty() && heldJunctions.empty()) return report->stop(missingJunctions());
  if (runPhase(writeScript(landmarkScript, BatchScript::landmarkPhase(
                                               request.settings, sliceNames(), rows, request.output,
                                               stackFile(".sdf"), heldJunctions)),
               "landmark"))
    runFinish();
}

bool LeafRun::runFirstPhase() {
  // The project phase stands in for the contour phase here, because the saved stack brings its
  // contours along.
  if (!request.from.isEmpty())
    return runPhase(writeScript(projectScript, BatchScript::projectPhase(
                                                   request.settings, sliceNames(), request.output)),
                    "project");
  return runPhase(writeScript(contourScript,
                              BatchScript::contourPhase(request.settings, sliceNames(),
                                                        request.output, stackFile(projectSuffix))),
                  "contour");
}

QString LeafRun::missingJunctions() const {
  if (!request.from.isEmpty() && request.junctions.isEmpty())
    return "the stack " + request.from +
           " holds no blade-petiole junctions: --junctions FILE gives them (a row per "
           "photograph: image, x1, y1, x2, y2)";
  return QString(
             "%1: the blade-petiole junctions are missing (%2, a row per photograph: image, "
             "x1, y1, x2, y2); the contours are saved in %3")
      .arg(junctionFileRead ? "no usable junction row" : "no junction file", junctionFile(),
           request.from.isEmpty() ? stackFile(projectSuffix) : request.from);
}

void LeafRun::runFinish() {
  const QStringList failing = checkBlades();
  // If every slice fails the check there is nothing to finish. Returning without a failed phase
  // keeps the landmark stack, which finishingAdvice tells the user to correct.
  if (failing.size() == host->getStack().getNumSlices()) return;
  runPhase(
      writeScript(finishScript, BatchScript::finishPhase(request.settings, sliceNames(), failing,
                                                         request.output, stackFile(".sdf"))),
      "finishing");
}

// Asked of the host anew for each script, because a phase may have taken slices out of the stack
// since the last one.
QStringList LeafRun::sliceNames() const {
  QStringList names;
  const ZRNStack& stack = host->getStack();
  for (int i = 0; i < stack.getNumSlices(); ++i)
    names << QString::fromStdString(stack.getSlice(i)->getName());
  return names;
}

QStringList LeafRun::checkBlades() {
  QStringList failing;
  ZRNStack& stack = host->getStack();
  for (int i = 0; i < stack.getNumSlices(); ++i) {
    const QStringList problems = BladeProblems::describe(stack, i);
    if (problems.isEmpty()) continue;
    const QString name = QString::fromStdString(stack.getSlice(i)->getName());
    failing << name;
    report->leaveOutAtCheck(slicePhotograph(name), problems);
    if (request.pictures) {
      // Drawn now, while the slice is still in the host's stack: the finishing script takes the
      // failing slices out. drawnLeftOut then keeps drawLeftOut from drawing the photograph again.
      savePicture(*stack.getSlice(i), "left-out/" + slicePhotograph(name) + ".png");
      drawnLeftOut << slicePhotograph(name);
    }
  }
  if (!failing.isEmpty()) {
    QStringList photographs;
    for (const QString& name : failing) photographs << slicePhotograph(name);
    out << "vellora-leaves: left out at the blade check (see the summary): "
        << photographs.join(", ") << "\n";
  }
  out.flush();
  return failing;
}

void LeafRun::checkTexts() const {
  const LeafRunSettings& s = request.settings;
  // Each text is tested only against the formats it ends up in, and before the output folder is
  // created, so an unusable character ends the run before any phase has started.
  const int everywhere = Check::StackDescription | Check::ProjectFile | Check::HostScript;
  refuseText("the output folder", request.output, everywhere);
  refuseText("the photographs' folder", request.photographs, Check::StackDescription);
  const QString name = s.value("name");
  // An empty prefix falls back to the project name, as in madeFiles; the two must stay alike for
  // the length check to cover the real names.
  const QString prefix = s.value("prefix").isEmpty() ? name : s.value("prefix");
  if (!ProjectFile::isPlainName(name) || !ProjectFile::isPlainName(prefix))
    refuse(
        QString("the project name %1 and the prefix %2 may not be empty nor hold \"/\" or \"..\"")
            .arg(name, prefix));
  refuseText("the project name", name, Check::ProjectFile | Check::HostScript);
  for (const char* option : {"species", "genotype", "age", "leaf-group", "growth-conditions"})
    refuseText(QString("--%1").arg(option), s.value(option),
               Check::ProjectFile | Check::HostScript);
  for (const char* option : {"prefix", "bin-file", "target-lengths"})
    refuseText(QString("--%1").arg(option), s.value(option), Check::HostScript);
  const QString folder = QFileInfo(request.photographs).fileName();
  if (!ProjectFile::isPlainName(folder))
    refuse(QString("the photographs' folder name %1 may not hold \"..\": the normalisation names "
                   "the mean shapes after it")
               .arg(folder));
  // Comes last, once the names it measures are known to be plain.
  refuseLongNames(request);
}

void LeafRun::checkOutputFolder() const {
  const QString photographs = QFileInfo(request.photographs).canonicalFilePath();
  const QFileInfo output(request.output);
  if (output.exists() && !output.isDir())
    refuse("the output folder " + request.output + " is a file");
  // canonicalFilePath resolves links, so the same folder is recognised under another path. It is
  // empty for a path that does not exist, hence the test for existence first.
  if (output.exists() && output.canonicalFilePath() == photographs)
    refuse("the output folder " + request.output +
           " is the photographs' folder: the images the run writes there would be taken for "
           "photographs by the next run; choose another --output");
}

QStringList LeafRun::checkPhotographs() {
  std::vector<PhotoStackBuilder::LeftOutPhotograph> leftOut;
  PhotoStackBuilder::Visitor survey;
  std::mutex filing;
  // Surveys are taken only for an automatic background, and chooseBackground counts on finding one
  // for every slice in that case. Otherwise survey stays an empty function.
  if (request.settings.value("background") == "auto") {
    const int channel = channelNumber(request.settings.value("channel"));
    survey = [&, channel](const QString& photograph, const Image& image) {
      const BackgroundSurvey measured(image, channel);
      // The lock covers only the shared map. The measurement above it stays outside, so that
      // photographs visited on several threads can be measured side by side.
      const std::lock_guard<std::mutex> lock(filing);
      surveys.insert_or_assign(QFileInfo(photograph).fileName(), measured);
    };
  }
  const QStringList photographs =
      PhotoStackBuilder(request.photographs, cacheFolder(request)).photographs(&leftOut, survey);
  QStringList files;
  for (const QString& path : photographs) {
    const QFileInfo file(path);
    refuseText("the photograph", file.fileName(),
               Check::StackDescription | Check::ProjectFile | Check::HostScript);
    files << file.fileName();
    // completeBaseName cuts only the last extension: "leaf.01.jpg" is filed under "leaf.01". These
    // keys must equal the slice names in the host's stack, by which the later steps look
    // photographs up.
    photographOf[file.completeBaseName()] = file.fileName();
    slices << file.completeBaseName();
  }
  for (const PhotoStackBuilder::LeftOutPhotograph& photograph : leftOut)
    leftOutFiles << QFileInfo(photograph.file).fileName();
  // Left-out photographs belong to the report's list too, so that each file of the folder is
  // accounted for.
  files << leftOutFiles;
  files.sort(Qt::CaseInsensitive);
  report->setPhotographs(files, request.photographs);
  for (const PhotoStackBuilder::LeftOutPhotograph& photograph : leftOut)
    report->leaveOut(QFileInfo(photograph.file).fileName(), photograph.reason);
  // Checked after the left-out photographs are known, so that the first one's reason can go into
  // the message.
  if (photographs.isEmpty())
    refuse("no photograph can be read in " + request.photographs +
           (leftOut.empty() ? QString(" (TIFF, JPEG or PNG files)")
                            : QString(": ") + leftOut.front().reason));
  return photographs;
}

HostOptions LeafRun::hostOptions(const Request& request) {
  // The options go through the host's own command-line parser, so a pixel size and unit meet the
  // same rules as in vellora-host. The first entry takes the place of the program name.
  QStringList arguments{"vellora-host", request.photographs};
  if (!request.pixelSize.isEmpty())
    arguments << "--pixel-size" << request.pixelSize << "--unit" << request.unit;
  HostOptions options;
  QString error;
  if (!options.parse(arguments, error)) refuse(error);
  // Set after parsing, so these values hold whatever the parser left in the fields.
  options.plugin = VELLORA_PLUGIN_FILE;
  options.cacheFolder = cacheFolder(request);
  options.timeout = 0;
  return options;
}

void LeafRun::startHost(const QStringList& photographs) {
  HostOptions options = hostOptions(request);
  options.photographs = photographs;
  // Flushed so that the run's earlier text reaches the transcript before anything the host writes.
  out.flush();
  host = std::make_unique<Host>(options);
  const QString error = host->start();
  if (!error.isEmpty()) refuse(error);
}

void LeafRun::readJunctions() {
  std::map<QString, QSize> sizes;
  const ZRNStack& stack = host->getStack();
  for (int i = 0; i < stack.getNumSlices(); ++i) {
    const StackSlice& slice = *stack.getSlice(i);
    // Rows are checked against the sizes of the slices in the stack, under the photograph's file
    // name, which is what a row gives.
    sizes[photographOf[QString::fromStdString(slice.getName())]] =
        QSize(int(slice.width()), int(slice.height()));
  }
  // An empty size marks a photograph that is left out, so that its rows are not refused as naming
  // an unknown photograph.
  for (const QString& file : leftOutFiles) sizes[file] = QSize();
  junctions = std::make_unique<JunctionFile>(sizes);
  // A file that cannot be read does not end the run here: the flag is kept, and runPhases decides
  // later whether the run can go on without rows.
  junctionFileRead = junctions->read(junctionFile());
  for (const QString& problem : junctions->getProblems()) report->refuse(problem);
}

void LeafRun::checkStackSettings() {
  const LeafRunSettings& s = request.settings;
  const int n = host->getStack().getNumSlices();
  if (s.isGiven("neighbor-rank")) {
    // Integer division: 12 slices allow a rank of 4, and 5 allow 1. For four slices or fewer the
    // limit is 1, which also keeps it from becoming 0.
    const int most = n > 4 ? n / 3 : 1;
    if (s.value("neighbor-rank").toInt() > most)
      refuse(QString("--neighbor-rank %1: the page takes at most a third of the slices, %2 for %3")
                 .arg(s.value("neighbor-rank"))
                 .arg(most)
                 .arg(n));
  }
  // Only red, green and blue have a number above 0; intensity works with any content.
  if (channelNumber(s.value("channel")) > 0 && host->getStack().colorContent() != FullColorContent)
    refuse("--channel " + s.value("channel") +
           ": the photographs are not all in colour, and the page then reads their grey levels "
           "(--channel intensity)");
  // Only a notice: the run goes on and measures in pixels.
  if (request.pixelSize.isEmpty() &&
      host->getStack().getDefaultPixelCalibration().isPixelWidthUnset())
    out << "vellora-leaves: the photographs carry no physical pixel size: lengths and areas are "
           "in pixels; --pixel-size W[,H] --unit SYMBOL sets one\n";
}

void LeafRun::chooseBackground() {
  LeafRunSettings& s = request.settings;
  if (s.value("background") != "auto") return;
  std::map<BackgroundSurvey::Verdict, QStringList> verdicts;
  double border = 0, middle = 0;
  const ZRNStack& stack = host->getStack();
  for (int i = 0; i < stack.getNumSlices(); ++i) {
    const QString name = QString::fromStdString(stack.getSlice(i)->getName());
    // at throws if a slice has no survey, so the names must match those filed by checkPhotographs.
    const BackgroundSurvey& survey = surveys.at(photographOf[name]);
    verdicts[survey.verdict()] << name;
    border += survey.borderMean();
    middle += survey.middleMean();
  }
  // Accepts exactly one verdict, and not an undecided one. An empty stack gives no verdict at all
  // and is refused too, so n below is at least 1.
  if (verdicts.size() != 1 || verdicts.count(BackgroundSurvey::Undecided)) {
    QStringList groups;
    for (const auto& [verdict, names] : verdicts)
      groups << BackgroundSurvey::name(verdict) + ": " + names.join(", ");
    refuse("--background auto: the photographs do not share one background (" + groups.join("; ") +
           "); the page takes one for the whole stack: run them apart or choose --background "
           "light or dark");
  }
  const BackgroundSurvey::Verdict verdict = verdicts.begin()->first;
  // Stored in the settings, from which the printed options and the scripts are made.
  s.setDefault("background", BackgroundSurvey::name(verdict));
  const int n = stack.getNumSlices();
  out << QString(
             "vellora-leaves: background %1, chosen from the photographs: their borders are "
             "%2 than their middles (grey levels %3 against %4 on average)\n")
             .arg(BackgroundSurvey::name(verdict),
                  verdict == BackgroundSurvey::Light ? "lighter" : "darker")
             .arg(border / n, 0, 'f', 0)
             .arg(middle / n, 0, 'f', 0);
}

QString LeafRun::writeScript(const QString& name, const QString& text) const {
  const QString file = request.output + '/' + name;
  QFile script(file);
  // The flush is part of the test: a full disk may show only when the buffered text is written
  // out.
  if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text) ||
      script.write(text.toUtf8()) < 0 || !script.flush())
    refuse("cannot write the script " + file + ": " + script.errorString());
  return file;
}

bool LeafRun::runPhase(const QString& script, const char* phase) {
  out.flush();
  const int status = host->runScript(script);
  // Once set it stays set, because it decides whether the files of the whole run are kept.
  phaseFailed = phaseFailed || status != 0;
  if (status != 0)
    report->stop(QString("the %1 phase (%2) ended with status %3: %4")
                     .arg(phase, script)
                     .arg(status)
                     .arg(host->getScriptFailure()));
  return status == 0;
}

std::map<QString, JunctionFile::Row> LeafRun::orderedJunctions() {
  std::map<QString, JunctionFile::Row> rows;
  // With neither rows nor held junctions no photograph is reported one by one; runPhases stops
  // with a single message for all.
  if (!junctionFileRead && heldJunctions.empty()) return rows;
  const ZRNStack& stack = host->getStack();
  const Model* contour = host->getEditor().findModel("Contour");
  QStringList reordered;
  for (int i = 0; i < stack.getNumSlices(); ++i) {
    const StackSlice& slice = *stack.getSlice(i);
    const QString name = QString::fromStdString(slice.getName());
    // The empty iterator only gives both branches one type. It is not compared, because the test
    // below looks at junctionFileRead first.
    const auto row = junctionFileRead ? junctions->getRows().find(photographOf[name])
                                      : std::map<QString, JunctionFile::Row>::const_iterator();
    if (!junctionFileRead || row == junctions->getRows().end()) {
      // Without a row of its own, a slice keeps the junctions the saved stack holds for it. A row
      // takes precedence, since this is reached only when there is none.
      if (heldJunctions.count(name)) continue;
      if (junctionFileRead || request.from.isEmpty())
        report->leaveOut(photographOf[name], junctions->whyNoRow(photographOf[name]));
      else
        report->leaveOut(photographOf[name],
                         "no junctions in the stack, and no --junctions FILE gives them");
      continue;
    }
    // Without a contour item the order cannot be judged, and the row stays as the file gives it.
    const ModelItem* item = contour ? ItemEditor::lastItem(*contour, slice) : nullptr;
    const bool reverse = item && JunctionOrder::isReversed(*item, row->second);
    // The result is keyed by slice name, as the script needs it, while the junction file is keyed
    // by photograph file name.
    rows[name] = reverse ? JunctionOrder::reversed(row->second) : row->second;
    if (reverse) reordered << photographOf[name];
  }
  if (!reordered.isEmpty())
    out << "vellora-leaves: the junction points of " << reordered.size()
        << (reordered.size() == 1 ? " photograph" : " photographs") << " (" << reordered.join(", ")
        << ") put in the order the modules take them (first junction, blade, second junction "
           "along the contour)\n";
  return rows;
}

void LeafRun::recordLeftOut() {
  for (const ScriptRunner::LeftOutSlice& left : host->leftOut()) {
    const QStringList words = left.command.split(' ');
    // Unless a case below recognises the message, the place is the quoted script command that
    // raised it.
    QString reason = left.reason, at = "\"" + left.command + "\"";
    const QString stopMark = " stopped on slice " + left.slice + ": ";
    if (words.size() == 2 && words[0] == "module") {
      // The command "module N" carries the row of the module, from which the window's caption is
      // taken.
      at = VelloraWindow::caption(words[1].toInt()).trimmed();
    } else if (reason.contains(" => presence")) {
      at = VelloraWindow::caption(VelloraWindow::ExtractTipsRow).trimmed();
    } else if (reason.startsWith(left.slice + ": ")) {
      // A line of the hierarchy's integrity check.
      at = VelloraWindow::caption(VelloraWindow::HierarchyRow);
      // Cuts the slice name and its colon, as the report files the reason under the photograph
      // anyway.
      reason = reason.mid(left.slice.size() + 2).trimmed();
    } else if (const int stop = reason.indexOf(stopMark); stop > 0) {
      // A module's box: the module, then why.
      at = reason.left(stop);
      // For slice leaf3, "M stopped on slice leaf3: no apex" becomes "no apex (at M)". The
      // position must be above 0, so that there is a module name in front of the mark.
      reason = reason.mid(stop + stopMark.size()).trimmed();
    }
    report->leaveOut(slicePhotograph(left.slice), QString("%1 (at %2)").arg(reason, at));
  }
}

QString LeafRun::cacheFolder(const Request& request) { return request.output + "/.vellora-cache"; }

QString LeafRun::slicePhotograph(const QString& slice) const {
  // Uses find and not operator[], which would add an entry for an unknown slice; such a slice goes
  // by its own name.
  const auto found = photographOf.find(slice);
  return found == photographOf.end() ? slice : found->second;
}

QString LeafRun::junctionFile() const {
  // Without --junctions the file is looked for under its fixed name in the photographs' folder.
  return request.junctions.isEmpty()
             ? QDir(request.photographs).filePath(SampleLeafSet::junctionFileName)
             : request.junctions;
}

void LeafRun::readSavedStack() {
  // Read directly, before any host exists, so that an unsuitable stack is refused early.
  Stack saved;
  try {
    StackDescriptionReader().read(request.from.toStdString(), saved);
  } catch (const Exception& error) {
    refuse("--from " + request.from + ": " + QString::fromStdString(error.getWhat()));
  }
  if (saved.findModel("Contour") < 0 || saved.getNumSlices() == 0)
    refuse("--from " + request.from +
           ": the stack holds no contours; --from takes a stack that vellora-leaves saved "
           "(NAME_contours.sdf, or NAME_landmarks.sdf with the tips)");
  // The "Primary Peak" model marks a stack saved after the tips; runPhases then skips the landmark
  // phase.
  fromTips = saved.findModel("Primary Peak") >= 0;
  // New junctions could not take effect, because the phase that would place them and find the tips
  // again is skipped.
  if (fromTips && !request.junctions.isEmpty())
    refuse("--junctions: the stack " + request.from +
           " holds its tips, found with its own junctions; correct those in the host");
  const int petiole = saved.findModel("Petiole");
  QStringList files;
  for (int i = 0; i < saved.getNumSlices(); ++i) {
    const StackSlice& slice = *saved.getSlice(i);
    const QString name = QString::fromStdString(slice.getName());
    const QString file = photographFile(slice, imageFolders);
    photographOf[name] = file;
    slices << name;
    files << file;
    // Counts the slice's items of the "Petiole" model. A stack without that model has a negative
    // index, and the loop then does not start.
    int held = 0;
    for (int k = 0; petiole >= 0 && k < slice.getNumItems(); ++k)
      held += slice.getItem(k)->getModel() == saved.getModel(petiole);
    // Only slices that hold a junction get an entry, so an empty map means that the stack has none
    // at all.
    if (held > 0) heldJunctions[name] = held;
  }
  // When no image comes from a file, the folder of the stack file takes the place of the
  // photographs' folder.
  request.photographs =
      imageFolders.isEmpty() ? QFileInfo(request.from).absolutePath() : imageFolders.front();
  report->setPhotographs(files, request.photographs);
  if (!saved.getName().empty())
    request.settings.setDefault("name", QString::fromStdString(saved.getName()));
  // Comes last, because the names it compares depend on the project name and on fromTips, both
  // settled above.
  refuseSavingOverFrom();
}

void LeafRun::refuseSavingOverFrom() const {
  const QString from = QFileInfo(request.from).absoluteFilePath();
  QStringList saves{stackFile(".sdf")};
  // These two are saved by the landmark phase, which a stack with tips skips.
  if (!fromTips)
    saves << BatchScript::landmarksFile(saves[0]) << BatchScript::sinusesFile(saves[0]);
  for (const QString& file : saves)
    if (QFileInfo(file).absoluteFilePath() == from)
      refuse("--from " + request.from + ": the run would save its stack " + file +
             " over the stack it starts from; choose another --output or --name");
}

void LeafRun::startFromStack() {
  HostOptions options;
  options.folder = request.from;
  options.plugin = VELLORA_PLUGIN_FILE;
  options.cacheFolder = cacheFolder(request);
  options.timeout = 0;
  out.flush();
  host = std::make_unique<Host>(options);
  const QString error = host->start();
  if (!error.isEmpty()) refuse(error);
  // Follows the start, because the rows are checked against the sizes of the slices in the host's
  // stack. A stack with tips needs no junctions.
  if (!fromTips && !request.junctions.isEmpty()) readJunctions();
}

void LeafRun::removePreviousFiles() const {
  // The cache too: the host reads the photographs' copies there.
  QStringList kept = QStringList{request.photographs, cacheFolder(request)} + imageFolders;
  // The inputs may lie in this very output folder, made there by an earlier run. They must be
  // spared, since this run still has to read them.
  if (!request.from.isEmpty()) kept << request.from;
  if (!request.junctions.isEmpty()) kept << request.junctions;
  WrittenFiles::removeListed(request.output, kept);
}

void LeafRun::savePicture(const StackSlice& slice, const QString& file) {
  const QString path = request.output + "/pictures/" + file;
  QDir().mkpath(QFileInfo(path).absolutePath());
  // save answers with the reason it failed, or an empty string. A failure goes to the report
  // without an exception, so the remaining pictures are still drawn.
  if (const QString why = PictureFile::save(SlicePainter::paint(slice), path, "PNG");
      !why.isEmpty())
    report->stop("cannot write " + path + ": " + why);
}

void LeafRun::drawPictures() {
  const Stack& stack = host->getStack();
  const QStringList leftOut = report->leftOutPhotographs();
  for (int i = 0; i < stack.getNumSlices(); ++i) {
    const QString photograph =
        slicePhotograph(QString::fromStdString(stack.getSlice(i)->getName()));
    // Left-out photographs get their picture under left-out/ instead, from checkBlades or
    // drawLeftOut.
    if (!leftOut.contains(photograph)) savePicture(*stack.getSlice(i), photograph + ".png");
  }
  drawLeftOut();
  // The mean shapes, from the stacks the normalisation wrote.
  const QString meanShapes = QString::fromStdString(stack.getName()) + "_norm_";
  // For a stack named S this takes the "S_norm_....sdf" files at the top of the output folder and
  // passes over those in subfolders.
  for (const QString& file : report->written(request.output))
    if (file.startsWith(meanShapes) && file.endsWith(".sdf") && !file.contains('/')) {
      // One try per file: a stack that cannot be read is reported, and the other mean shapes are
      // still drawn.
      try {
        Stack means;
        StackDescriptionReader().read((request.output + '/' + file).toStdString(), means);
        for (int i = 0; i < means.getNumSlices(); ++i)
          savePicture(
              *means.getSlice(i),
              "mean-shapes/" + QString::fromStdString(means.getSlice(i)->getName()) + ".png");
      } catch (const Exception& error) {
        report->stop("cannot draw the mean shapes of " + file + ": " +
                     QString::fromStdString(errorText(error)));
      }
    }
}

// The photographs left out before the blade check, with what the last stack saved before
// they went held of them, else alone.
void LeafRun::drawLeftOut() {
  // The order matters, as the first stack holding the photograph is used: the stack with the
  // sinuses is saved later than the contours and shows more.
  QStringList stacks{BatchScript::sinusesFile(stackFile(".sdf")),
                     request.from.isEmpty() ? stackFile(projectSuffix) : request.from};
  // Owns the stacks until the end of the method, because found points at a slice inside one of
  // them.
  std::vector<std::unique_ptr<Stack>> saved;
  for (const QString& file : stacks) {
    if (!QFileInfo(file).isFile() || QFileInfo(file).lastModified() < report->startTime()) continue;
    try {
      auto stack = std::make_unique<Stack>();
      StackDescriptionReader().read(file.toStdString(), *stack);
      saved.push_back(std::move(stack));
    } catch (const Exception&) {
    }
  }
  for (const QString& photograph : report->leftOutPhotographs()) {
    if (drawnLeftOut.contains(photograph)) continue;
    const StackSlice* found = nullptr;
    for (const auto& stack : saved)
      for (int i = 0; !found && i < stack->getNumSlices(); ++i)
        if (slicePhotograph(QString::fromStdString(stack->getSlice(i)->getName())) == photograph)
          found = stack->getSlice(i);
    // Declared outside the try block so that the slice found points to still exists when it is
    // drawn.
    ZRNStack alone;
    // Rebuilds the slice from the photograph itself. Photographs in leftOutFiles are passed over,
    // since the builder had already left them out at the start.
    if (!found && request.from.isEmpty() && !leftOutFiles.contains(photograph)) {
      try {
        PhotoStackBuilder builder(request.photographs, cacheFolder(request));
        builder.setPhotographs({QDir(request.photographs).filePath(photograph)});
        builder.build(alone);
        // A photograph that does not yield exactly one slice gets no picture.
        if (alone.getNumSlices() == 1) found = alone.getSlice(0);
      } catch (const Exception&) {
      }
    }
    if (found) savePicture(*found, "left-out/" + photograph + ".png");
  }
}

void LeafRun::noteMissingMeans() {
  // The transcript is the only source used for these messages. The capture runs up to the closing
  // quote and may span lines, which simplified then joins into one.
  const QRegularExpression box("message box \"(No mean shape was made: [^\"]*)\"");
  for (auto m = box.globalMatch(transcript.text()); m.hasNext();)
    report->refuse(m.next().captured(1).simplified());
}

void LeafRun::writeSummary() {
  // The advice is handed over before the report is written, because it forms part of the summary.
  report->setAdvice(
      finishingAdvice() + QStringList(noSinusAdvice()) +
      QStringList("the whole transcript of the run is in " + request.output + '/' + logName));
  // The list of files is written only further down, so the summary is told of it in advance.
  if (!phaseFailed) report->willWrite(WrittenFiles::listName);
  report->write(host->getStack(), !report->isStopped(), request.output, out);
  out.flush();
  if (report->isStopped())
    transcript.error("vellora-leaves: the run stopped: " + report->stopReason());
  // A run whose files went again leaves the previous run's list, which names what is back.
  if (!phaseFailed && !WrittenFiles::record(request.output, report->written(request.output)))
    transcript.error("vellora-leaves: cannot write the list of files written, " + request.output +
                     '/' + WrittenFiles::listName);
  // The transcript is closed last, so that the messages above can still go into it.
  if (!transcript.end())
    transcript.error(QString("vellora-leaves: cannot write the transcript ") + request.output +
                     '/' + logName);
}

QStringList LeafRun::finishingAdvice() const {
  if (report->atCheck().empty()) return {};
  // The file to correct is the stack saved after the tips, or the starting stack itself if it
  // already held them.
  const QString landmarks = fromTips ? request.from : BatchScript::landmarksFile(stackFile(".sdf"));
  const QString tool = QCoreApplication::applicationDirPath();
  // Looks for the host program in a folder next to the tool's own; otherwise the bare name is
  // given, for the shell to find.
  const QString hostProgram = QFileInfo(tool + "/../host/vellora-host").isFile()
                                  ? QFileInfo(tool + "/../host/vellora-host").canonicalFilePath()
                                  : QString("vellora-host");
  // The page options are repeated so that the finished leaves are measured with the same settings
  // as the others; --pictures is held apart from them and added when it was given.
  QStringList options = request.pageArguments;
  if (request.pictures) options.prepend("--pictures");
  return {
      "to finish the leaves left out at the blade check, correct their landmarks in the host "
      "(the points named above), save the stack, and close it:",
      "  " + hostProgram + ' ' + landmarks + " --plugin " + VELLORA_PLUGIN_FILE,
      "then run the modules from the hierarchy on, with the same options, into another "
      "folder:",
      "  vellora-leaves --from " + landmarks + " --output " + request.output + "-finished" +
          (options.isEmpty() ? QString() : ' ' + options.join(' '))};
}

QString LeafRun::noSinusAdvice() {
  const ZRNStack& stack = host->getStack();
  // A stopped run, or a stack in which no sinuses were extracted, says nothing about the
  // neighbourhood setting.
  if (report->isStopped() || stack.findModel("Primary Sinus") < 0) return {};
  QStringList without;
  std::vector<int> vertices;
  for (int i = 0; i < stack.getNumSlices(); ++i) {
    const StackSlice& slice = *stack.getSlice(i);
    int sinuses = 0;
    for (int k = 0; k < slice.getNumItems(); ++k) {
      const Model* model = slice.getItem(k)->getModel();
      if (!model) continue;
      const std::string& name = model->getName();
      // Any model with "Sinus" in its name counts, and the points of its items are added up, so an
      // item without points does not count as a sinus.
      if (name.find("Sinus") != std::string::npos) sinuses += slice.getItem(k)->getSize();
      if (name == "Contour") vertices.push_back(slice.getItem(k)->getSize());
    }
    if (sinuses == 0) without << QString::fromStdString(slice.getName());
  }
  // Without a contour there is no outline size to base the advice on.
  if (without.isEmpty() || vertices.empty()) return {};
  // The single-sinus questions answered No name the slices whose single sinuses went.
  QStringList singles;
  // Matches only questions that were answered no, since yes keeps the single sinuses. The captured
  // text holds one slice per line, with its name before " => ".
  const QRegularExpression question(
      "message box \"Warning, only one sinus detected on slice :\n([^\"]*)\" -> no\n");
  for (auto m = question.globalMatch(transcript.text()); m.hasNext();)
    for (const QString& line : m.next().captured(1).split('\n', Qt::SkipEmptyParts))
      singles << line.section(" => ", 0, 0).trimmed();
  // Three wordings follow from this count: none, all or some of the photographs without a sinus
  // had a single one that was dropped.
  const auto dropped = std::count_if(without.begin(), without.end(),
                                     [&](const QString& name) { return singles.contains(name); });
  // Puts just the middle element in its place, which is cheaper than a full sort. For an even
  // count it is the upper of the two middle values: index 2 of 4.
  std::nth_element(vertices.begin(), vertices.begin() + vertices.size() / 2, vertices.end());
  // Shown rounded down to hundreds, so 1234 vertices are told as 1,200; a median below 100 stays
  // as it is, since it would round to 0.
  const int median = vertices[vertices.size() / 2];
  const QString neighbourhood = request.settings.value("sinus-neighbourhood");
  return QString("%1 %2 no sinus%3; %4")
      .arg(without.size())
      .arg(without.size() == 1 ? "photograph kept" : "photographs kept")
      .arg(dropped == 0 ? QString()
           : dropped == without.size()
               ? QString(" after their single sinuses were dropped")
               : QString(" (%1 after their single sinuses were dropped)").arg(dropped))
      .arg(neighbourhood.toInt() > 8
               ? QString("--sinus-neighbourhood %1 is large for outlines of about %2 vertices if "
                         "their teeth are narrow: try about a third of a tooth's width in pixels "
                         "(see the README's table)")
                     .arg(neighbourhood)
                     .arg(QLocale(QLocale::English)
                              .toString(median < 100 ? median : median / 100 * 100))
               : QString("their outlines may hold no tooth the sinus extraction can find (see the "
                         "README's table)"));
}
