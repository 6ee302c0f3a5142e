/*
 * Gathers what happens during a run and turns it into the closing summary and the exit status.
 * Reasons, check problems, refused inputs and advice pile up in the object, and write() joins them
 * with what the stack holds at that moment. The records of left out photographs are keyed by file
 * name, so they are found only under the same text as in the photograph list, while slices are
 * matched by base name. The start time taken at construction decides which files count as written,
 * so the report must exist before the first output does.
 */
#include "plugin/tool/leafrunreport.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>

#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stack.h"
#include "stack/stackslice.h"

namespace {

// The points of the slice's items of each model, by model name.
std::map<std::string, int> pointsByModel(const StackSlice& slice) {
  std::map<std::string, int> points;
  for (int k = 0; k < slice.getNumItems(); ++k) {
    const ModelItem& item = *slice.getItem(k);
    // Items without a model are skipped, and items sharing a model name add up.
    if (item.getModel()) points[item.getModel()->getName()] += item.getSize();
  }
  return points;
}

QString count(int n, const char* one, const char* many) {
  return QString("%1 %2").arg(n).arg(n == 1 ? one : many);
}

QString describe(const StackSlice& slice, bool ranked, bool measured) {
  std::map<std::string, int> p = pointsByModel(slice);
  // The map is a local copy, so looking up a missing model with [] only adds a zero to it.
  const int sinuses = p["Primary Sinus"] + p["Secondary Sinus"] + p["Temporary Sinus"];
  // Distal peaks count as tips and as primary teeth: 3 primary, 4 secondary and 2 distal peaks
  // give 9 tips, ranked 5 primary, 4 secondary (2 distal).
  const int tips = p["Primary Peak"] + p["Secondary Peak"] + p["Primary Distal Peak"];
  QString line = QString("contour of %1, %2, %3")
                     .arg(count(p["Contour"], "vertex", "vertices"),
                          count(sinuses, "sinus", "sinuses"), count(tips, "tip", "tips"));
  if (ranked)
    line += QString(", teeth ranked %1 primary, %2 secondary")
                .arg(p["Primary Peak"] + p["Primary Distal Peak"])
                .arg(p["Secondary Peak"]);
  if (p["Primary Distal Peak"] > 0) line += QString(" (%1 distal)").arg(p["Primary Distal Peak"]);
  return line + (measured ? ", measured" : ", not measured");
}

// Whether the path lies in the folder or below it.
bool isUnder(const QDir& folder, const QString& path) {
  const QString relative = folder.relativeFilePath(path);
  // A path outside the folder comes back starting with "..", or absolute when it is on another
  // drive; the folder itself counts as under it.
  return !relative.startsWith("..") && !QDir::isAbsolutePath(relative);
}

const StackSlice* sliceNamed(const Stack& stack, const QString& name) {
  for (int i = 0; i < stack.getNumSlices(); ++i)
    if (QString::fromStdString(stack.getSlice(i)->getName()) == name) return stack.getSlice(i);
  return nullptr;
}

}  // namespace

LeafRunReport::LeafRunReport()
    // File times lag the clock by up to a tick of the kernel's coarse clock.
    : started(QDateTime::currentDateTime().addMSecs(-20)) {}

void LeafRunReport::setPhotographs(QStringList files, const QString& folder) {
  slices = std::move(files);
  photographs = QDir(folder);
}

void LeafRunReport::leaveOut(const QString& slice, const QString& why) {
  // emplace does nothing when the key exists, which is what keeps the first reason.
  leftOut.emplace(slice, why);
}

void LeafRunReport::leaveOutAtCheck(const QString& slice, const QStringList& problems) {
  leaveOut(slice, "the blade check found:");
  // The problems are stored even if the photograph already had another reason, and write() then
  // prints them under that one.
  checkProblems.emplace(slice, problems);
}

QStringList LeafRunReport::leftOutPhotographs() const {
  QStringList names;
  // The names come in the map's sorted order, not in slice order.
  for (const auto& entry : leftOut) names << entry.first;
  return names;
}

void LeafRunReport::setAdvice(const QStringList& lines) {
  advice = lines;
  advice.removeAll(QString());
}

void LeafRunReport::write(const Stack& stack, bool measured, const QString& outputFolder,
                          QTextStream& out) const {
  out << "vellora-leaves: " << slices.size() << " photographs, " << leftOut.size()
      << " left out:\n";
  // Whether teeth are ranked is asked of the whole stack, so a leaf without secondary teeth still
  // shows "0 secondary" once the model exists.
  const bool ranked = stack.findModel("Secondary Peak") >= 0;
  for (const QString& name : slices) {
    const auto why = leftOut.find(name);
    // A left out photograph is not looked up, even if its slice is still in the stack. The base
    // name drops only the last suffix: "oak.1.jpg" matches the slice "oak.1".
    const StackSlice* slice =
        why == leftOut.end() ? sliceNamed(stack, QFileInfo(name).completeBaseName()) : nullptr;
    out << "  " << name << ": "
        << (slice
                ? describe(*slice, ranked, measured)
                : "left out: " + (why == leftOut.end() ? QString("not in the stack") : why->second))
        << "\n";
    const auto problems = checkProblems.find(name);
    if (problems != checkProblems.end())
      for (const QString& problem : problems->second) out << "    " << problem << "\n";
  }
  if (!refused.isEmpty()) {
    out << "vellora-leaves: inputs left out:\n";
    for (const QString& problem : refused) out << "  " << problem << "\n";
  }
  // A line starting with a space continues the one before it and gets no program name.
  for (const QString& line : advice)
    out << (line.startsWith(' ') ? QString() : QString("vellora-leaves: ")) << line << "\n";
  out << "vellora-leaves: files written in " << outputFolder << ":\n";
  for (const QString& file : written(outputFolder)) out << "  " << file << "\n";
  if (isStopped()) out << "vellora-leaves: the run stopped: " << stopped << "\n";
  if (leftNothing()) out << "vellora-leaves: every photograph was left out\n";
  out << "vellora-leaves: exit status " << status() << "\n";
}

QStringList LeafRunReport::written(const QString& folder) const {
  QStringList files = later;
  const QDir top(folder);
  // With the output folder inside the photographs' folder, the input test would hide all the
  // output, so it is switched off and the file time alone decides.
  const bool insideInputs = isUnder(photographs, top.absolutePath());
  for (QDirIterator all(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
       all.hasNext();) {
    const QFileInfo file(all.next());
    const QString name = top.relativeFilePath(file.filePath());
    const bool input = !insideInputs && isUnder(photographs, file.filePath());
    // These names are already in the list from later; skipping the prefix avoids listing them
    // twice if they exist.
    const bool pending = std::any_of(later.begin(), later.end(),
                                     [&](const QString& f) { return name.startsWith(f); });
    if (!input && !pending && file.lastModified() >= started) files << name;
  }
  files.sort();
  return files;
}

bool LeafRunReport::leftNothing() const {
  // An empty photograph list does not count as everything left out.
  return !slices.isEmpty() && leftOut.size() >= std::size_t(slices.size());
}

int LeafRunReport::status() const {
  // Status 1 is tested first, as it outranks 2: of 5 photographs, 1 left out gives 2, and all 5
  // give 1.
  if (isStopped() || leftNothing()) return 1;
  return leftOut.empty() && refused.isEmpty() ? 0 : 2;
}
