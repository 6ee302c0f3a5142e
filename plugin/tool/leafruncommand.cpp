#include "plugin/tool/leafruncommand.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <map>
#include <stdexcept>

#include "core/exception.h"
#include "host/host.h"
#include "host/photostackbuilder.h"
#include "plugin/batchscript.h"
#include "plugin/projectfile.h"
#include "samples/sampleleafset.h"

namespace {

const char* const program = "vellora-leaves";

struct ArgumentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Run {
  QString photographs;
  QString output;
  QString name;
  int samples = 6;
};

Run parse(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  for (const char* name : {"output", "name", "samples"})
    parser.addOption(QCommandLineOption(name, QString(), "value"));
  parser.addOption(QCommandLineOption(QStringList{"h", "help"}));
  if (!parser.parse(QStringList(program) + arguments))
    throw ArgumentError(parser.errorText().toStdString());
  if (parser.isSet("help")) return Run{"--help", {}, {}, 0};
  if (parser.positionalArguments().size() > 1)
    throw ArgumentError("name at most one folder of photographs");
  Run run;
  if (!parser.positionalArguments().isEmpty())
    run.photographs = QDir(parser.positionalArguments().front()).absolutePath();
  run.output = QDir(parser.isSet("output") ? parser.value("output") : "vellora-run").absolutePath();
  if (parser.isSet("samples")) {
    bool ok = false;
    run.samples = parser.value("samples").toInt(&ok);
    if (!ok || run.samples < 1 || run.samples > 100)
      throw ArgumentError("--samples takes a whole number from 1 to 100");
  }
  if (run.photographs.isEmpty()) run.photographs = run.output + "/sample-leaves";
  run.name = parser.isSet("name") ? parser.value("name") : QFileInfo(run.photographs).fileName();
  if (!ProjectFile::isPlainName(run.name) || !ProjectFile::isStorable(run.name))
    throw ArgumentError(
        "the project name " + run.name.toStdString() +
        " may not be empty nor hold \"/\", \"..\", a double quote, a tab or a line break");
  return run;
}

}  // namespace

bool LeafRunCommand::hasDisplay() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform == "offscreen" || platform == "minimal") return false;
  return !platform.isEmpty() || !qgetenv("DISPLAY").isEmpty() ||
         !qgetenv("WAYLAND_DISPLAY").isEmpty();
}

QString LeafRunCommand::usage() {
  return QStringLiteral(
      "Usage: vellora-leaves [FOLDER] [options]\n"
      "Starts the stand-in host with the Vellora plug-in on FOLDER, a folder of leaf photographs\n"
      "(TIFF, JPEG or PNG, one slice each), or on sample leaves drawn into the output folder when\n"
      "no folder is named. Without a display the host runs every built module in order: it\n"
      "creates the project, takes the blade-petiole junctions from FOLDER/junctions.tsv (image,\n"
      "x1, y1, x2, y2 in pixels, tab-separated), saves the stack and prints where it wrote\n"
      "everything.\n"
      "\n"
      "Options:\n"
      "  --output <dir>   the project's folder, for its file, the stack and the tables "
      "(vellora-run)\n"
      "  --name <name>    the project's name (the photographs' folder name)\n"
      "  --samples <n>    the number of sample leaves to draw without FOLDER (6)\n"
      "  -h, --help       this text\n");
}

int LeafRunCommand::run(const QStringList& arguments, QTextStream& out, QTextStream& err) {
  Run run;
  try {
    run = parse(arguments);
  } catch (const ArgumentError& error) {
    err << program << ": " << error.what() << "\n" << usage();
    return 2;
  }
  if (run.photographs == "--help") {
    out << usage();
    return 0;
  }
  try {
    if (!QDir().mkpath(run.output))
      throw std::runtime_error("cannot create the folder " + run.output.toStdString());
    if (!QFileInfo(run.photographs).isDir()) {
      SampleLeafSet samples;
      samples.count = run.samples;
      samples.write(run.photographs);
      out << program << ": " << run.samples << " sample leaves drawn into " << run.photographs
          << "\n";
    }
    HostOptions options;
    options.folder = run.photographs;
    options.plugin = VELLORA_PLUGIN_FILE;
    options.timeout = 0;
    if (!hasDisplay()) {
      std::map<QString, BatchScript::Junctions> junctions;
      QStringList problems;
      const QString junctionFile = run.photographs + '/' + SampleLeafSet::junctionFileName;
      if (!BatchScript::readJunctions(junctionFile, junctions, problems))
        out << program << ": no junction file " << junctionFile << "\n";
      for (const QString& problem : problems) out << program << ": " << problem << ", ignored\n";
      const QStringList photographs = PhotoStackBuilder(run.photographs).photographs();
      options.script = run.output + "/vellora-leaves.script";
      QFile script(options.script);
      if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw std::runtime_error("cannot write the script " + options.script.toStdString());
      script.write(BatchScript::write(photographs, junctions, run.output, run.name).toUtf8());
    }
    out.flush();
    Host host(options);
    return host.exec();
  } catch (const Exception& error) {
    err << program << ": " << QString::fromStdString(error.getWhat()) << "\n";
  } catch (const std::exception& error) {
    err << program << ": " << error.what() << "\n";
  }
  return 1;
}
