// Feeds each input to JunctionFile::read as the junction file of a run of three photographs
// (a.jpg of 40 x 30 pixels, b.png of 1 x 1, c.tif left out of the run). Every row kept must name
// a photograph of the run and lie inside it, and every problem must name the file and a line.
#include <QFileInfo>
#include <QRegularExpression>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzzinput.h"
#include "plugin/tool/junctionfile.h"

namespace {

bool inside(const JunctionFile::Row& row, const QSize& size) {
  const auto within = [&](int x, int y) { return x >= 0 && y >= 0 && x < size.width() && y < size.height(); };
  return within(row.x1, row.y1) && within(row.x2, row.y2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = writeFuzzInput(data, size, "junctions.tsv");
  if (path.empty()) return 0;
  const std::map<QString, QSize> photographs = {
      {"a.jpg", QSize(40, 30)}, {"b.png", QSize(1, 1)}, {"c.tif", QSize()}};
  JunctionFile junctions(photographs);
  if (!junctions.read(QString::fromStdString(path))) return 0;
  for (const auto& [name, row] : junctions.getRows()) {
    const auto photograph = photographs.find(name);
    fuzzRequire(photograph != photographs.end() && !photograph->second.isEmpty(),
                "a row kept names a photograph of the run: " + name.toStdString());
    fuzzRequire(inside(row, photograph->second), "a row kept lies inside its photograph: " + name.toStdString());
    fuzzRequire(row.line >= 1, "a row kept has its line");
  }
  static const QRegularExpression named("^junctions\\.tsv, line [1-9][0-9]*: ");
  for (const QString& problem : junctions.getProblems())
    fuzzRequire(named.match(problem).hasMatch(), "a problem names the file and its line: " + problem.toStdString());
  return 0;
}
