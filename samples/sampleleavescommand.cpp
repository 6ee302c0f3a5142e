/*
 * Turns the command line into one SampleLeafSet, has it written into the named folder and reports
 * through the two streams and an exit status. Qt's parser checks the option names first; parseSet
 * then converts the values with small helpers that throw UsageError at the first bad one, and only
 * after that is anything written. run() turns exceptions into the status: 2 with the usage text
 * for a mistake in the command, 1 for a failure during the work, 0 for success or help.
 */
#include "samples/sampleleavescommand.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <stdexcept>

#include "samples/sampleleafset.h"

namespace {

// Serves as the prefix of messages and as the program name that the parser expects in front of the
// arguments.
const char* const program = "vellora-sample-leaves";

// Marks mistakes in the command line. It derives from std::runtime_error, so run() must catch it
// before std::exception, or these mistakes would end with status 1 and no usage text.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// For example "--count 0: must be a whole number from 1 to 9999". The three texts are filled in by
// a single arg() call, so a "%1" typed by the user is shown as it is and not replaced.
[[noreturn]] void refuse(const QString& option, const QString& value, const char* rule) {
  throw UsageError(QStringLiteral("--%1 %2: %3").arg(option, value, rule).toStdString());
}

int integer(const QCommandLineParser& parser, const QString& option, int from, int to, const char* rule) {
  bool ok = false;
  // toInt clears ok for empty text, trailing characters and numbers too large for an int, so only
  // complete numbers reach the range test. Both limits are allowed values.
  const int value = parser.value(option).toInt(&ok);
  if (!ok || value < from || value > to) refuse(option, parser.value(option), rule);
  return value;
}

double real(const QCommandLineParser& parser, const QString& option, double from, double to, const char* rule) {
  bool ok = false;
  const double value = parser.value(option).toDouble(&ok);
  if (!ok || value < from || value > to) refuse(option, parser.value(option), rule);
  return value;
}

// The index of the option's value among the choices.
int choice(const QCommandLineParser& parser, const QString& option, const QStringList& choices) {
  // The match is exact and case-sensitive: "Grey" is refused where "grey" is accepted.
  const int index = choices.indexOf(parser.value(option));
  if (index < 0)
    throw UsageError(QStringLiteral("--%1 %2: must be one of %3")
                         .arg(option, parser.value(option), choices.join(", "))
                         .toStdString());
  return index;
}

SampleLeafSet parseSet(const QCommandLineParser& parser) {
  SampleLeafSet set;
  // The isSet tests keep the defaults of SampleLeafSet for absent options; without them the
  // parser's empty value would be refused as a number.
  if (parser.isSet("count")) set.count = integer(parser, "count", 1, 9999, "must be a whole number from 1 to 9999");
  if (parser.isSet("size")) {
    // At most five digits per side keep both numbers well within an int. Text of another form
    // becomes 0 x 0 and fails the same range test as a size that is too small, so one message
    // covers both.
    const auto match = QRegularExpression("^(\\d{1,5})x(\\d{1,5})$").match(parser.value("size"));
    const int width = match.hasMatch() ? match.captured(1).toInt() : 0;
    const int height = match.hasMatch() ? match.captured(2).toInt() : 0;
    if (width < 100 || height < 100 || width > 20000 || height > 20000)
      refuse("size", parser.value("size"), "must be <width>x<height>, each from 100 to 20000 pixels");
    set.imageSize = QSize(width, height);
  }
  if (parser.isSet("seed")) {
    bool ok = false;
    // toUInt already refuses negative numbers and those above 4294967295, which is why no range
    // test follows.
    set.seed = parser.value("seed").toUInt(&ok);
    if (!ok) refuse("seed", parser.value("seed"), "must be a whole number from 0 to 4294967295");
  }
  // Both lists must hold the same names in the same order, since the index found in one picks from
  // the other.
  if (parser.isSet("format")) set.format = QStringList{"tif", "png"}.at(choice(parser, "format", {"tif", "png"}));
  // The index is cast straight to the enum, so the names must follow the order of its values:
  // "grey" is at 1, which is Kind::Grey. Background and venation below depend on their enums in
  // the same way.
  if (parser.isSet("image"))
    set.style.kind = static_cast<LeafStyle::Kind>(choice(parser, "image", {"binary", "grey", "colour"}));
  if (parser.isSet("background"))
    set.style.background = static_cast<LeafStyle::Background>(choice(parser, "background", {"dark", "light"}));
  if (parser.isSet("noise")) set.style.noise = real(parser, "noise", 0, 100, "must be a number from 0 to 100");
  if (parser.isSet("gradient")) set.style.gradient = real(parser, "gradient", 0, 1, "must be a number from 0 to 1");
  if (parser.isSet("venation"))
    set.style.venation = static_cast<LeafStyle::Venation>(choice(parser, "venation", {"pinnate", "palmate"}));
  set.style.veins = !parser.isSet("no-veins");
  // 0 draws leaves without primary teeth; leaving the option out keeps -1, which lets each leaf
  // draw its own count.
  if (parser.isSet("teeth")) set.teethPerSide = integer(parser, "teeth", 0, 40, "must be a whole number from 0 to 40");
  set.secondaryTeeth = parser.isSet("secondary");
  set.identical = parser.isSet("identical");
  if (parser.isSet("prefix")) {
    // Stricter than the check in SampleLeafSet::write, which refuses only separators and an empty
    // prefix: here spaces, dots and long names are refused as well.
    if (!QRegularExpression("^[A-Za-z0-9_-]{1,64}$").match(parser.value("prefix")).hasMatch())
      refuse("prefix", parser.value("prefix"), "must be 1 to 64 letters, digits, '_' or '-'");
    set.prefix = parser.value("prefix");
  }
  return set;
}

}  // namespace

// The defaults in parentheses repeat the initial values in SampleLeafSet and LeafStyle, and the
// ranges of names repeat parseSet; a change there has to be made here too.
QString SampleLeavesCommand::usage() {
  return QStringLiteral(
      "Usage: vellora-sample-leaves <folder> [options]\n"
      "Draws leaf pictures with known landmarks into <folder>, with the junction file\n"
      "junctions.tsv (image, x1, y1, x2, y2: the two blade-petiole junctions) and the ground\n"
      "truth teeth.tsv (image, landmark, rank, x, y: every junction, sinus, tooth tip and apex\n"
      "along the outline; rank 1 primary, 2 secondary). x is the column and y the row of a\n"
      "pixel, counted from 0 at the top-left corner.\n"
      "\n"
      "Options:\n"
      "  --count <n>              number of leaves (6)\n"
      "  --size <width>x<height>  picture size in pixels (1200x900)\n"
      "  --seed <n>               seed of the shapes and the noise (1)\n"
      "  --format <tif|png>       picture files (tif)\n"
      "  --image <kind>           colour, grey or binary (colour)\n"
      "  --background <dark|light>  background (dark)\n"
      "  --noise <sigma>          Gaussian noise in grey levels, photographs only (5)\n"
      "  --gradient <g>           illumination change across the picture, photographs only (0.2)\n"
      "  --venation <pinnate|palmate>  veins drawn on photographs (pinnate)\n"
      "  --no-veins               draw no veins\n"
      "  --teeth <n>              primary teeth on each side (drawn from 4 to 7 per leaf)\n"
      "  --secondary              a secondary tooth on the basal flank of every primary tooth\n"
      "  --identical              every leaf the same: same shape, same picture\n"
      "  --prefix <name>          file name prefix (leaf)\n"
      "  -h, --help               this text\n");
}

int SampleLeavesCommand::run(const QStringList& arguments, QTextStream& out, QTextStream& err) {
  QCommandLineParser parser;
  // Makes "-seed 7" mean the same as "--seed 7"; by default Qt would read it as the separate short
  // options s, e, e and d.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  // The value name in the third argument is what makes an option take a value; the options added
  // without one are plain switches. A name that parseSet asks for must be declared here, or it
  // counts as never set.
  for (const char* name : {"count", "size", "seed", "format", "image", "background", "noise",
                           "gradient", "venation", "teeth", "prefix"})
    parser.addOption(QCommandLineOption(name, QString(), "value"));
  for (const char* name : {"no-veins", "secondary", "identical"}) parser.addOption(QCommandLineOption(name));
  parser.addOption(QCommandLineOption(QStringList{"h", "help"}));
  try {
    // parse() returns false on an error, where process() would end the program itself, so the
    // caller keeps control of output and status. It skips the first entry, hence the program name
    // in front.
    if (!parser.parse(QStringList(program) + arguments)) throw UsageError(parser.errorText().toStdString());
    // Tested before the folder is required, so that help works without one.
    if (parser.isSet("help")) {
      out << usage();
      return 0;
    }
    if (parser.positionalArguments().size() != 1) throw UsageError("name one output folder");
    // All values are checked here, before write() touches the disk.
    const SampleLeafSet set = parseSet(parser);
    const QString folder = parser.positionalArguments().front();
    const QStringList names = set.write(folder);
    // Reached only when the whole set has been written. The count is at least 1, so front() and
    // back() have a name to return; two leaves are listed as "leaf_01.tif .. leaf_02.tif", a
    // single one without the dots.
    out << program << ": " << names.size() << (names.size() == 1 ? " leaf" : " leaves") << " of "
        << set.imageSize.width() << " x " << set.imageSize.height() << " pixels in " << folder << ": "
        << names.front() << (names.size() > 1 ? " .. " + names.back() : QString()) << ", "
        << SampleLeafSet::junctionFileName << ", " << SampleLeafSet::teethFileName << "\n";
    return 0;
  } catch (const UsageError& error) {
    err << program << ": " << error.what() << "\n" << usage();
    return 2;
  } catch (const std::exception& error) {
    // The command was understood but the work failed, for instance on a full disk, so the reason
    // is shown without the usage text.
    err << program << ": " << error.what() << "\n";
    return 1;
  }
}
