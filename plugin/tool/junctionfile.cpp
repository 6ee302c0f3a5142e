#include "plugin/tool/junctionfile.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cmath>

namespace {

bool readPixel(const QString& text, int& value) {
  bool ok = false;
  const double number = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(number) || std::fabs(number) > 1e9) return false;
  value = int(number);
  return true;
}

bool readRow(const QStringList& fields, JunctionFile::Row& row) {
  return fields.size() == 5 && !fields[0].trimmed().isEmpty() && readPixel(fields[1], row.x1) &&
         readPixel(fields[2], row.y1) && readPixel(fields[3], row.x2) &&
         readPixel(fields[4], row.y2);
}

bool inside(const QSize& size, int x, int y) {
  return x >= 0 && y >= 0 && x < size.width() && y < size.height();
}

}  // namespace

JunctionFile::JunctionFile(std::map<QString, QSize> photographs)
    : photographs(std::move(photographs)) {}

bool JunctionFile::read(const QString& file) {
  QFile in(file);
  if (!QFileInfo(file).isFile() || !in.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  QTextStream text(&in);
  text.setCodec("UTF-8");
  const QString shown = QFileInfo(file).fileName();
  QString line;
  for (int number = 1; text.readLineInto(&line); ++number) {
    if (line.trimmed().isEmpty()) continue;
    Row row{0, 0, 0, 0, number};
    const QStringList fields = line.split('\t');
    const bool readable = readRow(fields, row);
    if (!readable && number == 1) continue;
    const QString name = fields[0].trimmed();
    const auto photograph = photographs.find(name);
    if (readable && photograph != photographs.end() && photograph->second.isEmpty()) continue;
    const QString problem =
        readable ? check(name, row) : "not a file name and four pixel coordinates";
    if (problem.isEmpty())
      rows[name] = row;
    else
      problems << QString("%1, line %2: %3").arg(shown).arg(number).arg(problem);
  }
  return true;
}

QString JunctionFile::check(const QString& name, const Row& row) const {
  const auto photograph = photographs.find(name);
  if (photograph == photographs.end()) return name + " names no photograph of the folder";
  const auto earlier = rows.find(name);
  if (earlier != rows.end())
    return QString("a second row for %1 (the first, on line %2, is used)")
        .arg(name)
        .arg(earlier->second.line);
  const QSize& size = photograph->second;
  for (const auto& [x, y] : {std::pair(row.x1, row.y1), std::pair(row.x2, row.y2)})
    if (!inside(size, x, y))
      return QString("the point (%1, %2) lies outside %3, which is %4 x %5 pixels")
          .arg(x)
          .arg(y)
          .arg(name)
          .arg(size.width())
          .arg(size.height());
  return QString();
}
