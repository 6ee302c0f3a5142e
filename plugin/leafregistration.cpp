/*
 * Makes mean leaf contours from a set of curves, matching vertices by index, so the curves need
 * equal vertex counts. One way registers all curves and averages them equally; the other two
 * weight them by how close their leaf length is to a centre. Those centres are evenly spaced or
 * read from a file, in which case the centre is shifted until the mean has nearly the wanted
 * length. For each centre neighbourDistance sets the bandwidth, weights turns it into shares that
 * add up to 1, and weightedSum blends the curves. Every mean ends in alignAndSave, which gives it
 * a common position and direction.
 */
#include "plugin/leafregistration.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>

#include "core/fileformaterror.h"
#include "core/fileinfo.h"
#include "core/gauss.h"
#include "core/numberformat.h"
#include "core/throwerror.h"
#include "core/trace.h"
#include "geometry/curvestack.h"
#include "geometry/fusion.h"
#include "geometry/quadmesh.h"
#include "geometry/shapeset.h"
#include "linalg/dataset.h"
#include "linalg/qavelsquarematrix.h"

namespace {

template <class T>
void traceValue(const char* name, const T& value) {
  Trace::eval(name) << "\033[35;1m" << value << "\033[0m" << std::endl;
}

// The apex of a moving mean, (n - 1) / 2 computed in floating point.
int middleOf(const Curve<float>& mean) { return int(float(mean.getNumVertices() - 1) * 0.5f); }

std::string numbered(const std::string& file, int m) {
  char digits[16];
  // Pads to two digits: mean 3 ends in 03, mean 120 in 120.
  std::snprintf(digits, sizeof digits, "%02d", m);
  return file + digits;
}

void addTableRow(DataSet& table, int row, float x, float bandwidth) {
  table.setValue("xCoord", row, x);
  table.setValue("bandwidth", row, bandwidth);
  table.setValue("minus", row, x - bandwidth);
  table.setValue("maxi", row, x + bandwidth);
}

}  // namespace

float LeafRegistration::computeLengthLeaf(const Curve<float>& curve, int apex) {
  const Vector<float>& f = curve[0];
  const Vector<float>& l = curve[curve.getNumVertices() - 1];
  const Vector<float>& v = curve[apex];
  // The length runs from the midpoint of the two end vertices to the apex, on coordinates
  // truncated to whole numbers: ends (0, 0) and (3, 0) with apex (1.9, 10.7) give (1, 0) and (1,
  // 10), so 10.
  const int mx = int((f[0] - l[0]) * 0.5f + l[0]), my = int((f[1] - l[1]) * 0.5f + l[1]);
  const int dx = mx - int(v[0]), dy = my - int(v[1]);
  return float(std::sqrt(double(dx * dx + dy * dy)));
}

std::vector<int> LeafRegistration::readTargetLengths(const std::string& file) {
  std::vector<int> targets;
  std::ifstream in(file);
  if (!in) return targets;
  char line[80];
  bool numbered = false;
  while (true) {
    in.getline(line, sizeof line);
    // An empty line still counts its newline, so it adds an entry; a count of 0 means the end of
    // the file.
    if (in.gcount() == 0) break;
    int value = 0;
    bool inRange = true;
    numbered = parseNumber(line, value, inRange) > 0 || numbered;
    targets.push_back(value);
    // A last line without a newline sets eof, and one of 80 characters or more sets fail. Either
    // way its entry is already stored and reading stops.
    if (in.eof() || in.fail()) break;
  }
  if (!numbered)
    throwFileError<FileFormatError>(
        "static std::vector<int> LeafRegistration::readTargetLengths(const std::string&)",
        "The target lengths file holds no whole number: no mean shape can be made", file);
  return targets;
}

Curve<float> LeafRegistration::zeroCurve(const Curve<float>& model) {
  return Curve<float>(model.getSpace(), model.getNumVertices(), 0, 0, true);
}

std::string LeafRegistration::alignAndSave(Curve<float>& mean, int middle,
                                           const std::string& file) {
  mean.center();
  const int n = mean.getNumVertices();
  // Moves the midpoint of the two ends to the origin: ends (2, 4) and (4, 0) give a shift of (-3,
  // -2). This must come before the rotation, which takes the apex direction from the origin.
  Vector<float> junctions = mean[0] + mean[n - 1];
  junctions *= -0.5f;
  mean.translate(junctions);
  Vector<float> apex = mean[middle];
  apex.normalize();
  SquareMatrix<float> rotation(mean.getSpace());
  // Starting from the identity leaves a third coordinate, if there is one, unchanged.
  rotation.setIdentity();
  // Turns the apex onto the positive first axis. For a unit apex (0.6, 0.8), applied as a column
  // vector, the first row gives 0.36 + 0.64 = 1 and the second -0.48 + 0.48 = 0.
  rotation[0][0] = apex[0];
  rotation[0][1] = apex[1];
  rotation[1][0] = -apex[1];
  rotation[1][1] = apex[0];
  mean.multiply(rotation);
  mean.save(file, true);
  return mean.fileNameWithSuffix(file);
}

std::vector<std::string> LeafRegistration::saveMovingMeans(std::vector<Curve<float>>& means,
                                                           const std::string& base) {
  std::vector<std::string> files;
  for (std::size_t m = 0; m < means.size(); ++m) {
    files.push_back(alignAndSave(means[m], middleOf(means[m]), numbered(base, int(m))));
  }
  return files;
}

std::vector<std::string> LeafRegistration::computeHomogeneousMeans(
    std::vector<Curve<float>>& curves, const std::string& name,
    const std::string& directory) const {
  if (curves.empty()) return {};
  Trace::enterFunction("LeafRegistration::leafRegistration(.....)");
  const int count = int(curves.size()), n = curves.front().getNumVertices();
  Fusion<float> fusion;
  std::vector<std::unique_ptr<ShapeSet<float>>> sets;
  // The shape sets and the fusion are given raw pointers to these objects; holding them by
  // unique_ptr keeps their addresses fixed while the vectors grow.
  std::vector<std::unique_ptr<Curve<float>>> copies;
  std::vector<std::unique_ptr<QuadMesh<float>>> meshes;
  for (Curve<float>& curve : curves) {
    sets.push_back(std::make_unique<ShapeSet<float>>());
    sets.back()->setName("contour");
    copies.push_back(std::make_unique<Curve<float>>(curve));
    sets.back()->addShape(copies.back().get(), false);
    CurveStack<float> levels(3, 2, n, 0, 0, true);
    // Both levels hold the same contour, so the mesh is a strip between two coincident rows.
    for (int level = 0; level < 2; ++level)
      for (int k = 0; k < n; ++k) levels[level][k] = curve[k];
    meshes.push_back(std::make_unique<QuadMesh<float>>(levels));
    sets.back()->addShape(meshes.back().get(), true);
    fusion.addShapeSet(sets.back().get());
  }
  // A single curve has nothing to be registered with and becomes the mean as it is.
  if (count >= 2) fusion.vornRegistration(15, false, false);
  Curve<float> mean(*copies.front());
  // The mean needs vertices of its own before the sums below are written into it.
  mean.detach();
  mean.setOpen(true);
  for (int k = 1; k < count; ++k) mean += *copies[std::size_t(k)];
  mean /= float(count);
  const std::string file = alignAndSave(mean, (n - 1) / 2, directory + name);
  Trace::leaveFunction("LeafRegistration::leafRegistration(.....)");
  return {file};
}

float LeafRegistration::neighbourDistance(const Vector<float>& lengths, float centre, int rank) {
  std::vector<float> distances(std::size_t(lengths.getSize()));
  for (int k = 0; k < lengths.getSize(); ++k)
    distances[std::size_t(k)] = std::fabs(lengths[k] - centre);
  // The rank counts from 1 and is clamped to the number of leaves: distances 1, 4 and 9 give 4 for
  // rank 2 and 9 for rank 10. There must be at least one length.
  const int r = std::clamp(rank, 1, int(distances.size()));
  std::nth_element(distances.begin(), distances.begin() + (r - 1), distances.end());
  return distances[std::size_t(r - 1)];
}

// Expects lengths in ascending order, because each weight uses the next and previous entries as
// neighbours; out of order, the differences of c could turn negative.
std::vector<float> LeafRegistration::weights(const Vector<float>& lengths, float centre,
                                             double sigma) {
  const int count = lengths.getSize();
  std::vector<float> w(std::size_t(count), 0.0f);
  float sum = 0;
  if (count > 1 && sigma > 0) {
    const Gauss gauss;
    std::vector<float> c(w.size()), d(w.size());
    for (std::size_t k = 0; k < w.size(); ++k) {
      const double t = double(lengths[int(k)] - centre);
      c[k] = float(gauss.cdf(t, 0, sigma));
      d[k] = float(gauss.pdf(t, 0, sigma));
    }
    const std::size_t last = w.size() - 1;
    // Each density is multiplied by the probability its leaf stands for, up to the midpoints
    // towards its neighbours, with 0 and 1 as outer limits. Values 0.2, 0.5 and 0.8 in c give 0.7,
    // 0.6 and 0.7. These add up to 2, a common factor that the final division removes.
    w[0] = (c[1] + c[0]) * d[0];
    w[last] = (2 - c[last - 1] - c[last]) * d[last];
    for (std::size_t k = 1; k < last; ++k) w[k] = (c[k + 1] - c[k - 1]) * d[k];
    for (float value : w) sum += value;
  }
  // Catches the skipped case above, densities that all underflow to 0, and, through the negation,
  // a NaN sum.
  if (!(sum > 0) || !std::isfinite(sum)) {
    // The nearest leaves share the weight: at distance zero when the bandwidth is zero.
    const float nearest = neighbourDistance(lengths, centre, 1);
    sum = 0;
    for (int k = 0; k < count; ++k) {
      // The exact comparison holds because nearest came from the same subtraction. Lengths 8, 12
      // and 20 around 10 give 1, 1 and 0, so shares of 0.5, 0.5 and 0.
      w[std::size_t(k)] = std::fabs(lengths[k] - centre) == nearest ? 1.0f : 0.0f;
      sum += w[std::size_t(k)];
    }
  }
  for (float& value : w) value /= sum;
  return w;
}

void LeafRegistration::weightedSum(const std::vector<Curve<float>>& curves,
                                   const std::vector<float>& w, Curve<float>& mean) {
  const int n = mean.getNumVertices(), space = mean.getSpace();
  // Cleared on every call, since the fixed-length search refills the same mean at each attempt.
  for (int i = 0; i < n; ++i) mean[i].setZeros();
  for (std::size_t k = 0; k < curves.size(); ++k) {
    if (w[k] == 0) continue;
    for (int i = 0; i < n; ++i) {
      Vector<float>& target = mean[i];
      const Vector<float>& source = curves[k][i];
      for (int c = 0; c < space; ++c) target[c] += w[k] * source[c];
    }
  }
}

std::vector<std::string> LeafRegistration::computeMovingMeans(
    const std::vector<Curve<float>>& curves, const Vector<float>& lengths, const int& numMeans,
    const std::string& name, const std::string& directory, int knnRank) const {
  Trace::enterFunction("void LeafRegistration::computeMovingMeans");
  DataSet table;
  std::vector<Curve<float>> means;
  if (!curves.empty() && numMeans > 0) {
    traceValue("knnRank", knnRank);
    const float delta = (lengths.max() - lengths.min()) / float(numMeans);
    traceValue("deltax", delta);
    // Centres lie in the middle of equal intervals: lengths from 10 to 50 with 4 means give a
    // delta of 10 and centres 15, 25, 35 and 45.
    float x = float(double(lengths.min()) + 0.5 * double(delta));
    for (int m = 0; m < numMeans; ++m, x += delta) {
      const float d = neighbourDistance(lengths, x, knnRank);
      means.push_back(zeroCurve(curves.front()));
      weightedSum(curves, weights(lengths, x, 0.5 * double(d)), means.back());
      traceValue("xCoord", x);
      traceValue("bandwidth", 0.5f * d);
      addTableRow(table, m, x, 0.5f * d);
    }
  }
  // Saved even when no mean was made, in which case no rows were added.
  table.save(directory + " bandWidth.txt", true);
  std::vector<std::string> files = saveMovingMeans(means, directory + name);
  Trace::leaveFunction("void LeafRegistration::computeMovingMeans");
  return files;
}

std::vector<std::string> LeafRegistration::computeMovingMeansWithFixLength(
    const std::vector<Curve<float>>& curves, const Vector<float>& lengths, const std::string& name,
    const std::string& directory, const std::string& targetFile, int knnRank) const {
  std::vector<int> targets;
  if (FileInfo::fileExists(targetFile)) {
    targets = readTargetLengths(targetFile);
    traceValue("numMeans", targets.size());
  }
  DataSet table;
  std::vector<Curve<float>> means;
  if (!curves.empty()) {
    traceValue("knnRank", knnRank);
    for (std::size_t m = 0; m < targets.size(); ++m) {
      const float target = float(targets[m]), x = target;
      // Taken once at the target itself; the attempts below shift the centre but keep this
      // distance.
      const float d = neighbourDistance(lengths, x, knnRank);
      means.push_back(zeroCurve(curves.front()));
      Curve<float>& mean = means.back();
      const int middle = middleOf(mean);
      float shift = 0;
      // The first attempt uses no shift and each later one moves by 0.2 percent of the target, so
      // the centre strays by at most 50 steps, 10 for a target of 100. If none fits, the mean of
      // the last attempt is kept.
      for (int attempt = 0; attempt < 51; ++attempt) {
        weightedSum(curves, weights(lengths, x + shift, 0.5 * double(d)), mean);
        const float length = computeLengthLeaf(mean, middle);
        const float low = float(double(length) - 0.002 * double(length));
        const float high = float(double(length) + 0.002 * double(length));
        // For a target of 100, a mean 99 long spans 98.802 to 99.198 and misses, so the centre
        // moves up by 0.2 towards longer leaves.
        if (target > low && target < high) break;
        const float step = float(0.002 * double(target));
        shift += target - length > 0 ? step : -step;
      }
      traceValue("xCoord", x);
      traceValue("bandwidth", d);
      addTableRow(table, int(m), x, d);
    }
  }
  table.save(directory + " bandWidthFixLength.txt", true);
  return saveMovingMeans(means, directory + name);
}
