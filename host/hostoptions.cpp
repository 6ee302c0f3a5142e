#include "host/hostoptions.h"

#include <QCommandLineParser>

#include "core/lengthunit.h"

namespace {

// The unit with that symbol ("um" for the micrometre too), or none.
std::optional<LengthUnit> unitOf(QString symbol) {
  if (symbol == "um") symbol = QString::fromUtf8("\u00b5m");
  for (int scale : LengthUnit::availableScales()) {
    LengthUnit unit;
    unit.setScale(scale);
    if (QString::fromStdString(unit.symbol()) == symbol) return unit;
  }
  return std::nullopt;
}

}  // namespace

bool HostOptions::parse(const QStringList& arguments, QString& error) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Stand-in stack host: builds a stack from a folder of leaf photographs (TIFF, JPEG, PNG), "
      "shows it, and loads a stack plug-in.");
  parser.addHelpOption();
  parser.addPositionalArgument(
      "folder", "The folder of photographs, one slice per file; a file is read as a stack "
                "description (.sdf).");
  const QCommandLineOption pluginOption("plugin", "The stack plug-in library to load.", "file");
  const QCommandLineOption scriptOption(
      "script", "Runs the script, then quits with its status (see the host's README section).",
      "file");
  const QCommandLineOption logOption("event-log", "Writes every event the host hears.", "file");
  const QCommandLineOption cacheOption(
      "cache", "Where JPEG and PNG photographs are converted to TIFF (default FOLDER/.vellora-cache).",
      "dir");
  const QCommandLineOption sizeOption(
      "pixel-size", "Pixel width and height (one number: square pixels) for every slice.", "w[,h]");
  const QCommandLineOption unitOption("unit", "The unit of --pixel-size (default um).", "symbol",
                                      "um");
  const QCommandLineOption timeoutOption(
      "timeout", "Seconds a script may run before it fails (0: no limit).", "seconds", "600");
  parser.addOptions({pluginOption, scriptOption, logOption, cacheOption, sizeOption, unitOption,
                     timeoutOption});
  if (!parser.parse(arguments)) {
    error = parser.errorText();
    return false;
  }
  if (parser.isSet("help")) {
    helpAsked = true;
    helpText = parser.helpText();
    return true;
  }
  if (parser.positionalArguments().size() != 1) {
    error = "Give one folder of photographs.";
    return false;
  }
  folder = parser.positionalArguments().front();
  plugin = parser.value(pluginOption);
  script = parser.value(scriptOption);
  eventLog = parser.value(logOption);
  cacheFolder = parser.value(cacheOption);
  bool ok = false;
  timeout = parser.value(timeoutOption).toInt(&ok);
  if (!ok || timeout < 0) {
    error = "--timeout takes a whole number of seconds.";
    return false;
  }
  if (parser.isSet(sizeOption)) {
    const QStringList sizes = parser.value(sizeOption).split(',');
    bool okWidth = false, okHeight = true;
    const float width = sizes[0].toFloat(&okWidth);
    const float height = sizes.size() > 1 ? sizes[1].toFloat(&okHeight) : width;
    const std::optional<LengthUnit> unit = unitOf(parser.value(unitOption));
    if (sizes.size() > 2 || !okWidth || !okHeight || !(width > 0) || !(height > 0) || !unit) {
      error = "--pixel-size takes one or two positive numbers and --unit a length symbol.";
      return false;
    }
    PixelCalibration fixed;
    fixed.setLengthUnit(*unit);
    fixed.setPixelWidth(width);
    fixed.setPixelHeight(height);
    fixed.compute();
    calibration = fixed;
  }
  return true;
}
