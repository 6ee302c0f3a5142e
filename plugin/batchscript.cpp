/*
 * Turns a list of photographs and a table of junctions into a script with one command per line.
 * readJunctions fills a map keyed by file name, in which write looks up each photograph. The
 * module steps come from moduleCommands alone, and junctionsNeeded asks it too, so both agree on
 * which modules run. The order of the script matters: project, contour extraction, junction items,
 * remaining modules, then saving.
 */
#include "plugin/batchscript.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cmath>

#include "core/throwerror.h"
#include "core/valueerror.h"
#include "plugin/projectfile.h"
#include "plugin/vellorawindow.h"

namespace {

// The limit of 1e9 keeps the conversion to int within range. Fractions are cut off, so "12.9"
// gives 12 and "-3.7" gives -3.
bool readPixel(const QString& text, int& value) {
  bool ok = false;
  const double number = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(number) || std::fabs(number) > 1e9) return false;
  value = int(number);
  return true;
}

// On failure name and ends may already be partly filled, so the caller must discard them.
bool readRow(const QStringList& fields, QString& name, BatchScript::Junctions& ends) {
  if (fields.size() != 5 || fields[0].trimmed().isEmpty()) return false;
  name = fields[0].trimmed();
  return readPixel(fields[1], ends.x1) && readPixel(fields[2], ends.y1) &&
         readPixel(fields[3], ends.x2) && readPixel(fields[4], ends.y2);
}

void refuseLineBreaks(const QString& text, const char* what) {
  if (text.contains('\n') || text.contains('\r'))
    throwError<ValueError>("QString BatchScript::write(...)",
                           std::string(what) + " holds a line break");
}

// Whether a built module after the contour extraction needs the junctions.
bool junctionsNeeded() {
  for (int row = VelloraWindow::ExtractSinusRow; row < VelloraWindow::RowCount; ++row)
    if (!BatchScript::moduleCommands(row).isEmpty()) return true;
  return false;
}

}  // namespace

bool BatchScript::readJunctions(const QString& file, std::map<QString, Junctions>& junctions,
                                QStringList& problems) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  QTextStream text(&in);
  text.setCodec("UTF-8");
  QString line;
  // Blank lines are skipped but still counted, so a reported number matches the line in the file.
  // A first line that reads as a row is data, not a header, and a repeated file name replaces the
  // earlier junctions.
  for (int number = 1; text.readLineInto(&line); ++number) {
    if (line.trimmed().isEmpty()) continue;
    QString name;
    Junctions ends{};
    if (readRow(line.split('\t'), name, ends))
      junctions[name] = ends;
    else if (number > 1)
      problems << QString("%1, line %2: not a file name and four pixel coordinates")
                      .arg(QFileInfo(file).fileName())
                      .arg(number);
  }
  return true;
}

// An empty list means that the row has nothing to run, and callers test for exactly that. The call
// to itself ends because the sinus row must come before AnalysisRow.
QStringList BatchScript::moduleCommands(int row) {
  // The measures read the apex and sinuses that the sinus extraction finds.
  const bool measurable =
      row < VelloraWindow::AnalysisRow || !moduleCommands(VelloraWindow::ExtractSinusRow).isEmpty();
  switch (measurable ? row : -1) {
    case VelloraWindow::ExtractContourRow:
      // The answer stands before the click that runs the module, although it is meant for the
      // message that closes the run.
      return {"module 1", "answer OK", "click processButton"};
    case VelloraWindow::ExtractSinusRow:
      return {"module 2", "answer OK", "click processButton"};
    case VelloraWindow::ExtractTipsRow:
      return {"module 3", "answer OK", "click processButton"};
    case VelloraWindow::HierarchyRow:
      return {"module 4", "click hierarchyIterativeGroupBox", "answer OK", "click processButton"};
    case VelloraWindow::AnalysisRow:
      return {"module 5", "answer OK", "click processButton"};
    case VelloraWindow::NormalizationRow:
      // Automatic bins on blades cut at the apex and the primary sinuses.
      return {"module 6",           "click basedOnBinsBox", "click automaticBinsEditor",
              "click primarySinusCheckBox", "answer OK", "click processNormalizationButton"};
    default:
      return {};
  }
}

QString BatchScript::quoted(const QString& word) {
  QString escaped = word;
  // Backslashes go first. In the other order the backslash put before a quote would be doubled,
  // and the quote would end the word early: a"b must become "a\"b".
  escaped.replace('\\', "\\\\").replace('"', "\\\"");
  return '"' + escaped + '"';
}

QString BatchScript::write(const QStringList& photographs,
                           const std::map<QString, Junctions>& junctions,
                           const QString& outputFolder, const QString& name) {
  if (!ProjectFile::isPlainName(name))
    throwError<ValueError>("QString BatchScript::write(...)",
                           "The project name " + name.toStdString() + " is not a plain file name");
  // Commands are separated by line breaks and quoted does not escape them, so a break in either
  // text would split its command in two.
  refuseLineBreaks(outputFolder, "The output folder");
  refuseLineBreaks(name, "The project name");
  QStringList script;
  const auto print = [&](const QString& text) { script << "print " + quoted(text); };
  print(QString("Vellora on %1 photographs, project %2 in %3")
            .arg(photographs.size())
            .arg(name, outputFolder));
  script << "module 0"
         << "file " + quoted(outputFolder) << "click newProjectButton"
         << "set nameEdit " + quoted(name) << "click saveAsButton"
         << "click doneButton";

  script << moduleCommands(VelloraWindow::ExtractContourRow);
  // Without the contour module's commands the script makes the "Petiole" model itself, so that the
  // add-item commands below have a model to go into.
  if (moduleCommands(VelloraWindow::ExtractContourRow).isEmpty())
    script << "add-model Petiole polypoint 100 100 255";
  const bool needed = junctionsNeeded();
  for (const QString& photograph : photographs) {
    const QFileInfo file(photograph);
    // The slice goes by the name without its last suffix, while the junctions are looked up by the
    // full file name: "leaf.01.tif" is slice "leaf.01".
    const QString slice = quoted(file.completeBaseName());
    const auto found = junctions.find(file.fileName());
    if (found == junctions.end()) {
      print(file.fileName() + ": no blade-petiole junctions" +
            (needed ? ", left out of the modules that need them" : QString()));
      if (needed) script << "delete-slice " + slice;
      continue;
    }
    const Junctions& e = found->second;
    script << QString("add-item Petiole %1 %2 %3 %4 %5")
                  .arg(slice)
                  .arg(e.x1)
                  .arg(e.y1)
                  .arg(e.x2)
                  .arg(e.y2);
  }
  // These modules follow the add-item and delete-slice commands, since they work on the junctions
  // and on the slices that remain. A row without commands adds nothing.
  for (int row = VelloraWindow::ExtractSinusRow; row < VelloraWindow::RowCount; ++row)
    script << moduleCommands(row);

  const QString stackFile = outputFolder + '/' + name + ".sdf";
  script << "save " + quoted(stackFile);
  print("Project file: " + ProjectFile::fileName(outputFolder, name));
  print("Stack description: " + stackFile);
  return script.join('\n') + '\n';
}
