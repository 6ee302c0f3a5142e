#include "plugin/tool/leafrun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>
#include <climits>
#include <vector>
#include <stdexcept>

#include "core/exception.h"
#include "core/filetransaction.h"
#include "host/host.h"
#include "host/itemeditor.h"
#include "host/photostackbuilder.h"
#include "host/picturefile.h"
#include "host/slicepainter.h"
#include "host/stackdescriptionreader.h"
#include "plugin/projectfile.h"
#include "plugin/tool/backgroundsurvey.h"
#include "plugin/tool/batchscript.h"
#include "plugin/tool/junctionorder.h"
#include "plugin/tool/runtextcheck.h"
#include "plugin/vellorawindow.h"
#include "samples/sampleleafset.h"
#include "stack/framework/zrnstack.h"
#include "stack/model.h"
#include "stack/stack.h"
#include "stack/stackslice.h"

namespace {

using Check = RunTextCheck;

[[noreturn]] void refuse(const QString& message) {
  throw std::runtime_error(message.toStdString());
}

void refuseText(const QString& what, const QString& text, int places) {
  const QString problem = Check::refusal(text, places);
  if (!problem.isEmpty()) refuse(QString("%1 %2 holds %3").arg(what, text, problem));
}

const char* const contourScript = "vellora-leaves-contours.script";
// The longest of the names the run gives its files whatever the input.
const char* const landmarkScript = "vellora-leaves-landmarks.script";

// The longest names the run makes of a name, after it.
const char* const projectSuffix = "_contours.sdf";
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
  std::vector<MadeFile> files{{"the project name", name, name + projectSuffix},
                              {"the prefix", prefix, prefix + tableSuffix},
                              {"the photographs' folder name", folder, means},
                              {"the output folder", request.output, landmarkScript}};
  if (request.pictures) files.push_back({"the photographs' folder name", folder, "pictures/" + means});
  const QString cache = QFileInfo(LeafRun::cacheFolder(request)).fileName() + '/';
  for (const QFileInfo& photograph : PhotoStackBuilder(request.photographs).candidates()) {
    const QString copy = PhotoStackBuilder::copyName(photograph);
    if (!copy.isEmpty()) files.push_back({"the photograph", photograph.fileName(), cache + copy});
    if (request.pictures)
      files.push_back({"the photograph", photograph.fileName(),
                       "pictures/" + photograph.completeBaseName() + ".png"});
  }
  return files;
}

// Every name and path the run makes fits, with its temporary.
void refuseLongNames(const LeafRun::Request& request) {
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
    if (pathBytes >= PATH_MAX)
      refuse(QString("the output folder %1 is too long: the run writes %2 in it and, while it "
                     "writes it, %2.tmp<pid>_<n>, a path of up to %3 bytes, and a path holds at "
                     "most %4")
                 .arg(request.output, made.file)
                 .arg(pathBytes)
                 .arg(PATH_MAX - 1));
  }
}

int channelNumber(const QString& channel) {
  return QStringList{"intensity", "red", "green", "blue"}.indexOf(channel);
}

}  // namespace

LeafRun::LeafRun(Request request, QTextStream& out) : request(std::move(request)), out(out) {}

LeafRun::~LeafRun() = default;

int LeafRun::exec() {
  report = std::make_unique<LeafRunReport>();
  checkTexts();
  checkOutputFolder();
  const QStringList photographs = checkPhotographs();
  if (!QDir().mkpath(request.output)) refuse("cannot create the output folder " + request.output);
  startHost(photographs);
  readJunctions();
  checkStackSettings();
  chooseBackground();
  out << "vellora-leaves: the settings of the pages, as options:\n"
      << request.settings.describe().join('\n') << "\n";
  {
    // The files of a run whose phase fails go again, and the earlier ones stay.
    FileTransaction outputs;
    runPhases();
    recordLeftOut();
    if (request.pictures) drawPictures();
    if (!phaseFailed) outputs.commit();
  }
  report->write(host->getStack(), !report->isStopped(), request.output, out);
  out.flush();
  return report->status();
}

void LeafRun::runPhases() {
  const LeafRunSettings& settings = request.settings;
  const QString contours = request.output + '/' + settings.value("name") + projectSuffix;
  if (!runPhase(writeScript(contourScript,
                            BatchScript::contourPhase(settings, slices, request.output, contours)),
                "contour"))
    return;
  const std::map<QString, JunctionFile::Row> rows = orderedJunctions();
  if (!junctionFileRead || rows.empty()) {
    report->stop(QString("%1: the blade-petiole junctions are missing (%2, a row per "
                         "photograph: image, x1, y1, x2, y2); the contours are saved in %3")
                     .arg(junctionFileRead ? "no usable junction row" : "no junction file",
                          request.photographs + '/' + SampleLeafSet::junctionFileName, contours));
    return;
  }
  const QString stack = request.output + '/' + settings.value("name") + ".sdf";
  runPhase(writeScript(landmarkScript,
                       BatchScript::landmarkPhase(settings, slices, rows, request.output, stack)),
           "landmark");
}

void LeafRun::checkTexts() const {
  const LeafRunSettings& s = request.settings;
  const int everywhere = Check::StackDescription | Check::ProjectFile | Check::HostScript;
  refuseText("the output folder", request.output, everywhere);
  refuseText("the photographs' folder", request.photographs, Check::StackDescription);
  const QString name = s.value("name");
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
  refuseLongNames(request);
}

void LeafRun::checkOutputFolder() const {
  const QString photographs = QFileInfo(request.photographs).canonicalFilePath();
  const QFileInfo output(request.output);
  if (output.exists() && !output.isDir())
    refuse("the output folder " + request.output + " is a file");
  if (output.exists() && output.canonicalFilePath() == photographs)
    refuse("the output folder " + request.output +
           " is the photographs' folder: the images the run writes there would be taken for "
           "photographs by the next run; choose another --output");
}

QStringList LeafRun::checkPhotographs() {
  std::vector<PhotoStackBuilder::LeftOutPhotograph> leftOut;
  const QStringList photographs =
      PhotoStackBuilder(request.photographs, cacheFolder(request)).photographs(&leftOut);
  QStringList files;
  for (const QString& path : photographs) {
    const QFileInfo file(path);
    refuseText("the photograph", file.fileName(),
               Check::StackDescription | Check::ProjectFile | Check::HostScript);
    files << file.fileName();
    photographOf[file.completeBaseName()] = file.fileName();
    slices << file.completeBaseName();
  }
  for (const PhotoStackBuilder::LeftOutPhotograph& photograph : leftOut)
    leftOutFiles << QFileInfo(photograph.file).fileName();
  files << leftOutFiles;
  files.sort(Qt::CaseInsensitive);
  report->setPhotographs(files, request.photographs);
  for (const PhotoStackBuilder::LeftOutPhotograph& photograph : leftOut)
    report->leaveOut(QFileInfo(photograph.file).fileName(), photograph.reason);
  if (photographs.isEmpty())
    refuse("no photograph can be read in " + request.photographs +
           (leftOut.empty() ? QString(" (TIFF, JPEG or PNG files)")
                            : QString(": ") + leftOut.front().reason));
  return photographs;
}

HostOptions LeafRun::hostOptions(const Request& request) {
  QStringList arguments{"vellora-host", request.photographs};
  if (!request.pixelSize.isEmpty())
    arguments << "--pixel-size" << request.pixelSize << "--unit" << request.unit;
  HostOptions options;
  QString error;
  if (!options.parse(arguments, error)) refuse(error);
  options.plugin = VELLORA_PLUGIN_FILE;
  options.cacheFolder = cacheFolder(request);
  options.timeout = 0;
  return options;
}

void LeafRun::startHost(const QStringList& photographs) {
  HostOptions options = hostOptions(request);
  options.photographs = photographs;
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
    sizes[photographOf[QString::fromStdString(slice.getName())]] =
        QSize(int(slice.width()), int(slice.height()));
  }
  for (const QString& file : leftOutFiles) sizes[file] = QSize();
  const QDir folder(request.photographs);
  junctions = std::make_unique<JunctionFile>(sizes);
  junctionFileRead = junctions->read(folder.filePath(SampleLeafSet::junctionFileName));
  for (const QString& problem : junctions->getProblems()) report->refuse(problem);
}

void LeafRun::checkStackSettings() {
  const LeafRunSettings& s = request.settings;
  const int n = host->getStack().getNumSlices();
  if (s.isGiven("neighbor-rank")) {
    const int most = n > 4 ? n / 3 : 1;
    if (s.value("neighbor-rank").toInt() > most)
      refuse(QString("--neighbor-rank %1: the page takes at most a third of the slices, %2 for %3")
                 .arg(s.value("neighbor-rank"))
                 .arg(most)
                 .arg(n));
  }
  if (channelNumber(s.value("channel")) > 0 && host->getStack().colorContent() != FullColorContent)
    refuse("--channel " + s.value("channel") +
           ": the photographs are not all in colour, and the page then reads their grey levels "
           "(--channel intensity)");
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
  const int channel = channelNumber(s.value("channel"));
  for (int i = 0; i < stack.getNumSlices(); ++i) {
    const BackgroundSurvey survey(*stack.getSlice(i), channel);
    verdicts[survey.verdict()] << QString::fromStdString(stack.getSlice(i)->getName());
    border += survey.borderMean();
    middle += survey.middleMean();
  }
  if (verdicts.size() != 1 || verdicts.count(BackgroundSurvey::Undecided)) {
    QStringList groups;
    for (const auto& [verdict, names] : verdicts)
      groups << BackgroundSurvey::name(verdict) + ": " + names.join(", ");
    refuse("--background auto: the photographs do not share one background (" + groups.join("; ") +
           "); the page takes one for the whole stack: run them apart or choose --background "
           "light or dark");
  }
  const BackgroundSurvey::Verdict verdict = verdicts.begin()->first;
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
  if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text) ||
      script.write(text.toUtf8()) < 0 || !script.flush())
    refuse("cannot write the script " + file + ": " + script.errorString());
  return file;
}

bool LeafRun::runPhase(const QString& script, const char* phase) {
  out.flush();
  const int status = host->runScript(script);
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
  if (!junctionFileRead) return rows;
  const ZRNStack& stack = host->getStack();
  const Model* contour = host->getEditor().findModel("Contour");
  int reordered = 0;
  for (int i = 0; i < stack.getNumSlices(); ++i) {
    const StackSlice& slice = *stack.getSlice(i);
    const QString name = QString::fromStdString(slice.getName());
    const auto row = junctions->getRows().find(photographOf[name]);
    if (row == junctions->getRows().end()) {
      report->leaveOut(photographOf[name], junctions->whyNoRow(photographOf[name]));
      continue;
    }
    const ModelItem* item = contour ? ItemEditor::lastItem(*contour, slice) : nullptr;
    const bool reverse = item && JunctionOrder::isReversed(*item, row->second);
    rows[name] = reverse ? JunctionOrder::reversed(row->second) : row->second;
    reordered += reverse;
  }
  if (reordered > 0)
    out << "vellora-leaves: the junction points of " << reordered
        << " photographs put in the order the modules take them (first junction, blade, second "
           "junction along the contour)\n";
  return rows;
}

void LeafRun::recordLeftOut() {
  for (const ScriptRunner::LeftOutSlice& left : host->leftOut()) {
    const QStringList words = left.command.split(' ');
    QString reason = left.reason, at = "\"" + left.command + "\"";
    if (words.size() == 2 && words[0] == "module") {
      at = VelloraWindow::caption(words[1].toInt()).trimmed();
    } else if (reason.contains(" => presence")) {
      at = VelloraWindow::caption(VelloraWindow::ExtractTipsRow).trimmed();
    } else if (reason.startsWith(left.slice + ": ")) {
      // A line of the hierarchy's integrity check.
      at = VelloraWindow::caption(VelloraWindow::HierarchyRow);
      reason = reason.mid(left.slice.size() + 2).trimmed();
    }
    report->leaveOut(slicePhotograph(left.slice), QString("%1 (at %2)").arg(reason, at));
  }
}

QString LeafRun::cacheFolder(const Request& request) { return request.output + "/.vellora-cache"; }

QString LeafRun::slicePhotograph(const QString& slice) const {
  const auto found = photographOf.find(slice);
  return found == photographOf.end() ? slice : found->second;
}

void LeafRun::drawPictures() {
  const QString folder = request.output + "/pictures";
  if (!QDir().mkpath(folder)) {
    report->stop("cannot create the folder " + folder);
    return;
  }
  const auto paint = [&](const Stack& stack) {
    for (int i = 0; i < stack.getNumSlices(); ++i) {
      const StackSlice& slice = *stack.getSlice(i);
      const QString name = QString::fromStdString(slice.getName());
      const QString file = folder + '/' + (name.endsWith(".tif") ? name.chopped(4) : name) + ".png";
      if (const QString why = PictureFile::save(SlicePainter::paint(slice), file, "PNG");
          !why.isEmpty())
        report->stop("cannot write " + file + ": " + why);
    }
  };
  paint(host->getStack());
  // The mean shapes, from the stacks the normalisation wrote.
  const QString meanShapes = QFileInfo(request.photographs).fileName() + "_norm_";
  for (const QString& file : report->written(request.output))
    if (file.startsWith(meanShapes) && file.endsWith(".sdf")) {
      try {
        Stack means;
        StackDescriptionReader().read((request.output + '/' + file).toStdString(), means);
        paint(means);
      } catch (const Exception& error) {
        report->stop("cannot draw the mean shapes of " + file + ": " +
                     QString::fromStdString(error.getWhat()));
      }
    }
}
