/*
 * Drives the options of a run from one table: each row holds an option's page, label, kind, range,
 * defaults and the function that turns its value into script commands. The constructor fills the
 * values from the defaults, read() checks and stores what the command line gives and settles which
 * method is chosen, and pageCommands() then writes the commands for one page. The parser's
 * options, the printed settings and the help walk the same table, so a new row shows up in all of
 * them. Values stay texts throughout, and an empty one for a number, file or choice means that the
 * page decides.
 */
#include "plugin/tool/leafrunsettings.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>
#include <functional>
#include <vector>

#include "host/scriptrunner.h"
#include "plugin/projectfile.h"
#include "plugin/vellorawindow.h"

namespace {

// The kind decides how a value is checked, whether the option takes a value, and how the help
// shows it. Text is also treated apart when defaults are compared.
enum Kind { Choice, Whole, Real, Flag, Text, File };

using Commands = std::function<QStringList(const QString&)>;

// The text members are plain pointers, which suffices because the table fills them with string
// literals that live as long as the program.
struct Setting {
  const char* option;
  // The module page the setting belongs to; pageCommands() selects by it and the printed texts
  // take their caption from it.
  int row;
  const char* label;  // the page's own words for the setting
  Kind kind;
  const char* range;  // "a|b|c" for a choice, "low..high" for a number
  // Either a real value, such as "100", or words describing what the page does, such as "half the
  // slices". Words are for printing and must never be sent to a widget.
  const char* pageDefault;
  // An empty text differs from nullptr: it leaves the choice to the page, and no command is
  // written while the value stays empty.
  const char* runDefault;  // nullptr: the page's
  // Several values may be joined by '|', as in "normalization=averages|target-lengths"; the first
  // is the one read() picks when the setting is given alone.
  const char* owner;       // "option=value": a setting of that choice only
  Commands commands;
  // The page keeps it from one selection or window to the next: its command is always written.
  bool kept = false;
};

// A word of the script: bare when it is one plain word, quoted otherwise.
QString q(const QString& text) {
  static const QRegularExpression plain("^[A-Za-z0-9._-]+$");
  // An empty text does not match the pattern, so it is quoted and still counts as a word.
  return plain.match(text).hasMatch() ? text : ScriptRunner::quoted(text);
}

Commands setting(const char* widget) {
  return [widget](const QString& value) {
    // Both texts go into one arg() call, so a "%1" typed in a value is not taken for a
    // placeholder.
    return QStringList{QString("set %1 %2").arg(widget, q(value))};
  };
}

// Maps a value to the clicks that reach it from the page's default state. A value absent from the
// map writes nothing, so the page must still show its default when the commands run; an empty map
// leaves the value to callers of value().
Commands clicks(std::map<QString, QStringList> byValue) {
  return [byValue](const QString& value) {
    const auto found = byValue.find(value);
    return found == byValue.end() ? QStringList() : found->second;
  };
}

Commands fileChoice(const char* button) {
  return [button](const QString& file) {
    // The path is made absolute so that it no longer depends on the current directory. The file
    // command has to stay ahead of the click on the button.
    return QStringList{"file " + q(QFileInfo(file).absoluteFilePath()), QString("click ") + button};
  };
}

const std::vector<Setting>& settings() {
  using W = VelloraWindow;
  // Row order is also the order of the commands, so a method stands before the settings that
  // belong to it: "normalization" is clicked before "bins" is set. Built once, at the first call.
  static const std::vector<Setting> table = {
      {"name", W::ProjectRow, "New project: Name", Text, "", "the photographs' folder name", "",
       nullptr, setting("nameEdit")},
      {"species", W::ProjectRow, "New project: Species", Text, "", "", nullptr, nullptr,
       setting("speciesEdit")},
      {"genotype", W::ProjectRow, "New project: Genotype", Text, "", "", nullptr, nullptr,
       setting("genotypeEdit")},
      {"age", W::ProjectRow, "New project: Age", Text, "", "", nullptr, nullptr,
       setting("ageEdit")},
      {"leaf-group", W::ProjectRow, "New project: Leaf group", Text, "", "", nullptr, nullptr,
       setting("leafGroupEdit")},
      {"growth-conditions", W::ProjectRow, "New project: Growth conditions", Text, "", "", nullptr,
       nullptr, setting("growthConditionEdit")},
      {"venation", W::ProjectRow, "New project: Venation Type", Choice, "pinnate|palmate",
       "pinnate", nullptr, nullptr, clicks({{"palmate", {"click palmateButton"}}})},
      {"background", W::ExtractContourRow, "Background Selector", Choice, "auto|light|dark", "dark",
       "auto", nullptr, clicks({{"light", {"click lightBackgroundButton"}}})},
      {"channel", W::ExtractContourRow, "Channel selector", Choice, "intensity|red|green|blue",
       "intensity", nullptr, nullptr,
       clicks({{"red", {"click redButton"}},
               {"green", {"click greenButton"}},
               {"blue", {"click blueButton"}}})},
      {"binary", W::ExtractContourRow, "Image type: Binary", Flag, "", "off", nullptr, nullptr,
       clicks({{"on", {"click imageTypeCheckBox"}}})},
      {"fidelity", W::ExtractContourRow, "Fidelity ratio (%)", Whole, "10..100", "100", nullptr,
       nullptr, setting("fidelitySpinBox"), true},
      {"sinus-neighbourhood", W::ExtractSinusRow, "Half Neighbourhood (contour vertices)", Whole,
       "1..200", "25", nullptr, nullptr, setting("neighbourhoodSpinBox"), true},
      {"sinus-angle", W::ExtractSinusRow, "Maximum Negative Curvature (angle, degrees)", Whole,
       "1..179", "145", nullptr, nullptr, setting("curvatureAngleSpinBox"), true},
      {"single-sinuses", W::ExtractSinusRow,
       "the answer to \"Do you want to keep all single sinuses?\"", Choice, "drop|keep", "drop",
       nullptr, nullptr, clicks({})},
      {"tips", W::ExtractTipsRow, "Maximal Positive Curvature or Local Symmetry Maximun", Choice,
       "curvature|symmetry", "curvature", nullptr, nullptr,
       clicks({{"symmetry", {"click symmetryButton"}}})},
      {"tips-neighbourhood", W::ExtractTipsRow, "neighbourhood (% length of the tooth)", Whole,
       "2..50", "10", nullptr, "tips=curvature", setting("tipsNeighbourhoodSpinBox")},
      {"hierarchy", W::HierarchyRow, "No Hierarchy, Iterative or Recursive Method", Choice,
       "none|iterative|recursive", "no method", "iterative", nullptr,
       // Twice on another method first: only the chosen one is on, whatever the page showed.
       clicks({{"none",
                {"click hierarchyIterativeGroupBox", "click hierarchyIterativeGroupBox",
                 "click noHierarchyGroupBox"}},
               {"iterative",
                {"click noHierarchyGroupBox", "click noHierarchyGroupBox",
                 "click hierarchyIterativeGroupBox"}},
               {"recursive",
                {"click noHierarchyGroupBox", "click noHierarchyGroupBox",
                 "click hierarchyArabidoGroupBox"}}}),
       true},
      {"stringency", W::HierarchyRow, "Iterative Method: Stringency factor", Real, "0.05..1", "0.3",
       nullptr, "hierarchy=iterative", setting("toleranceSpinBox"), true},
      {"limit-angle", W::HierarchyRow, "Recursive Method: Limit angle (degrees)", Whole, "1..179",
       "45", nullptr, "hierarchy=recursive", setting("angleLimitSpinBox"), true},
      {"distal-teeth", W::HierarchyRow, "Recursive Method: Enable distal teeth detection", Flag, "",
       "off", nullptr, "hierarchy=recursive", setting("distalTeethCheckBox"), true},
      {"prefix", W::AnalysisRow, "Prefix name", Text, "", "the project's name", "", nullptr,
       [](const QString& prefix) {
         // The same button is clicked before and after the edit, so these three commands belong
         // together in this order.
         return QStringList{"click changePrefixButton", "set prefixEdit " + q(prefix),
                            "click changePrefixButton"};
       }},
      {"primary-sinuses", W::NormalizationRow, "1: Resampling: Primary Sinuses", Choice, "on|off",
       "off", "on", nullptr, clicks({{"on", {"click primarySinusCheckBox"}}})},
      {"primary-peaks", W::NormalizationRow, "1: Resampling: Primary Peaks", Choice, "on|off",
       "off", nullptr, "primary-sinuses=on", clicks({{"on", {"click primaryPeaksCheckBox"}}})},
      {"normalization", W::NormalizationRow, "2: Normalization Methods", Choice,
       "bins|bin-file|averages|target-lengths", "no method", "bins", nullptr,
       clicks({{"bins", {"click basedOnBinsBox", "click automaticBinsEditor"}},
               {"bin-file", {"click basedOnBinsBox", "click userBinsEditor"}},
               {"averages", {"click movingAveragingBox", "click movingAveragesEditor"}},
               {"target-lengths", {"click movingAveragingBox", "click targetLengthsEditor"}}})},
      {"bins", W::NormalizationRow, "Automatically-defined bins: Number of bins", Whole, "1..99",
       "half the slices, 1 below 10 slices", "", "normalization=bins", setting("binsSpinBox")},
      {"bin-file", W::NormalizationRow, "User-defined bins: Upload file", File, "", "none", "",
       "normalization=bin-file", fileChoice("binFileButton")},
      {"averages", W::NormalizationRow, "Automatically calculated sampling: Number of averages",
       Whole, "1..500", "half the slices", "", "normalization=averages",
       setting("averagesSpinBox")},
      {"target-lengths", W::NormalizationRow, "User-defined target lengths: Upload file", File, "",
       "none", "", "normalization=target-lengths", fileChoice("targetFileButton")},
      {"neighbor-rank", W::NormalizationRow, "Moving Averaging: neighbor rank", Whole, "2..166",
       "a fifth of the slices, at most a third", "", "normalization=averages|target-lengths",
       setting("knnRankSpinBox")},
  };
  return table;
}

QString defaultOf(const Setting& s) {
  // Tests the pointer and not the text, so an empty run default wins over the page's wording:
  // "bins" starts as "", not as "half the slices".
  return QString::fromUtf8(s.runDefault ? s.runDefault : s.pageDefault);
}

// The page's default as a value: a default the page computes or describes in words is none.
bool isPageDefault(const Setting& s, const QString& value) {
  // The comparison is by text: "010" is a valid 10 for tips-neighbourhood but counts as different
  // from "10", which only writes a command that changes nothing.
  return value.isEmpty() || value == QString::fromUtf8(s.pageDefault);
}

// Returns the message for a wrong value, or an empty text when it holds. Defaults do not pass
// through here, so a described or empty default needs no valid form.
QString checked(const Setting& s, const QString& value) {
  const QString option = QString("--%1 %2: ").arg(s.option, value);
  switch (s.kind) {
    case Choice:
      if (!QString(s.range).split('|').contains(value))
        return option + "choose one of " + QString(s.range).replace('|', ", ");
      return QString();
    case Whole:
    case Real: {
      const QStringList ends = QString(s.range).split("..");
      bool ok = false;
      // toInt refuses "2.5" and an empty text, so a whole number is never rounded silently.
      const double number = s.kind == Whole ? value.toInt(&ok) : value.toDouble(&ok);
      if (!ok || !std::isfinite(number) || number < ends[0].toDouble() ||
          number > ends[1].toDouble())
        return option + (s.kind == Whole ? "a whole number from " : "a number from ") + ends[0] +
               " to " + ends[1];
      return QString();
    }
    case Text:
      return QString();
    case File:
      // A relative name is looked up from the current directory.
      if (!QFileInfo(value).isFile() || !QFileInfo(value).isReadable())
        return option + "no readable file of that name";
      return QString();
    // Nothing to check: read() supplies "on" itself and the command line carries no value for a
    // switch.
    case Flag:
      return QString();
  }
  return QString();
}

}  // namespace

LeafRunSettings::LeafRunSettings() {
  // Gives each option of the table an entry, so that a later lookup finds a value whether or not
  // the user gave one.
  for (const Setting& s : settings()) values[s.option] = defaultOf(s);
}

void LeafRunSettings::addOptions(QCommandLineParser& parser) {
  // The value name "value" is what makes the parser expect an argument; switches go without it.
  // The descriptions stay empty because help() writes its own text.
  for (const Setting& s : settings())
    parser.addOption(s.kind == Flag ? QCommandLineOption(s.option)
                                    : QCommandLineOption(s.option, QString(), "value"));
}

// Works in two passes, since a method and its settings may come in either order on the command
// line: first all given values are stored, then the owners are compared. It returns at the first
// error with earlier options already stored, so the settings are not to be used after one.
QString LeafRunSettings::read(const QCommandLineParser& parser) {
  for (const Setting& s : settings()) {
    if (!parser.isSet(s.option)) continue;
    const QString value = s.kind == Flag ? QString("on") : parser.value(s.option);
    const QString error = checked(s, value);
    if (!error.isEmpty()) return error;
    values[s.option] = value;
    given[s.option] = true;
  }
  for (const Setting& s : settings()) {
    if (!s.owner || !isGiven(s.option)) continue;
    const QStringList owner = QString(s.owner).split('=');
    const QStringList choices = owner[1].split('|');
    // Only a default method may be replaced. --limit-angle 60 alone turns hierarchy from
    // "iterative" to "recursive", and --neighbor-rank 3 alone turns normalization from "bins" to
    // "averages", the first of its two choices.
    if (!isGiven(owner[0]) && !choices.contains(values[owner[0]])) {
      values[owner[0]] = choices.front();
      // Marked as given so that neither a later row nor setDefault() replaces the method again.
      given[owner[0]] = true;
    }
    // Reached with a mismatch only when the method was already fixed: --normalization bins with
    // --bin-file ends here.
    if (!choices.contains(values[owner[0]]))
      return QString("--%1 is a setting of --%2 %3, not of --%2 %4")
          .arg(s.option, owner[0], choices.join(" or "), values[owner[0]]);
  }
  return QString();
}

QString LeafRunSettings::value(const QString& option) const {
  const auto found = values.find(option);
  // An unknown option gives an empty text, the same as a default left to the page, so a misspelt
  // name goes unnoticed.
  return found == values.end() ? QString() : found->second;
}

void LeafRunSettings::setDefault(const QString& option, const QString& value) {
  // The value is stored unchecked and the option stays not given, so a further call may replace it
  // again.
  if (!isGiven(option)) values[option] = value;
}

bool LeafRunSettings::applies(const char* owner) const {
  if (!owner) return true;
  const QStringList choice = QString(owner).split('=');
  // Looks at the current value of the owner, whether it was given or is a default.
  return choice[1].split('|').contains(value(choice[0]));
}

QStringList LeafRunSettings::pageCommands(int row) const {
  QStringList commands;
  for (const Setting& s : settings()) {
    const QString v = value(s.option);
    // For a text the page default is only a description, so being filled in is what counts;
    // otherwise a project named like that description would be dropped.
    const bool differs = s.kind == Text ? !v.isEmpty() : !isPageDefault(s, v);
    // A kept setting is written even at its default: fidelity 100 gives "set fidelitySpinBox 100",
    // while tips-neighbourhood 10 gives nothing and 12 gives "set tipsNeighbourhoodSpinBox 12". An
    // empty value is never sent, and neither is a setting of a method that is not chosen.
    if (s.row == row && applies(s.owner) && !v.isEmpty() && (differs || s.kept))
      commands << s.commands(v);
  }
  return commands;
}

// Lists settings of methods that are not chosen as well, with the values they would have.
QStringList LeafRunSettings::describe() const {
  QStringList lines;
  for (const Setting& s : settings()) {
    const QString v = value(s.option);
    // Three forms of a value: an empty bins shows "(the page's: half the slices)", an empty text
    // or one with a space is put in quotes, and the rest stand bare.
    QString line =
        QString("  %1, %2: --%3 %4")
            .arg(VelloraWindow::caption(s.row).trimmed(), s.label, s.option,
                 v.isEmpty() && s.kind != Text    ? "(the page's: " + QString(s.pageDefault) + ")"
                 : v.isEmpty() || v.contains(' ') ? '"' + v + '"'
                                                  : v);
    // Texts are left out since their page default is a description. With the run's own default,
    // hierarchy shows "--hierarchy iterative (the page's default: no method)".
    if (!isPageDefault(s, v) && s.kind != Text)
      line += QString(" (the page's default: %1)").arg(s.pageDefault);
    lines << line;
  }
  return lines;
}

QString LeafRunSettings::help() {
  QString text;
  for (const Setting& s : settings()) {
    const QString syntax = s.kind == Flag     ? QString()
                           : s.kind == Choice ? QString(" ") + QString(s.range)
                           : s.kind == File   ? QString(" <file>")
                           : s.kind == Text   ? QString(" <text>")
                                              : QString(" <%1>").arg(s.range);
    QString defaults = QString(s.pageDefault).isEmpty() ? QString("empty") : QString(s.pageDefault);
    // Both defaults are shown only if the run has a non-empty one of its own that differs:
    // background reads "auto; the page's: dark", while bins, with an empty run default, shows just
    // the page's wording.
    if (s.runDefault && QString(s.runDefault) != s.pageDefault && *s.runDefault)
      defaults = QString("%1; the page's: %2").arg(s.runDefault, s.pageDefault);
    text += QString("  --%1%2\n      %3, %4 (%5)\n")
                .arg(s.option, syntax, VelloraWindow::caption(s.row).trimmed(), s.label, defaults);
  }
  return text;
}
