/*
 * Writes the command scripts that drive the main window through a batch run, one text per phase.
 * Each script begins with standing answers to message boxes, then creates or opens the project,
 * then runs modules and saves a stack. The phases are linked by files: a later one reopens the
 * project that the first created, and the stacks are saved under names derived from the final one
 * or given by the caller. Nothing is executed here; the functions only return text.
 */
#include "plugin/tool/batchscript.h"

#include <QRegularExpression>
#include <algorithm>

#include "host/scriptrunner.h"
#include "plugin/projectfile.h"
#include "plugin/tool/leafrunsettings.h"
#include "plugin/vellorawindow.h"

namespace {

// An expression that matches exactly one of the names, the longer first.
QString anyOf(QStringList names) {
  // Alternatives are tried from left to right, so with leaf1 before leaf10 the shorter name could
  // match as a mere beginning of the longer.
  std::sort(names.begin(), names.end(),
            [](const QString& a, const QString& b) { return a.size() > b.size(); });
  // Escaping makes a name literal: the dot in "leaf.1" matches only a dot.
  for (QString& name : names) name = QRegularExpression::escape(name);
  return "(" + names.join('|') + ")";
}

QString rule(const char* command, const QString& pattern, const char* button) {
  // The three texts are put in by one call, so a "%3" inside a pattern is not taken for a
  // placeholder.
  return QString("%1 %2 %3").arg(command, ScriptRunner::quoted(pattern), button);
}

const char* processButton(int row) {
  // The normalisation page's button has an object name of its own.
  return row == VelloraWindow::NormalizationRow ? "processNormalizationButton" : "processButton";
}

}  // namespace

QStringList BatchScript::standingAnswers(const LeafRunSettings& settings, const QStringList& slices,
                                         bool landmarks) {
  // The names form a capturing group, while the other groups in the leave-out patterns are
  // non-capturing, so the slice's name is their only capture.
  const QString names = anyOf(slices);
  QStringList rules{"# Standing answers to the message boxes of the modules."};
  rules << rule("on-message", "^Contour extraction is complete", "OK")
        << rule("on-message", "^Extraction of contours failed", "OK");
  if (landmarks) {
    // This setting decides both the extra leave-out rule below and the answer to the single-sinus
    // warning: Yes when they are kept, No otherwise.
    const bool keep = settings.value("single-sinuses") == "keep";
    rules << rule("on-message", "^Please add manually all missing sinuses", "OK");
    // With (?m) the ^ matches at the start of every line, so a slice listed further down in a
    // message is found as well.
    if (keep) rules << rule("leave-out", "(?m)^" + names + " => presence", "Yes");
    rules << rule("on-message", "^Warning, only one sinus detected", keep ? "Yes" : "No")
          << rule("on-message", "^All singles sinus are destroyed", "OK")
          << rule("leave-out", "^Missing (?:Contour|Petiole) in slice number :" + names + "$", "OK")
          << rule("on-message", "^(?:After Extract Contour, don't forget|Please run Extract Sinus)",
                  "OK")
          << rule("on-message", "^These slices have no apex", "OK")
          << rule("leave-out", "(?m)^" + names + ": ", "OK")
          << rule("on-message", "^Primary (?:Sinus|Peak) doublons : ", "OK")
          << rule("on-message", "^Normalization\\nBin\\(s\\) ", "Ignore")
          << rule("on-message", "^No mean shape was made", "OK")
          << rule("on-message",
                  "^(?:Detection of the sinuses|Peaks extraction|(?:No )?Hierarchy process|"
                  "Analysis|Normalization) is complete",
                  "OK");
  }
  // Needed in every phase, since any module can stop on a slice. The colon after the name keeps
  // leaf1 from matching "leaf10:".
  rules << rule("leave-out", " stopped on slice " + names + ":", "OK");
  return rules;
}

namespace {

QString besideStack(const QString& stackFile, const char* suffix) {
  // "run.sdf" becomes "run_sinuses.sdf"; a name without the ending, such as "run", just gets the
  // suffix.
  return (stackFile.endsWith(".sdf") ? stackFile.chopped(4) : stackFile) + suffix;
}

}  // namespace

QString BatchScript::sinusesFile(const QString& stackFile) {
  return besideStack(stackFile, "_sinuses.sdf");
}

QString BatchScript::landmarksFile(const QString& stackFile) {
  return besideStack(stackFile, "_landmarks.sdf");
}

QStringList BatchScript::newProject(const LeafRunSettings& settings, const QString& outputFolder) {
  // The click on New Project opens the form, so the page's settings and the clicks on its buttons
  // come after it, with Done last.
  return QStringList{"module 0", "file " + ScriptRunner::quoted(outputFolder),
                     "click newProjectButton"} +
         settings.pageCommands(VelloraWindow::ProjectRow) +
         QStringList{"click saveAsButton", "click doneButton"};
}

QStringList BatchScript::moduleCommands(const LeafRunSettings& settings, int row) {
  // The module is chosen first and its settings are made before the process button is clicked, so
  // the run uses them.
  return QStringList{QString("module %1").arg(row)} + settings.pageCommands(row) +
         QStringList{QString("click ") + processButton(row)};
}

QString BatchScript::contourPhase(const LeafRunSettings& settings, const QStringList& slices,
                                  const QString& outputFolder, const QString& contoursFile) {
  QStringList script{"# vellora-leaves, phase 1 of 3: the project and the contours."};
  // The answers precede the commands whose message boxes they are meant for.
  script << standingAnswers(settings, slices, false) << newProject(settings, outputFolder);
  script << moduleCommands(settings, VelloraWindow::ExtractContourRow);
  script << "save " + ScriptRunner::quoted(contoursFile);
  // join() puts breaks only between lines, so the last line gets its own.
  return script.join('\n') + '\n';
}

QStringList BatchScript::openProject(const LeafRunSettings& settings, const QString& outputFolder) {
  return {
      "module 0",
      "file " + ScriptRunner::quoted(ProjectFile::fileName(outputFolder, settings.value("name"))),
      "click openProjectButton"};
}

QString BatchScript::projectPhase(const LeafRunSettings& settings, const QStringList& slices,
                                  const QString& outputFolder) {
  QStringList script{"# vellora-leaves: the project, for a stack saved by an earlier run."};
  // Same start as contourPhase(), but without running the contour module or saving a stack.
  script << standingAnswers(settings, slices, false) << newProject(settings, outputFolder);
  return script.join('\n') + '\n';
}

QString BatchScript::landmarkPhase(const LeafRunSettings& settings, const QStringList& slices,
                                   const std::map<QString, JunctionFile::Row>& junctions,
                                   const QString& outputFolder, const QString& stackFile,
                                   const std::map<QString, int>& heldJunctions) {
  QStringList script{"# vellora-leaves, phase 2 of 3: the junctions, the sinuses and the tips."};
  script << standingAnswers(settings, slices, true) << openProject(settings, outputFolder);
  for (const QString& slice : slices) {
    const auto found = junctions.find(slice);
    const auto held = heldJunctions.find(slice);
    // A slice absent from the map holds no junction item.
    const int items = held == heldJunctions.end() ? 0 : held->second;
    if (found == junctions.end()) {
      // A slice with neither a given nor a held junction is deleted; one that already holds some
      // is kept unchanged.
      if (items == 0) script << "delete-slice " + ScriptRunner::quoted(slice);
      continue;
    }
    // One line per held item: with two held, two deletions come before the addition, so the given
    // junction replaces them and the slice ends with one.
    for (int k = 0; k < items; ++k) script << "delete-item Petiole " + ScriptRunner::quoted(slice);
    const JunctionFile::Row& e = found->second;
    script << QString("add-item Petiole %1 %2 %3 %4 %5")
                  .arg(ScriptRunner::quoted(slice))
                  .arg(e.x1)
                  .arg(e.y1)
                  .arg(e.x2)
                  .arg(e.y2);
  }
  // The sinus module runs after the loop, once the junctions of all slices are in place.
  script << moduleCommands(settings, VelloraWindow::ExtractSinusRow);
  // The single sinuses kept, for completing by hand, before their slices are left out.
  if (settings.value("single-sinuses") == "keep")
    script << "save " + ScriptRunner::quoted(sinusesFile(stackFile));
  script << moduleCommands(settings, VelloraWindow::ExtractTipsRow);
  // Saved beside the final stack under its own name, so this phase does not write to stackFile
  // itself.
  script << "save " + ScriptRunner::quoted(landmarksFile(stackFile));
  return script.join('\n') + '\n';
}

QString BatchScript::finishPhase(const LeafRunSettings& settings, const QStringList& slices,
                                 const QStringList& leftOut, const QString& outputFolder,
                                 const QString& stackFile) {
  QStringList script{"# vellora-leaves, phase 3 of 3: the modules from the hierarchy on."};
  script << standingAnswers(settings, slices, true) << openProject(settings, outputFolder);
  // These slices go before the first module runs, so no later module works on them. The standing
  // answers still name the full list.
  for (const QString& slice : leftOut) script << "delete-slice " + ScriptRunner::quoted(slice);
  // The loop follows the order of the window's rows, so a row added before RowCount is run here
  // too.
  for (int row = VelloraWindow::HierarchyRow; row < VelloraWindow::RowCount; ++row)
    script << moduleCommands(settings, row);
  // The result is saved last, after the final module.
  script << "save " + ScriptRunner::quoted(stackFile);
  return script.join('\n') + '\n';
}
