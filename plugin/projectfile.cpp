/*
 * Turns the project values into the text of a .vpj file and back. One table of keys and member
 * pointers drives writing, checking and reading, so the three agree on the key words. Both writers
 * build the file's entire content in memory and hand it to replaceFile(), which swaps it in as a
 * whole. writeValues() starts the content afresh and so drops an earlier calibration section;
 * appendCalibration() therefore has to come after it.
 */
#include "plugin/projectfile.h"

#include <QFile>
#include <QTextStream>
#include <utility>
#include <vector>

#include "core/fileinfo.h"
#include "core/filereplacement.h"
#include "core/throwerror.h"
#include "core/valueerror.h"
#include "stack/stack.h"
#include "stack/stackslice.h"

namespace {

const QString pinnateWord = QStringLiteral("PINNATE");
const QString palmateWord = QStringLiteral("PALMATE");

QString quoted(const QString& text) { return '"' + text + '"'; }

QString unquoted(const QString& text) {
  // The size test keeps a lone quote, which both starts and ends with a quote, from being taken
  // for a pair. Just one pair is removed.
  if (text.size() >= 2 && text.startsWith('"') && text.endsWith('"'))
    return text.mid(1, text.size() - 2);
  return text;
}

// The descriptive keys and their fields, in file order.
std::vector<std::pair<QString, QString ProjectFile::*>> textKeys() {
  // A new text field needs a line here to be written, checked and read; the venation type and the
  // path are handled apart.
  return {{"ProjectName", &ProjectFile::projectName},
          {"Species", &ProjectFile::species},
          {"Genotype", &ProjectFile::genotype},
          {"Age", &ProjectFile::age},
          {"GrowthCondition", &ProjectFile::growthCondition},
          {"GroupLeaf", &ProjectFile::leafGroup}};
}

void useUtf8(QTextStream& stream) { stream.setCodec("UTF-8"); }

// Puts the bytes in place as the whole file; false, the file as it was, when they cannot be.
bool replaceFile(const QString& name, const QByteArray& bytes) {
  FileReplacement file(QFile::encodeName(name).toStdString());
  // commit() runs only after a successful write, so a partial write is never put in place.
  return file.write(bytes.constData(), std::size_t(bytes.size())) && file.commit();
}

}  // namespace

QString ProjectFile::fileName(const QString& path, const QString& name) {
  return path + '/' + name + ".vpj";
}

bool ProjectFile::isStorable(const QString& text) {
  for (const char* c = unstorable; *c; ++c)
    if (text.contains(QLatin1Char(*c))) return false;
  return true;
}

bool ProjectFile::isPlainName(const QString& name) {
  return !name.isEmpty() && !name.contains("..") && FileInfo::isPlainName(name.toStdString());
}

QString ProjectFile::unstorableKey() const {
  for (const auto& [key, field] : textKeys())
    if (!isStorable(this->*field)) return key;
  return isStorable(projectPath) ? QString() : QStringLiteral("ProjectPath");
}

bool ProjectFile::writeValues(const QString& name) const {
  // The check comes before any output, so a refused value leaves an existing file as it was.
  const QString key = unstorableKey();
  if (!key.isEmpty())
    throwError<ValueError>(
        "bool ProjectFile::writeValues(const QString&) const",
        "The project value " + key.toStdString() + " holds a double quote, a tab or a line break");
  QByteArray bytes;
  QTextStream out(&bytes, QIODevice::WriteOnly);
  useUtf8(out);
  for (const auto& [key, field] : textKeys()) out << key << '\t' << quoted(this->*field) << '\n';
  out << "VenationType\t" << quoted(venationType == VenationPalmate ? palmateWord : pinnateWord)
      << '\n';
  out << "ProjectPath\t" << quoted(projectPath) << '\n';
  // QTextStream buffers its text; without the flush the bytes handed on could lack the end of the
  // file.
  out.flush();
  return replaceFile(name, bytes);
}

bool ProjectFile::appendCalibration(const QString& name, const Stack& stack) {
  QFile file(name);
  QByteArray bytes;
  if (file.open(QIODevice::ReadOnly)) {
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return false;
  } else if (file.exists()) {
    // A file that exists but cannot be opened is a failure, since going on would replace its
    // values with the section alone. A file that does not exist counts as empty.
    return false;
  }
  QTextStream out(&bytes, QIODevice::WriteOnly | QIODevice::Append);
  useUtf8(out);
  out << "Calibrations : " << QString(47, '#') << '\n';
  out << "Slices numbers : \t" << stack.getNumSlices() << '\n';
  for (int i = 0; i < stack.getNumSlices(); ++i) {
    const StackSlice& slice = *stack.getSlice(i);
    // The width is rounded to two decimals: 0.126 is stored as 0.13.
    out << QString::fromStdString(slice.getName()) << '\t' << i << '\t'
        << QString::number(slice.getPixelCalibration().getPixelWidth(), 'f', 2) << '\n';
  }
  out << QString(69, '#') << '\n';
  out.flush();
  return replaceFile(name, bytes);
}

bool ProjectFile::read(const QString& name) {
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  QTextStream in(&file);
  useUtf8(in);
  // Lines are read into a copy of the present values, so a key the file lacks keeps its current
  // value.
  ProjectFile values = *this;
  QString line;
  while (in.readLineInto(&line)) {
    const QStringList fields = line.split('\t');
    if (fields.size() < 2) continue;
    // The quotes are part of the comparison: PINNATE without them is read as palmate, like any
    // other text.
    if (fields[0] == "VenationType")
      values.venationType = fields[1] == quoted(pinnateWord) ? VenationPinnate : VenationPalmate;
    for (const auto& [key, field] : textKeys())
      if (fields[0] == key) values.*field = unquoted(fields[1]);
  }
  *this = values;
  return true;
}
