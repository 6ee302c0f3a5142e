#include "plugin/tool/leafrun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <climits>
#include <mutex>
#include <stdexcept>

#include "core/exception.h"
#include "host/host.h"
#include "host/itemeditor.h"
#include "host/photostackbuilder.h"
#include "host/slicepainter.h"
#include "host/stackdescriptionreader.h"
#include "imaging/image.h"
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

// The longest names the run makes of a name, after it.
const char* const tableSuffix = "_TeethMeasures.txt";
const char* const contoursSuffix = "_contours.sdf";
const char* const meanShapeSuffix = "_norm_sa_sinus_peaks_ud_500_500.tif";

[[noreturn]] void refuse(const QString& message) {
  throw std::runtime_error(message.toStdString());
}

void refuseText(const QString& what, const QString& text, int places) {
  const QString problem = Check::refusal(text, places);
  if (!problem.isEmpty()) refuse(QString("%1 %2 holds %3").arg(what, text, problem));
}

void refuseLongName(const QString& what, const QString& name, const char* suffix) {
  const int bytes = name.toUtf8().size() + int(qstrlen(suffix));
  if (bytes > NAME_MAX)
    refuse(QString("%1 %2 is too long: the run names files %2%3, %4 bytes, and a file name "
                   "holds at most %5")
               .arg(what, name, suffix)
               .arg(bytes)
               .arg(NAME_MAX));
}

const char* const contourScript = "vellora-leaves-contours.script";
const char* const landmarkScript = "vellora-leaves-landmarks.script";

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
  runPhases();
  recordLeftOut();
  if (request.pictures) drawPictures();
  report->write(host->getStack(), !report->isStopped(), request.output, out);
  out.flush();
  return report->status();
}

void LeafRun::runPhases() {
  const LeafRunSettings& settings = request.settings;
  const QString contours = request.output + '/' + settings.value("name") + contoursSuffix;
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
  refuseLongName("the project name", name, s.isGiven("prefix") ? contoursSuffix : tableSuffix);
  refuseLongName("the prefix", prefix, tableSuffix);
  refuseLongName("the photographs' folder name", QFileInfo(request.photographs).fileName(),
                 meanShapeSuffix);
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
  PhotoStackBuilder::Visitor survey;
  std::mutex filing;
  if (request.settings.value("background") == "auto") {
    const int channel = channelNumber(request.settings.value("channel"));
    survey = [&, channel](const QString& photograph, const Image& image) {
      const BackgroundSurvey measured(image, channel);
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
  for (int i = 0; i < stack.getNumSlices(); ++i) {
    const QString name = QString::fromStdString(stack.getSlice(i)->getName());
    const BackgroundSurvey& survey = surveys.at(photographOf[name]);
    verdicts[survey.verdict()] << name;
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
  if (status != 0)
    report->stop(QString("the %1 phase (%2) ended with status %3: see the host's error above")
                     .arg(phase, script)
                     .arg(status));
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
      report->leaveOut(photographOf[name], "no row in " + SampleLeafSet::junctionFileName);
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
      if (!SlicePainter::paint(slice).save(file, "PNG")) report->stop("cannot write " + file);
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
