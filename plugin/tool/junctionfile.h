// The blade-petiole junctions of a folder of photographs, from its tab-separated junction file:
// per line a photograph's file name and x1, y1, x2, y2 in image pixels (x the column, y the
// row, truncated to whole pixels); a first line that does not read so is a header, and empty
// lines are skipped. Every other row that cannot be used is refused, named with the file and
// its line: one that does not read so, one naming no photograph of the run, a second row for a
// photograph (the first stays), and one with a point outside its photograph.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <map>

class JunctionFile {
 public:
  struct Row {
    int x1, y1, x2, y2;
    int line;
  };

  // The photographs by file name, with their sizes in pixels; a photograph of the folder that
  // is left out of the run has an empty size, and its rows are neither used nor refused.
  explicit JunctionFile(std::map<QString, QSize> photographs);

  // False, with nothing read, when the file cannot be read.
  bool read(const QString& file);

  // The usable rows, by photograph file name.
  const std::map<QString, Row>& getRows() const { return rows; }
  // "junctions.tsv, line 5: ..." for every refused row, in line order.
  const QStringList& getProblems() const { return problems; }

 private:
  QString check(const QString& name, const Row& row) const;

  std::map<QString, QSize> photographs;
  std::map<QString, Row> rows;
  QStringList problems;
};
