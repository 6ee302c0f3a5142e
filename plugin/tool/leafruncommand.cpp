/*
 * Turns a command line into a LeafRun::Request and carries it out, ending in an exit status. The
 * command line is parsed and checked first, so a refused argument ends the command before sample
 * leaves are drawn or a host starts. After that, a saved stack goes straight to LeafRun; otherwise
 * the folder of photographs is settled, with samples drawn if need be, and the environment decides
 * between an interactive Host and a headless LeafRun. Failures past parsing are reported on the
 * error stream and give status 1.
 */
#include "plugin/tool/leafruncommand.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "core/errortext.h"
#include "core/exception.h"
#include "host/host.h"
#include "plugin/tool/leafrun.h"
#include "samples/sampleleafset.h"

namespace {

const char* const program = "vellora-leaves";

// The options of the run itself, which take a value; the others are the pages'.
const char* const runOptions[] = {"output", "samples", "pixel-size", "unit", "from", "junctions"};

// The page options as given, each with its value.
QStringList pageArguments(const QCommandLineParser& parser) {
  // Built from what the parser saw, so defaults filled in later, such as the name taken from the
  // folder, do not appear among them.
  QStringList arguments;
  for (const QString& name : parser.optionNames()) {
    if (std::find_if(std::begin(runOptions), std::end(runOptions),
                     [&](const char* option) { return name == option; }) != std::end(runOptions) ||
        name == "pictures")
      continue;
    // Flag and value are separate entries, and a value with a space gets double quotes so that it
    // stays one word in a command line: the value Red oak becomes "Red oak". An option without a
    // value adds its flag alone.
    arguments << "--" + name;
    const QString value = parser.value(name);
    if (!parser.values(name).isEmpty())
      arguments << (value.contains(' ') ? '"' + value + '"' : value);
  }
  return arguments;
}

// A type of its own lets run() tell a mistake in the command line, which gets the hint about
// --help, from a failure of the run itself.
struct ArgumentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// photographsNamed is kept beside the request because request.photographs is filled in either way:
// without a named folder it holds the sample folder, and only this flag tells run() that it may
// draw leaves there.
struct Arguments {
  bool help = false;
  bool photographsNamed = false;
  int samples = 6;
  LeafRun::Request request;
};

// Throws ArgumentError at the first argument it refuses. The arguments come without the program's
// name.
Arguments parse(const QStringList& arguments) {
  QCommandLineParser parser;
  // A word after a single dash is read as one long option, so -output means --output and not a row
  // of one-letter options.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  // The value name makes these options take a value; "pictures" and "help" have none and are plain
  // flags. No descriptions are given, since usage() holds the text.
  for (const char* name : runOptions)
    parser.addOption(QCommandLineOption(name, QString(), "value"));
  parser.addOption(QCommandLineOption("pictures"));
  parser.addOption(QCommandLineOption(QStringList{"h", "help"}));
  LeafRunSettings::addOptions(parser);
  // QCommandLineParser skips the first entry as the program's name, so one is put in front;
  // without it the first real argument would be lost.
  if (!parser.parse(QStringList(program) + arguments))
    throw ArgumentError(parser.errorText().toStdString());
  Arguments run;
  run.help = parser.isSet("help");
  if (parser.positionalArguments().size() > 1)
    throw ArgumentError("name at most one folder of photographs");
  if (parser.isSet("from")) {
    if (!parser.positionalArguments().isEmpty())
      throw ArgumentError("--from finishes a saved stack: name no folder of photographs with it");
    for (const char* option : {"samples", "pixel-size"})
      if (parser.isSet(option))
        throw ArgumentError(QString("--%1 is for photographs: a saved stack keeps its own")
                                .arg(option)
                                .toStdString());
    run.request.from = QFileInfo(parser.value("from")).absoluteFilePath();
    // A folder is refused here as well as a missing path.
    if (!QFileInfo(run.request.from).isFile())
      throw ArgumentError(("--from " + parser.value("from") + ": no such file").toStdString());
  }
  if (parser.isSet("junctions"))
    run.request.junctions = QFileInfo(parser.value("junctions")).absoluteFilePath();
  run.request.pageArguments = pageArguments(parser);
  LeafRun::Request& r = run.request;
  const QString error = r.settings.read(parser);
  if (!error.isEmpty()) throw ArgumentError(error.toStdString());
  // A relative path counts from the current directory, and so does the default folder.
  r.output = QDir(parser.isSet("output") ? parser.value("output") : "vellora-run").absolutePath();
  run.photographsNamed = !parser.positionalArguments().isEmpty();
  r.photographs = run.photographsNamed ? QDir(parser.positionalArguments().front()).absolutePath()
                                       : r.output + "/sample-leaves";
  // With --from no folder was named, so the line above has just filled in the sample folder; it is
  // emptied again because the photographs are those of the stack.
  if (!r.from.isEmpty()) r.photographs.clear();
  if (parser.isSet("samples")) {
    bool ok = false;
    run.samples = parser.value("samples").toInt(&ok);
    // Text that is no whole number fails through ok; 0 and 101 fail through the range.
    if (!ok || run.samples < 1 || run.samples > 100)
      throw ArgumentError("--samples takes a whole number from 1 to 100");
    if (run.photographsNamed) throw ArgumentError("--samples draws leaves when no FOLDER is named");
  }
  // This also refuses --unit together with --from, since --pixel-size has already been refused
  // there.
  if (parser.isSet("unit") && !parser.isSet("pixel-size"))
    throw ArgumentError("--unit is the unit of --pixel-size");
  // Stays empty when not given, which stands for the photographs' own calibration; the unit is
  // then filled in all the same. The text is not examined here: LeafRun::hostOptions refuses a bad
  // size.
  r.pixelSize = parser.value("pixel-size");
  r.unit = parser.isSet("unit") ? parser.value("unit") : QString("um");
  r.pictures = parser.isSet("pictures");
  // The last part of the folder's path becomes the default name: /data/oak gives "oak", the drawn
  // samples give "sample-leaves". A saved stack gets no default from here.
  if (r.from.isEmpty()) r.settings.setDefault("name", QFileInfo(r.photographs).fileName());
  return run;
}

}  // namespace

// QT_QPA_PLATFORM decides first: "offscreen" and "minimal" mean headless even where DISPLAY is
// set, and another non-empty value, such as "xcb", counts as a display without a look at the other
// variables. Only when it is empty or unset do DISPLAY and WAYLAND_DISPLAY count.
bool LeafRunCommand::hasDisplay() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform == "offscreen" || platform == "minimal") return false;
  return !platform.isEmpty() || !qgetenv("DISPLAY").isEmpty() ||
         !qgetenv("WAYLAND_DISPLAY").isEmpty();
}

// The run options and their defaults (vellora-run, 6, um) are written out by hand here and must
// change together with parse(). The page options come from LeafRunSettings::help(), the class that
// also adds them to the parser.
QString LeafRunCommand::usage() {
  return QStringLiteral(
             "Usage: vellora-leaves [FOLDER] [options]\n"
             "       vellora-leaves --from STACK.sdf [options]\n"
             "Starts the stand-in host with the Vellora plug-in on FOLDER, a folder of leaf\n"
             "photographs (TIFF, JPEG or PNG, one slice each), or on sample leaves drawn into\n"
             "the output folder when no folder is named. Without a display it runs the seven\n"
             "modules headless: it checks the photographs and FOLDER/junctions.tsv (image, x1,\n"
             "y1, x2, y2 in pixels, tab-separated), creates the project, extracts the contours,\n"
             "puts the junctions in, finds the sinuses and the tips, leaves out the leaves that\n"
             "fail the blade check, runs the modules from the hierarchy to the normalisation on\n"
             "the others, and ends with a line per photograph and every file it wrote. The\n"
             "scripts it ran and its whole transcript (vellora-leaves.log) stay in the output\n"
             "folder; what a previous run wrote there is removed first. Exit status: 0 when\n"
             "every photograph went through every module, 2 when some photographs or junction\n"
             "rows were left out, 1 when the run could not complete or left every photograph\n"
             "out (wrong arguments, a missing folder, no junction file: it then stops after the\n"
             "contours).\n"
             "\n"
             "Options of the run:\n"
             "  --output <dir>        the project's folder, for its file, the stacks, the tables,\n"
             "                        the mean shapes and the pictures (vellora-run)\n"
             "  --samples <n>         sample leaves to draw without FOLDER (6)\n"
             "  --pixel-size <w[,h]>  the pixel size for every photograph (the photographs' own)\n"
             "  --unit <symbol>       the unit of --pixel-size (um)\n"
             "  --pictures            a PNG per photograph and per mean shape into\n"
             "                        <dir>/pictures (the left-out ones under left-out/, the\n"
             "                        mean shapes under mean-shapes/)\n"
             "  --from <stack.sdf>    finish a stack a run saved: from NAME_contours.sdf the\n"
             "                        sinuses on, from NAME_landmarks.sdf (corrected or not) the\n"
             "                        hierarchy on; the stack itself is only read\n"
             "  --junctions <file>    the junction file (FOLDER/junctions.tsv; with --from the\n"
             "                        stack's own junctions)\n"
             "  -h, --help            this text\n"
             "\n"
             "The settings of the pages, named after their labels (default in brackets; where\n"
             "the headless run's default differs, the page's follows it):\n") +
         LeafRunSettings::help() +
         QStringLiteral(
             "\n"
             "The neighbourhoods count contour vertices, about one per pixel of outline: choose\n"
             "--sinus-neighbourhood for the size of the teeth in pixels (see the README).\n");
}

// Status 1 covers refused arguments and caught failures; otherwise the status is that of
// LeafRun::exec or Host::exec, or 0 for the help text.
int LeafRunCommand::run(const QStringList& arguments, QTextStream& out, QTextStream& err) {
  Arguments parsed;
  try {
    parsed = parse(arguments);
  } catch (const ArgumentError& error) {
    err << program << ": " << error.what() << "\n(see " << program << " --help)\n";
    return 1;
  }
  if (parsed.help) {
    out << usage();
    return 0;
  }
  LeafRun::Request& request = parsed.request;
  try {
    // Comes before the display is asked about, so a saved stack is finished headless even on a
    // desktop.
    if (!request.from.isEmpty()) {
      LeafRun run(request, out);
      return run.exec();
    }
    // Leaves are drawn only while the sample folder does not exist. One already in the output
    // folder is used as it stands, whatever number --samples gives.
    if (!parsed.photographsNamed && !QFileInfo(request.photographs).isDir()) {
      SampleLeafSet samples;
      samples.count = parsed.samples;
      samples.write(request.photographs);
      out << program << ": " << parsed.samples << " sample leaves drawn into "
          << request.photographs << "\n";
    }
    // Catches a named folder that does not exist, or a path that is a file.
    if (!QFileInfo(request.photographs).isDir())
      throw std::runtime_error("no folder " + request.photographs.toStdString());
    if (hasDisplay()) {
      if (request.settings.isAnyGiven())
        out << program
            << ": with a display the pages are set by hand; the page options are for "
               "a run without one\n";
      // The host may hold the process for as long as its windows are open, so the messages so far
      // are pushed out first.
      out.flush();
      Host host(LeafRun::hostOptions(request));
      return host.exec();
    }
    LeafRun run(request, out);
    return run.exec();
  } catch (const Exception& error) {
    // What the run has already told goes out before the error, so that the two streams read in
    // order on a console.
    out.flush();
    err << program << ": " << QString::fromStdString(errorText(error)) << "\n";
  } catch (const std::exception& error) {
    out.flush();
    err << program << ": " << error.what() << "\n";
  }
  return 1;
}
