/*
 * Parses a tab-separated junction file into one row of whole-pixel points per photograph and words
 * a refusal for each line it cannot use. read drives the work: it splits a line, has readPoints
 * convert the fields, and lets check judge the name, duplicates and bounds against the sizes given
 * to the constructor. Accepted rows, refusals and the first refusal per photograph are kept in
 * members, so whyNoRow has its answers only after read.
 */
#include "plugin/tool/junctionfile.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cmath>

namespace {

using Point = JunctionFile::Point;

// Qt also reads "nan" and "inf" as numbers, so a first line holding them is data and not a header;
// readCoordinate then refuses them.
bool isNumber(const QString& text) {
  bool ok = false;
  text.trimmed().toDouble(&ok);
  return ok;
}

// The first line is a header when none of its coordinate fields is a number.
bool isHeader(const QStringList& fields) {
  // A first line with no tab has no coordinate fields and so counts as a header.
  for (int k = 1; k < fields.size() && k <= 4; ++k)
    if (isNumber(fields[k])) return false;
  return true;
}

bool readCoordinate(const QString& text, double& value) {
  bool ok = false;
  value = text.trimmed().toDouble(&ok);
  return ok && std::isfinite(value);
}

bool readPoints(const QStringList& fields, Point& first, Point& second) {
  // Exactly five fields: a trailing tab makes a sixth and the row is refused.
  return fields.size() == 5 && !fields[0].trimmed().isEmpty() &&
         readCoordinate(fields[1], first[0]) && readCoordinate(fields[2], first[1]) &&
         readCoordinate(fields[3], second[0]) && readCoordinate(fields[4], second[1]);
}

// Tested before truncation, since -0.5 would become pixel 0. For a width of 100, 99.9 is inside
// and becomes 99, while 100 is outside.
bool inside(const QSize& size, const Point& p) {
  return p[0] >= 0 && p[1] >= 0 && p[0] < size.width() && p[1] < size.height();
}

}  // namespace

JunctionFile::JunctionFile(std::map<QString, QSize> photographs)
    : photographs(std::move(photographs)) {}

bool JunctionFile::read(const QString& file) {
  QFile in(file);
  if (!QFileInfo(file).isFile() || !in.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  QTextStream text(&in);
  text.setCodec("UTF-8");
  shown = QFileInfo(file).fileName();
  QString line;
  for (int number = 1; text.readLineInto(&line); ++number) {
    if (line.trimmed().isEmpty()) continue;
    const QStringList fields = line.split('\t');
    if (number == 1 && isHeader(fields)) continue;
    Point first, second;
    const bool readable = readPoints(fields, first, second);
    const QString name = fields[0].trimmed();
    const auto photograph = photographs.find(name);
    // Must precede check, which would find every point outside an empty size.
    if (readable && photograph != photographs.end() && photograph->second.isEmpty()) continue;
    const QString problem =
        readable ? check(name, first, second) : "not a file name and four pixel coordinates";
    if (problem.isEmpty()) {
      // Inside the photograph: truncated to its pixel.
      rows[name] = Row{int(first[0]), int(first[1]), int(second[0]), int(second[1]), number};
      continue;
    }
    const QString refusal = QString("%1, line %2: %3").arg(shown, QString::number(number), problem);
    problems << refusal;
    // emplace keeps the first refusal when several rows name the photograph.
    if (photograph != photographs.end()) faults.emplace(name, refusal);
  }
  return true;
}

QString JunctionFile::whyNoRow(const QString& photograph) const {
  const auto fault = faults.find(photograph);
  return fault != faults.end() ? fault->second : "no row in " + shown;
}

QString JunctionFile::check(const QString& name, const Point& first, const Point& second) const {
  const auto photograph = photographs.find(name);
  if (photograph == photographs.end()) return name + " names no photograph of the folder";
  // Only accepted rows count as earlier, so a good row after a refused one is still used.
  const auto earlier = rows.find(name);
  if (earlier != rows.end())
    return QString("a second row for %1 (the first, on line %2, is used)")
        .arg(name, QString::number(earlier->second.line));
  const QSize& size = photograph->second;
  for (const Point& p : {first, second})
    if (!inside(size, p))
      // The name last: a "%1" in it stays as it is.
      return QString("the point (%1, %2) lies outside %5, which is %3 x %4 pixels")
          .arg(p[0])
          .arg(p[1])
          .arg(size.width())
          .arg(size.height())
          .arg(name);
  return QString();
}
