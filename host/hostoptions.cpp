/*
 * Splits a command line between the host and Qt, then turns the host's share into the fields of
 * HostOptions. takeOwnArguments() must run first, because Qt has options of the same name such as
 * "plugin", which withoutQtOptions() would otherwise drop with their values. parse() expects the
 * filtered rest, program name first, followed by the list that was taken out. One table drives
 * recognition, parsing and the help text, so a new row reaches all three, but parse() still has to
 * fetch its value.
 */
#include "host/hostoptions.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "core/lengthunit.h"

namespace {

// The host's options; every one takes a value.
struct OptionText {
  const char* name;
  const char* description;
  const char* valueName;
  const char* defaultValue;
};

const OptionText hostOptions[] = {
    {"plugin", "The stack plug-in library to load.", "file", ""},
    {"script",
     "Runs the script (at most 16 MiB, no NUL byte), then quits with its status (its commands: "
     "README, \"The stand-in host\").",
     "file", ""},
    {"event-log", "Writes every event the host hears.", "file", ""},
    {"cache",
     "Where JPEG and PNG photographs are converted to TIFF (default: a folder per FOLDER under "
     "$XDG_CACHE_HOME/vellora, else ~/.cache/vellora).",
     "dir", ""},
    {"pixel-size", "Pixel width and height (one number: square pixels) for every slice.", "w[,h]",
     ""},
    {"unit", "The unit of --pixel-size (default um).", "symbol", "um"},
    {"timeout", "Seconds a script may run before it fails (0: no limit).", "seconds", "600"},
};

const char* const description =
    "Stand-in stack host: builds a stack from a folder of leaf photographs (TIFF, JPEG, PNG),\n"
    "shows it, and loads a stack plug-in.";
const char* const positionalName = "FOLDER or STACK.sdf";
const char* const positionalText =
    "The folder of photographs, one slice per file; a file is read as a stack description (.sdf).";

// The options of Qt's application objects that take a value as the next argument.
const char* const qtValueOptions[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "geometry",
    "qwindowtitle", "title", "qwindowicon", "icon", "session", "display", "name", "style",
    "stylesheet"};
// And those that take none.
const char* const qtFlags[] = {"reverse", "testability", "widgetcount", "nograb", "dograb",
                               "sync"};

// The name of "-name", "--name" or "-name=VALUE", or nothing.
QString nameOf(const QString& argument, bool& withValue) {
  // A lone "-" or "--" is no option; the null name returned for it matches nothing in the tables.
  if (!argument.startsWith('-') || argument == "-" || argument == "--") return QString();
  QString name = argument.mid(argument.startsWith("--") ? 2 : 1);
  // "-style=fusion" gives the name "style" and withValue true, which tells the caller that the
  // next argument is not this option's value.
  withValue = name.contains('=');
  return name.section('=', 0, 0);
}

bool isOneOf(const QString& name, const char* const* first, const char* const* last) {
  return std::any_of(first, last, [&](const char* option) { return name == option; });
}

// Whether the argument is "--name" or "--name=VALUE" of a host option, or asks for help.
bool isHostOption(const char* argument) {
  if (std::strcmp(argument, "-h") == 0 || std::strcmp(argument, "--help") == 0) return true;
  if (std::strncmp(argument, "--", 2) != 0) return false;
  const char* name = argument + 2;
  // The length up to "=" must match as well as the characters, otherwise "--plug" would pass for
  // "--plugin".
  const std::size_t length = std::strcspn(name, "=");
  for (const OptionText& option : hostOptions)
    if (std::strlen(option.name) == length && std::strncmp(option.name, name, length) == 0)
      return true;
  return false;
}

// "  name  text", the text wrapped in lines of at most 100 columns beside the names.
QStringList helpEntry(const QString& name, const QString& text) {
  // Two blanks, a name padded to 28 columns and two more blanks make the 32 columns; the negative
  // width aligns the name to the left.
  const int indent = 32;
  QStringList lines{QString("  %1  ").arg(name, -(indent - 4))};
  for (const QString& word : text.split(' ')) {
    // A break needs text beyond the indent, so a word too long for a line still goes on the line
    // at hand and leaves no blank one before it.
    if (lines.back().size() > indent && lines.back().size() + 1 + word.size() > 100)
      lines << QString(indent, ' ');
    if (lines.back().size() > indent) lines.back() += ' ';
    lines.back() += word;
  }
  return lines;
}

QString usage() {
  QStringList lines{QString("Usage: vellora-host [options] %1").arg(positionalName), "",
                    description, "", "Options:"};
  lines << helpEntry("-h, --help", "Displays this help.");
  for (const OptionText& option : hostOptions)
    lines << helpEntry(QString("--%1 <%2>").arg(option.name, option.valueName),
                       option.description);
  lines << "" << "Arguments:" << helpEntry(positionalName, positionalText);
  return lines.join('\n') + '\n';
}

// The unit with that symbol ("um" for the micrometre too), or none.
std::optional<LengthUnit> unitOf(QString symbol) {
  // The ASCII spelling, also the default of --unit, becomes the one with the micro sign U+00B5
  // before the comparison. The Greek letter mu, U+03BC, is another character and is not replaced.
  if (symbol == "um") symbol = QString::fromUtf8("\u00b5m");
  for (int scale : LengthUnit::availableScales()) {
    LengthUnit unit;
    unit.setScale(scale);
    if (QString::fromStdString(unit.symbol()) == symbol) return unit;
  }
  return std::nullopt;
}

}  // namespace

// Reads argv without changing it, so QApplication still finds its options there. From
// "vellora-host -platform offscreen leaves" it keeps "vellora-host" and "leaves".
QStringList HostOptions::withoutQtOptions(int argc, char** argv) {
  QStringList kept;
  for (int i = 0; i < argc; ++i) {
    const QString argument = QString::fromLocal8Bit(argv[i]);
    bool withValue = false;
    // The program name gets a null name and is thus kept, whatever it looks like.
    const QString name = i == 0 ? QString() : nameOf(argument, withValue);
    if (isOneOf(name, std::begin(qtValueOptions), std::end(qtValueOptions))) {
      if (!withValue) ++i;
    } else if (!isOneOf(name, std::begin(qtFlags), std::end(qtFlags))) {
      kept << argument;
    }
  }
  return kept;
}

// Closes the gaps in argv in place: kept is the next slot to write and never passes i. With
// "vellora-host --script a.txt -style fusion leaves", the result is "--script", "a.txt", and argc
// drops from 6 to 4.
QStringList HostOptions::takeOwnArguments(int& argc, char** argv) {
  QStringList own;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    // The "--" itself goes along, so that the parser later takes what follows it as positional
    // arguments. The inner loop runs i up to argc, which ends the outer one too.
    if (std::strcmp(argument, "--") == 0) {
      while (i < argc) own << QString::fromLocal8Bit(argv[i++]);
    } else if (isHostOption(argument)) {
      own << QString::fromLocal8Bit(argument);
      if (!std::strchr(argument, '=') && i + 1 < argc) own << QString::fromLocal8Bit(argv[++i]);
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  // argv must end in a null pointer, and QApplication gets this shortened array.
  argv[argc] = nullptr;
  return own;
}

// The checks run in order and the first failure ends them; fields set before it keep their new
// values, so a false return means the object is not to be used.
bool HostOptions::parse(const QStringList& arguments, QString& error) {
  QCommandLineParser parser;
  parser.addHelpOption();
  for (const OptionText& option : hostOptions)
    parser.addOption(QCommandLineOption(option.name, option.description, option.valueName,
                                        option.defaultValue));
  // QCommandLineParser::parse() just reports errors, whereas process() would print them and end
  // the program itself.
  if (!parser.parse(arguments)) {
    error = parser.errorText();
    return false;
  }
  // Comes before the count of positional arguments, so that --help works without a folder.
  if (parser.isSet("help")) {
    helpAsked = true;
    helpText = usage();
    return true;
  }
  if (parser.positionalArguments().size() != 1) {
    error = "Give one folder of photographs or one STACK.sdf file.";
    return false;
  }
  folder = parser.positionalArguments().front();
  plugin = parser.value("plugin");
  const QFileInfo pluginFile(plugin);
  if (pluginFile.isRelative() && pluginFile.isFile()) plugin = pluginFile.absoluteFilePath();
  script = parser.value("script");
  eventLog = parser.value("event-log");
  cacheFolder = parser.value("cache");
  bool ok = false;
  timeout = parser.value("timeout").toInt(&ok);
  // toInt() clears ok for text such as "1.5". The upper bound is 2147483, so 2147484 is refused:
  // in milliseconds it would overflow an int.
  if (!ok || timeout < 0 || timeout > maxTimeout) {
    error = QString("--timeout takes a whole number of seconds from 0 (no limit) to %1.")
                .arg(maxTimeout);
    return false;
  }
  if (parser.isSet("pixel-size")) {
    const QStringList sizes = parser.value("pixel-size").split(',');
    // okHeight starts true because a single number leaves the height unparsed: "2" gives 2 by 2,
    // "2,3" a width of 2 and a height of 3. split() returns at least one part, so sizes[0] exists.
    bool okWidth = false, okHeight = true;
    const float width = sizes[0].toFloat(&okWidth);
    const float height = sizes.size() > 1 ? sizes[1].toFloat(&okHeight) : width;
    const std::optional<LengthUnit> unit = unitOf(parser.value("unit"));
    // toFloat() accepts "inf" as a number, so ok alone is not enough; a NaN already fails the
    // comparison with 0.
    const auto positive = [](float size) { return size > 0 && std::isfinite(size); };
    if (sizes.size() > 2 || !okWidth || !okHeight || !positive(width) || !positive(height) ||
        !unit) {
      error = "--pixel-size takes one or two positive numbers and --unit a length symbol.";
      return false;
    }
    // Filled in a local object and assigned last, so calibration stays empty unless both sizes and
    // the unit are valid.
    PixelCalibration fixed;
    fixed.setLengthUnit(*unit);
    fixed.setPixelWidth(width);
    fixed.setPixelHeight(height);
    fixed.compute();
    calibration = fixed;
  }
  return true;
}
