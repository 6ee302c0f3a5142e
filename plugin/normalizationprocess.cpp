/*
 * Turns the leaf contours of a stack into mean shapes and writes them out as a new stack. A run
 * first measures the landmarks slice by slice to get relative positions and a landmark count, then
 * builds a matrix with one column per leaf, whose row 3 holds the class that decides which leaves
 * are averaged together. The output runs read this matrix instead of the slices: they resample the
 * leaves of a class, average the curves and add each mean to the output. The measuring steps share
 * one slice cache, which must be filled for a slice before its contour, apex or landmark indexes
 * are read. Names and folder are checked before anything is resampled.
 */
#include "plugin/normalizationprocess.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QProgressBar>
#include <QStringList>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "core/fileformaterror.h"
#include "core/fileinfo.h"
#include "core/filereaderror.h"
#include "core/numberformat.h"
#include "core/throwerror.h"
#include "core/valueerror.h"
#include "plugin/averageshapestack.h"
#include "plugin/leafregistration.h"
#include "plugin/leafresampling.h"
#include "plugin/projectfile.h"
#include "stack/framework/zrnstack.h"
#include "stack/stackslice.h"

namespace {

enum LandmarkType { JunctionType = 0, SinusType = 1, PeakType = 2, ApexType = 3 };

bool hasPoints(const std::unique_ptr<Vertices<float>>& points) {
  return points && points->getNumVertices() > 0;
}

// The stretch lengths turned into cumulated fractions of their sum.
Vector<float> cumulated(Vector<float> d) {
  // A sum of 0 skips the division, so lengths that are all zero stay zero instead of becoming NaN.
  // Example: 0, 2, 6 has the sum 8, becomes 0, 0.25, 0.75 and accumulates to 0, 0.25, 1.
  float sum = 0;
  for (int k = 0; k < d.getSize(); ++k) sum += d[k];
  if (sum > 0)
    for (int k = 0; k < d.getSize(); ++k) d[k] /= sum;
  for (int k = 1; k < d.getSize(); ++k) d[k] += d[k - 1];
  return d;
}

// A bound of the bin-extremity file: the whole line as a number in the "C" form; false when
// the line is not one.
bool readBound(const std::string& line, float& value) {
  bool inRange = true;
  const std::size_t read = parseNumber(line.c_str(), value, inRange);
  // Only white space may follow the number, so a line ending in a carriage return still counts
  // while "12.5 cm" does not. The cast is needed because isspace is undefined for negative char
  // values.
  for (std::size_t k = read; k < line.size(); ++k)
    if (!std::isspace((unsigned char)line[k])) return false;
  return read > 0;
}

// The values, separated by ", ".
QString numbers(const std::vector<float>& values) {
  QStringList texts;
  for (float value : values) texts << QString::number(double(value), 'g', 6);
  return texts.join(", ");
}

// The bin numbers, each followed by a blank.
QString binList(const std::vector<int>& bins) {
  QString text;
  for (int bin : bins) text += QString::number(bin) + " ";
  return text;
}

// Says that no mean shape was made: no bin of the file holds a leaf.
void reportNoBinnedLeaf(const Matrix<float>& classes, const std::vector<float>& bounds) {
  // Needs at least one column in the matrix, as the shortest and longest lengths are taken from
  // row 1; run() checks this before calling.
  QMessageBox box(QMessageBox::Warning, QString(),
                  QString("No mean shape was made: the blade lengths of the leaves run from %1 to "
                          "%2, and no bin of the bin extremity file holds one: its bounds are %3 "
                          "(a bin holds the lengths above one bound up to the next).")
                      .arg(classes[1].min(), 0, 'g', 6)
                      .arg(classes[1].max(), 0, 'g', 6)
                      .arg(numbers(bounds)),
                  QMessageBox::Ok);
  box.exec();
}

// Callers may pass more than 100, for example 50 times the number of averages, and the bar may be
// null.
void setProgress(QProgressBar* bar, int value) {
  if (bar) bar->setValue(std::clamp(value, 0, 100));
}

}  // namespace

// Example: "leaf_norm_cl_", "ho_", "3" and "" with both options on give
// "leaf_norm_cl_sinus_peaks_ho_3". run() turns peaks off when sinuses are off, so the empty result
// does not arise from there.
std::string NormalizationProcess::createPrefixFile(const std::string& a, const std::string& b,
                                                   const std::string& c, const std::string& d,
                                                   bool sinuses, bool peaks) {
  if (peaks && !sinuses) return std::string();
  return a + (sinuses ? peaks ? "sinus_peaks_" : "sinus_" : "") + b + c + d;
}

std::string NormalizationProcess::createPrefixMean(const std::string& a, const std::string& b,
                                                   const std::string& c, bool sinuses, bool peaks,
                                                   int n) {
  // Large enough for the underscore, the longest 32-bit int with its sign and the final zero. Two
  // digits are a minimum: 7 gives "_07" and 123 gives "_123".
  char number[16];
  std::snprintf(number, sizeof number, "_%02d", n);
  return createPrefixFile(a, b, c, number, sinuses, peaks);
}

int NormalizationProcess::cachedApex(int slice) {
  // Must come first: the contour and the apex index below are those of the slice loaded last.
  // Callers rely on this too, and read further members of the same slice afterwards.
  getModels(slice);
  const char* where = "int NormalizationProcess::cachedApex(int)";
  if (!contourPoints || contourPoints->getNumVertices() == 0)
    throwError<ValueError>(where, "The slice has no contour: run Extract Contour");
  const int a = getApexIndex();
  if (a < 0)
    throwError<ValueError>(where, "The slice has no apex point: run Extract Sinus or add the apex");
  return a;
}

std::vector<NormalizationProcess::Landmark> NormalizationProcess::landmarkTable(int slice,
                                                                                bool sinuses,
                                                                                bool peaks,
                                                                                int junctions) {
  const int a = cachedApex(slice);
  // The apex is entered exactly once and before the others. As the sort below is stable, a peak or
  // sinus with the same contour index lands after the apex.
  std::vector<Landmark> table{{a, ApexType}};
  const Vector<int> petiole = getPetioleIndex();
  // The junction number starts at 1 and the index at 0: 1 keeps petiole[0], 2 keeps petiole[1],
  // and 0 keeps both.
  for (int k = 0; k < petiole.getSize(); ++k)
    if (junctions == 0 || junctions == k + 1) table.push_back({petiole[k], JunctionType});
  auto add = [&](Vector<int> indexes, int type) {
    indexes.sort();
    for (int k = 0; k < indexes.getSize(); ++k) table.push_back({indexes[k], type});
  };
  // A missing or empty point set adds no rows, so a slice without teeth still gives a valid table
  // of apex and junctions.
  if (sinuses && hasPoints(primarySinusPoints)) add(getPrimarySinusIndexes(), SinusType);
  if (peaks && hasPoints(primaryPeaksPoints)) add(getPrimaryPeaksIndexes(), PeakType);
  std::stable_sort(table.begin(), table.end(),
                   [](const Landmark& x, const Landmark& y) { return x.index < y.index; });
  return table;
}

Matrix<int> NormalizationProcess::findLandmarksNumbers(bool sinuses, bool peaks) {
  const int n = document().getNumSlices();
  Matrix<int> sides(n, 2);
  for (int s = 0; s < n; ++s) {
    const std::vector<Landmark> table = landmarkTable(s, sinuses, peaks, 0);
    const int rows = int(table.size());
    // The search needs no end test because landmarkTable puts an apex in each table or throws.
    int r = 0;
    while (table[std::size_t(r)].type != ApexType) ++r;
    auto isTooth = [&](int row) {
      return table[std::size_t(row)].type == SinusType || table[std::size_t(row)].type == PeakType;
    };
    int up = 0, down = 0;
    for (int row = 0; row < r; ++row) up += isTooth(row);
    for (int row = r + 1; row < rows; ++row) down += isTooth(row);
    // Example: junction, sinus, peak, sinus, peak, apex has four teeth before the apex. The last
    // peak stands for the apex, which leaves 3, and adding the junction and the apex gives 5.
    if (r > 0 && table[std::size_t(r - 1)].type == PeakType) --up;
    if (r + 1 < rows && table[std::size_t(r + 1)].type == PeakType) --down;
    sides[s][0] = up + 2;
    sides[s][1] = down + 2;
  }
  return sides;
}

Vector<float> NormalizationProcess::findNumLandmarks(int& count, bool sinuses, bool peaks) {
  const int n = document().getNumSlices();
  if (n == 0) {
    // Junction, apex and junction: the smallest blade, in line with 2 x 2 positions - 1.
    count = 3;
    Vector<float> positions(2);
    positions[0] = 0;
    positions[1] = 0.5f;
    return positions;
  }
  const Matrix<int> sides = findLandmarksNumbers(sinuses, peaks);
  // The two sides are searched separately, so up and down may be different slices. The strict
  // comparison keeps the earliest slice among equals.
  int up = 0, down = 0;
  for (int s = 1; s < n; ++s) {
    if (sides[s][0] > sides[up][0]) up = s;
    if (sides[s][1] > sides[down][1]) down = s;
  }
  // Only the richer side serves as the reference, and the up side wins a tie. The result then has
  // max(g, h) positions.
  const int g = sides[up][0], h = sides[down][1];
  Vector<float> positions = g < h ? findSegmentLengthDown1(down, h, sinuses, peaks)
                                  : findSegmentLengthUp1(up, g, sinuses, peaks);
  // Both sides get the same number of landmarks and share the apex, hence the - 1: 5 positions
  // make 9 landmarks.
  count = 2 * std::max(g, h) - 1;
  // The up side comes back ending at 0.5 and the down side at 1; dividing by the largest value
  // puts both on the scale from 0 to 0.5. A largest value of 0 is left alone to avoid dividing by
  // zero.
  const float largest = positions.max();
  if (largest > 0)
    for (int k = 0; k < positions.getSize(); ++k) positions[k] = positions[k] / largest * 0.5f;
  return positions;
}

Vector<float> NormalizationProcess::findSegmentLengthUp1(int slice, int count, int sinuses,
                                                         int peaks) {
  std::vector<Landmark> table = landmarkTable(slice, sinuses == 1, peaks == 1, 1);
  // Read without loading the slice again, since landmarkTable has just filled the cache for it.
  const int a = getApexIndex();
  // Drops the teeth at or beyond the apex, so that the stretches measured below belong to the up
  // side only.
  table.erase(std::remove_if(table.begin(), table.end(),
                             [a](const Landmark& l) {
                               return (l.type == SinusType || l.type == PeakType) && l.index >= a;
                             }),
              table.end());
  Vector<float> d(count);
  // Entry 0 stays 0 as the position of the junction itself. Entries left unfilled add nothing, so
  // their positions repeat the last one reached.
  d.setZeros();
  int k = 1;
  for (std::size_t i = 0; i + 1 < table.size() && k < count; ++i) {
    // The stretch from the last peak to the apex is left out, which makes that peak the end of the
    // side. Example with count 3: indexes 10, 60, 100 (peak) and 105 (apex) give 0, 50, 40,
    // cumulated to 0, 0.556, 1 and halved to 0, 0.278, 0.5.
    if (table[i].type == PeakType && table[i + 1].type == ApexType) continue;
    d[k++] = float(table[i + 1].index - table[i].index);
  }
  Vector<float> positions = cumulated(d);
  positions *= 0.5f;
  return positions;
}

Vector<float> NormalizationProcess::findSegmentLengthDown1(int slice, int count, int sinuses,
                                                           int peaks) {
  std::vector<Landmark> table = landmarkTable(slice, sinuses == 1, peaks == 1, 2);
  const int a = getApexIndex();
  // Mirror of the up side: teeth at or before the apex go, and the second junction is the one
  // kept.
  table.erase(std::remove_if(table.begin(), table.end(),
                             [a](const Landmark& l) {
                               return (l.type == SinusType || l.type == PeakType) && l.index <= a;
                             }),
              table.end());
  Vector<float> d(count);
  d.setZeros();
  int k = 1;
  // Walks from the highest index down to the apex, so the positions start at the junction as on
  // the up side. Example: apex 100, sinus 160, junction 200 give 0, 40, 60 and so 0, 0.4, 1. The
  // index is unsigned; stopping at 2 keeps i - 2 from wrapping.
  for (std::size_t i = table.size(); i >= 2 && k < count; --i) {
    const Landmark& higher = table[i - 1];
    const Landmark& lower = table[i - 2];
    if (higher.type == PeakType && lower.type == ApexType) continue;
    d[k++] = float(higher.index - lower.index);
  }
  return cumulated(d);
}

void NormalizationProcess::fillClassColumn(Matrix<float>& classes, int j, bool pixelWidth) {
  // Loads slice j, whose contour is then used for the blade length.
  const int a = cachedApex(j);
  // Each length is scaled by the pixel width of its own slice, so slices with different
  // calibrations can be compared in one matrix.
  const float pw = document().getSlice(j)->getPixelCalibration().getPixelWidth();
  classes[0][j] = float(j);
  classes[1][j] = comptuteLengthLeaf(findIndexPetiole(*contourPoints), a) * pw;
  classes[2][j] = float(a);
  classes[3][j] = 0;
  classes[4][j] = pixelWidth ? pw : 0;
}

Matrix<float> NormalizationProcess::classMatrix(bool pixelWidth) {
  const int n = document().getNumSlices();
  Matrix<float> classes(5, n);
  for (int j = 0; j < n; ++j) fillClassColumn(classes, j, pixelWidth);
  return classes;
}

Matrix<float> NormalizationProcess::runBuildHomogeneousClasses(int bins) {
  Matrix<float> classes = classMatrix(true);
  const int n = classes.getSize2();
  // Without bins or leaves each column keeps class 0. This also protects the division by bins and
  // the reads of the first and last length.
  if (bins < 1 || n == 0) return classes;
  Vector<float> lengths(classes[1]);
  lengths.sort();
  std::vector<float> bounds(std::size_t(bins + 1));
  // The first bound is cut to a whole number and the last one rounded up, so the shortest and the
  // longest leaf fall inside the bins.
  bounds[0] = float(int(lengths[0]));
  const float step = 100.0f / float(bins);
  float p = step;
  // The inner bounds are percentiles, which spreads the leaves evenly by number and not by length:
  // 4 bins take the 25th, 50th and 75th.
  for (int k = 1; k < bins; ++k, p += step) bounds[std::size_t(k)] = lengths.percentile(p);
  bounds[std::size_t(bins)] = std::ceil(lengths[n - 1]);
  // Both ends of a bin are included and a later bin overwrites an earlier one, so a length equal
  // to an inner bound goes to the upper bin. With many equal lengths a bin can stay empty: if all
  // are 5, two bins have the bounds 5, 5, 5 and each leaf ends in bin 2.
  for (int bin = 1; bin <= bins; ++bin)
    for (int j = 0; j < n; ++j)
      if (bounds[std::size_t(bin - 1)] <= classes[1][j] &&
          classes[1][j] <= bounds[std::size_t(bin)])
        classes[3][j] = float(bin);
  return classes;
}

Matrix<float> NormalizationProcess::runBuildSlidingClasses(int bins) {
  Matrix<float> classes = classMatrix(false);
  const int n = classes.getSize2();
  if (bins < 1 || n == 0) return classes;
  const float longest = classes[1].max();
  // Bins of equal width starting at 0, unlike the percentile bins: a longest leaf of 12 with 3
  // bins gives 0, 4, 8, 12, and a length of 4 ends in bin 2.
  std::vector<float> bounds(std::size_t(bins + 1), 0.0f);
  for (int i = 1; i < bins; ++i)
    bounds[std::size_t(i)] = bounds[std::size_t(i - 1)] + longest / float(bins);
  // Set directly and not by adding steps, as rounding could otherwise leave the longest leaf just
  // outside.
  bounds[std::size_t(bins)] = longest;
  for (int i = 1; i <= bins; ++i)
    for (int j = 0; j < n; ++j)
      if (bounds[std::size_t(i - 1)] <= classes[1][j] && classes[1][j] <= bounds[std::size_t(i)])
        classes[3][j] = float(i);
  return classes;
}

std::vector<float> NormalizationProcess::readBinBounds(const std::string& file) {
  const char* where =
      "static std::vector<float> NormalizationProcess::readBinBounds(const std::string&)";
  std::ifstream in(file);
  // On some systems a stream opens on a folder without failing, so the path must also be a
  // readable regular file.
  const QFileInfo info(QString::fromStdString(file));
  if (!in || !info.isFile() || !info.isReadable())
    throwFileError<FileReadError>(where, "The bin extremity file cannot be read", file);
  std::vector<float> bounds;
  bool numbered = false;
  // Each line adds exactly one bound, text lines included, so a bound's place in the list follows
  // its line and bounds.size() + 1 is the number of the line being read.
  for (std::string line; std::getline(in, line);) {
    float value = 0;
    const bool bound = readBound(line, value);
    if (bound && !std::isfinite(value))
      throwFileError<FileFormatError>(where,
                                      "Line " + std::to_string(bounds.size() + 1) +
                                          " of the bin extremity file holds no finite number: " +
                                          line,
                                      file);
    // Tells a file of mere text, which would yield nothing but zeros, from one that really holds a
    // 0. An empty file also leaves this false.
    numbered = numbered || bound;
    bounds.push_back(bound ? value : 0);
  }
  if (!numbered)
    throwFileError<FileFormatError>(
        where, "The bin extremity file holds no number: it gives no bin and no mean shape", file);
  return bounds;
}

Matrix<float> NormalizationProcess::runBuildFileClasses(const std::string& file) {
  // The file's failures are no slice's.
  currentSlice = -1;
  return fileClasses(readBinBounds(file));
}

Matrix<float> NormalizationProcess::fileClasses(const std::vector<float>& bounds) {
  Matrix<float> classes = classMatrix(true);
  for (int j = 0; j < classes.getSize2(); ++j) {
    classes[3][j] = -1;
    // Example: bounds 0, 10, 20 put 10 in bin 1, 10.5 in bin 2 and leave 25 at -1. Fewer than two
    // bounds make no bin, a pair that does not increase holds nothing, and where intervals overlap
    // the last one wins.
    for (std::size_t k = 1; k < bounds.size(); ++k)
      if (bounds[k - 1] < classes[1][j] && classes[1][j] <= bounds[k]) classes[3][j] = float(k);
  }
  return classes;
}

std::vector<int> NormalizationProcess::emptyBins(const Matrix<float>& classes) {
  std::vector<int> empty;
  const int n = classes.getSize2();
  // Bins above the highest occupied one are not looked at. A highest class of 0 or -1, or a matrix
  // without columns, gives an empty list.
  const int highest = n > 0 ? int(classes[3].max()) : 0;
  for (int bin = 1; bin <= highest; ++bin) {
    bool held = false;
    for (int j = 0; j < n && !held; ++j) held = classes[3][j] == float(bin);
    if (!held) empty.push_back(bin);
  }
  return empty;
}

std::string NormalizationProcess::checkedStackName() const {
  const std::string& name = document().getName();
  // An empty name passes; the file names then begin at "_norm" or "_mean".
  if (!name.empty() && !ProjectFile::isPlainName(QString::fromStdString(name)))
    throwError<ValueError>("std::string NormalizationProcess::checkedStackName() const",
                           "The stack name " + name +
                               " may not hold \"/\" or \"..\": the average shapes would leave "
                               "the output folder");
  return name;
}

// An empty folder is refused because adding the slash would turn it into the root folder.
std::string NormalizationProcess::folder(const std::string& directory) {
  if (directory.empty())
    throwError<ValueError>("std::string NormalizationProcess::folder(const std::string&)",
                           "Choose the output folder of the average shapes");
  return directory + "/";
}

void NormalizationProcess::finish(const std::vector<int>& empty) {
  QMessageBox box;
  box.setText("Normalization is complete");
  // The text has no blank after %1 because binList ends with one.
  if (!empty.empty())
    box.setInformativeText(
        QObject::tr("Bin(s) %1hold no leaf: they have no average shape.").arg(binList(empty)));
  box.exec();
}

void NormalizationProcess::runHomogeneous(const Matrix<float>& classes,
                                          const Vector<float>& positions, int landmarks, int points,
                                          bool sinuses, bool peaks, const std::string& directory,
                                          const std::string& prefix) {
  if (progressBar) progressBar->reset();
  currentSlice = -1;
  const std::string host = checkedStackName(), d = folder(directory);
  // The highest class gives the number of bins. It is -1 when no leaf is in a bin, hence the max
  // with 0 wherever it becomes a size or part of a name.
  const int bins = classes.getSize2() > 0 ? int(classes[3].max()) : 0;
  const std::string n = std::to_string(std::max(bins, 0));
  const std::string name = createPrefixFile(host + "_norm_cl_", prefix, n, "", sinuses, peaks);
  AverageShapeStack output(*this, name, d, sinuses, peaks, venationType == 1);
  // One entry for each stretch between two neighbouring landmarks. The same vector goes through
  // the resampling of each bin and then to addMean.
  Vector<int> counts(std::max(landmarks - 1, 0));
  counts.setZeros();
  // Indexed by bin, so a mean keeps its bin number in the output even when bins before it are
  // empty.
  std::vector<std::string> means(std::size_t(std::max(bins, 0)));
  std::vector<int> empty;
  for (int c = 1; c <= bins; ++c) {
    setProgress(progressBar, 100 * c / bins);
    LeafResampling resampling;
    resampling.setStack(*stack);
    std::vector<Curve<float>> curves =
        resampling.leafResampling(classes, positions, counts, points, landmarks, c, sinuses, peaks);
    // The files are numbered from 00 while the bins start at 1, so bin 1 is written under "_00".
    // An empty result marks the bin as having no leaf to average.
    const std::vector<std::string> written = LeafRegistration().computeHomogeneousMeans(
        curves, createPrefixMean(host + "_mean_cl_", prefix, n, sinuses, peaks, c - 1), d);
    if (written.empty())
      empty.push_back(c);
    else
      means[std::size_t(c - 1)] = written.front();
  }
  // The means are added only once the last bin has been resampled, because counts is shared by
  // those calls.
  for (int k = 0; k < bins; ++k)
    if (!means[std::size_t(k)].empty())
      output.addMean(k + 1, means[std::size_t(k)], counts, document().getDefaultRelativePosition());
  output.write(d + name + ".sdf");
  finish(empty);
}

void NormalizationProcess::runSlidingAveraging(Matrix<float>& classes,
                                               const Vector<float>& positions, int landmarks,
                                               int points, bool sinuses, bool peaks,
                                               const std::string& directory,
                                               const std::string& targetFile, int averages,
                                               int rank) {
  if (progressBar) progressBar->reset();
  currentSlice = -1;
  std::string prefix = "ho_";
  // A target file that is named but does not exist is no error here: the run falls back to the
  // requested number of averages and the "ho_" prefix.
  const bool targets = !targetFile.empty() && FileInfo::fileExists(targetFile);
  if (targets) {
    prefix = "ud_";
    // The number of target lengths replaces the requested one before the names are built, so the
    // number in the file names matches the targets.
    averages = int(LeafRegistration::readTargetLengths(targetFile).size());
    setProgress(progressBar, 50 * averages);
  } else {
    setProgress(progressBar, averages <= 1 ? 100 * averages : 50 * averages);
  }
  const std::string host = checkedStackName(), d = folder(directory);
  const std::string n = std::to_string(averages);
  const std::string name = createPrefixFile(host + "_norm_sa_", prefix, n, "", sinuses, peaks);
  const std::string base = createPrefixFile(host + "_mean_sa_", prefix, n, "_", sinuses, peaks);
  AverageShapeStack output(*this, name, d, sinuses, peaks, venationType == 1);
  const float spacing = document().getDefaultRelativePosition();
  output.getStack().setDefaultRelativePosition(spacing);
  Vector<int> counts(std::max(landmarks - 1, 0));
  counts.setZeros();

  // The leaves of bin 1 by increasing blade length, equal lengths in slice order.
  std::vector<int> order;
  // Leaves of other classes are ignored; run() passes a matrix with a single bin, which holds all
  // of them.
  for (int j = 0; j < classes.getSize2(); ++j)
    if (classes[3][j] == 1) order.push_back(j);
  std::stable_sort(order.begin(), order.end(),
                   [&](int x, int y) { return classes[1][x] < classes[1][y]; });
  // The columns now follow blade length, so a column number is no longer a slice number; row 0
  // still tells the slice. lengths is filled in the same order to match the curves.
  Matrix<float> sorted(5, int(order.size()));
  Vector<float> lengths(int(order.size()));
  for (std::size_t k = 0; k < order.size(); ++k) {
    for (int row = 0; row < 5; ++row) sorted[row][int(k)] = classes[row][order[k]];
    lengths[int(k)] = sorted[1][int(k)];
  }
  LeafResampling resampling;
  resampling.setStack(*stack);
  const std::vector<Curve<float>> curves =
      resampling.leafResampling(sorted, positions, counts, points, landmarks, 1, sinuses, peaks);
  const LeafRegistration registration;
  // Both variants get the same curves, lengths and rank; they differ in whether the means are
  // placed at the file's targets or by a number of averages.
  const std::vector<std::string> means =
      targets
          ? registration.computeMovingMeansWithFixLength(curves, lengths, base, d, targetFile, rank)
          : registration.computeMovingMeans(curves, lengths, averages, base, d, rank);
  for (std::size_t k = 0; k < means.size(); ++k)
    output.addMean(int(k) + 1, means[k], counts, spacing);
  output.write(d + name + ".sdf");
  // No empty bins are named, since these means follow the lengths and do not stand for bins.
  finish({});
}

void NormalizationProcess::run(const Settings& settings) {
  // Peaks count only together with sinuses, which the file prefixes also require.
  const bool peaks = settings.sinuses && settings.peaks;
  int landmarks = 0;
  // Must run before the method is chosen: it also sets landmarks, which both output runs use to
  // size their counts.
  const Vector<float> positions = findNumLandmarks(landmarks, settings.sinuses, peaks);
  const int points = 1000;
  switch (settings.method) {
    case AutomaticBins:
      return runHomogeneous(runBuildHomogeneousClasses(settings.bins), positions, landmarks, points,
                            settings.sinuses, peaks, settings.outputPath, "ho_");
    case BinExtremityFile: {
      currentSlice = -1;
      // The bounds are read apart from the classes because the message about leaves outside every
      // bin quotes them.
      const std::vector<float> bounds = readBinBounds(settings.binFile);
      const Matrix<float> classes = fileClasses(bounds);
      // A highest class below 1 means that each leaf has -1. The test for columns comes first,
      // since a stack without slices has no maximum to take.
      if (classes.getSize2() > 0 && classes[3].max() < 1)
        return reportNoBinnedLeaf(classes, bounds);
      const std::vector<int> empty = emptyBins(classes);
      if (!empty.empty()) {
        QMessageBox warning(QMessageBox::Warning, QString(), "Normalization",
                            QMessageBox::Ignore | QMessageBox::Cancel);
        warning.setInformativeText("Bin(s) " + binList(empty) + " are empty");
        // Cancel is the default and anything but Ignore ends the run, so closing the box writes
        // nothing.
        warning.setDefaultButton(QMessageBox::Cancel);
        if (warning.exec() != QMessageBox::Ignore) return;
      }
      return runHomogeneous(classes, positions, landmarks, points, settings.sinuses, peaks,
                            settings.outputPath, "ud_");
    }
    case MovingAverages:
    case TargetLengthsFile: {
      // One bin from 0 to the longest blade gives each leaf class 1, the class that
      // runSlidingAveraging selects.
      Matrix<float> classes = runBuildSlidingClasses(1);
      // The target file is passed only for its own method; an empty name makes the run use
      // settings.averages, even if the page still holds a file.
      return runSlidingAveraging(
          classes, positions, landmarks, points, settings.sinuses, peaks, settings.outputPath,
          settings.method == TargetLengthsFile ? settings.targetFile : std::string(),
          settings.averages, settings.rank);
    }
  }
}
