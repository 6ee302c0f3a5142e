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
  std::sort(names.begin(), names.end(),
            [](const QString& a, const QString& b) { return a.size() > b.size(); });
  for (QString& name : names) name = QRegularExpression::escape(name);
  return "(" + names.join('|') + ")";
}

QString rule(const char* command, const QString& pattern, const char* button) {
  return QString("%1 %2 %3").arg(command, ScriptRunner::quoted(pattern), button);
}

const char* processButton(int row) {
  return row == VelloraWindow::NormalizationRow ? "processNormalizationButton" : "processButton";
}

}  // namespace

QStringList BatchScript::standingAnswers(const LeafRunSettings& settings, const QStringList& slices,
                                         bool landmarks) {
  const QString names = anyOf(slices);
  QStringList rules{"# Standing answers to the message boxes of the modules."};
  rules << rule("on-message", "^Contour extraction is complete", "OK")
        << rule("on-message", "^Extraction of contours failed", "OK");
  if (landmarks) {
    const bool keep = settings.value("single-sinuses") == "keep";
    rules << rule("on-message", "^Please add manually all missing sinuses", "OK");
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
          << rule("on-message",
                  "^(?:Detection of the sinuses|Peaks extraction|(?:No )?Hierarchy process|"
                  "Analysis|Normalization) is complete",
                  "OK");
  }
  rules << rule("leave-out", " stopped on slice " + names + ":", "OK");
  return rules;
}

QString BatchScript::sinusesFile(const QString& stackFile) {
  return (stackFile.endsWith(".sdf") ? stackFile.chopped(4) : stackFile) + "_sinuses.sdf";
}

QStringList BatchScript::moduleCommands(const LeafRunSettings& settings, int row) {
  return QStringList{QString("module %1").arg(row)} + settings.pageCommands(row) +
         QStringList{QString("click ") + processButton(row)};
}

QString BatchScript::contourPhase(const LeafRunSettings& settings, const QStringList& slices,
                                  const QString& outputFolder, const QString& contoursFile) {
  QStringList script{"# vellora-leaves, phase 1 of 2: the project and the contours."};
  script << standingAnswers(settings, slices, false);
  script << "module 0"
         << "file " + ScriptRunner::quoted(outputFolder) << "click newProjectButton"
         << settings.pageCommands(VelloraWindow::ProjectRow) << "click saveAsButton"
         << "click doneButton";
  script << moduleCommands(settings, VelloraWindow::ExtractContourRow);
  script << "save " + ScriptRunner::quoted(contoursFile);
  return script.join('\n') + '\n';
}

QString BatchScript::landmarkPhase(const LeafRunSettings& settings, const QStringList& slices,
                                   const std::map<QString, JunctionFile::Row>& junctions,
                                   const QString& outputFolder, const QString& stackFile) {
  QStringList script{
      "# vellora-leaves, phase 2 of 2: the junctions and the modules from the sinuses on."};
  script << standingAnswers(settings, slices, true);
  script << "module 0"
         << "file " +
                ScriptRunner::quoted(ProjectFile::fileName(outputFolder, settings.value("name")))
         << "click openProjectButton";
  for (const QString& slice : slices) {
    const auto found = junctions.find(slice);
    if (found == junctions.end()) {
      script << "delete-slice " + ScriptRunner::quoted(slice);
      continue;
    }
    const JunctionFile::Row& e = found->second;
    script << QString("add-item Petiole %1 %2 %3 %4 %5")
                  .arg(ScriptRunner::quoted(slice))
                  .arg(e.x1)
                  .arg(e.y1)
                  .arg(e.x2)
                  .arg(e.y2);
  }
  for (int row = VelloraWindow::ExtractSinusRow; row < VelloraWindow::RowCount; ++row) {
    script << moduleCommands(settings, row);
    // The single sinuses kept, for completing by hand, before their slices are left out.
    if (row == VelloraWindow::ExtractSinusRow && settings.value("single-sinuses") == "keep")
      script << "save " + ScriptRunner::quoted(sinusesFile(stackFile));
  }
  script << "save " + ScriptRunner::quoted(stackFile);
  return script.join('\n') + '\n';
}
