// The blade-petiole junctions of a folder of photographs, from its tab-separated junction file:
// per line a photograph's file name and x1, y1, x2, y2 in image pixels (x the column, y the
// row, truncated to whole pixels); a first line none of whose coordinate fields is a number is
// a header, and empty lines are skipped. Every other row that cannot be used is refused, named
// with the file and its line: one that does not read so, one naming no photograph of the run,
// a second row for a photograph (the first stays), and one with a point outside its photograph
// (a coordinate below 0 or at or beyond its size).
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <map>

class JunctionFile {
 public:
  struct Row {
    int x1, y1, x2, y2;
    int line;
  };
  // A point as the file gives it, x then y.
  using Point = std::array<double, 2>;

  // The photographs by file name, with their sizes in pixels; a photograph of the folder that
  // is left out of the run has an empty size, and its rows are neither used nor refused.
  explicit JunctionFile(std::map<QString, QSize> photographs);

  // False, with nothing read, when the file cannot be read.
  bool read(const QString& file);

  // The usable rows, by photograph file name.
  const std::map<QString, Row>& getRows() const { return rows; }
  // "junctions.tsv, line 5: ..." for every refused row, in line order.
  const QStringList& getProblems() const { return problems; }
  // Why the photograph has no usable row: the refusal of the first row that named it, or "no
  // row in junctions.tsv".
  QString whyNoRow(const QString& photograph) const;

 private:
  QString check(const QString& name, const Point& first, const Point& second) const;

  std::map<QString, QSize> photographs;
  QString shown;  // the file's name
  std::map<QString, Row> rows;
  QStringList problems;
  // The first refusal of a row naming the photograph, by its file name.
  std::map<QString, QString> faults;
};
