// Averages resampled blades (open 3-D curves of equal vertex counts whose vertex i lies at the
// same place on every leaf) into mean shapes saved as shape files: the plain mean of one class
// after a rigid fusion of its curves, or moving means over the leaves ordered by blade length,
// each leaf weighted by a Gaussian kernel of its length's distance to the mean's centre whose
// width is half the distance to the centre's neighbour of the given rank (a rank above the
// number of leaves counts as that number). The moving means are taken at evenly spaced
// centres, or at target lengths, each centre then shifted until the mean's own blade length
// matches its target; both write a table of their centres and bandwidths.
//
// Every mean is finally placed with the middle of its first and last vertex (the junctions) at
// the origin and its middle vertex (the apex) on the positive x axis. Means are saved as the
// directory part, the name part and, for moving means, the mean's number in at least two
// digits, with the ".cv" suffix, replacing older files; each operation returns the files it
// wrote. Registration moves the curves handed in. Holds nothing; GUI thread only.
#pragma once

#include <string>
#include <vector>

#include "geometry/curve.h"
#include "linalg/qavelvector.h"

class LeafRegistration {
 public:
  LeafRegistration() = default;

  // The blade length of a curve: from the middle of its first and last vertex to the vertex at
  // the apex index, both truncated to whole units.
  static float computeLengthLeaf(const Curve<float>& curve, int apex);
  // The target lengths file's values: one whole number read from the start of each line of at
  // most 79 characters (0 for a line without one); none when the file cannot be read.
  // FileFormatError naming the file when no line holds a whole number (an empty file).
  static std::vector<int> readTargetLengths(const std::string& file);

  // The mean of the curves, registered onto one another by 15 fusion passes; none for no curve.
  std::vector<std::string> computeHomogeneousMeans(std::vector<Curve<float>>& curves,
                                                   const std::string& name,
                                                   const std::string& directory) const;
  // numMeans means at centres spaced evenly over the lengths (ascending, one per curve); the
  // table is directory + " bandWidth.txt". No mean without curves.
  std::vector<std::string> computeMovingMeans(const std::vector<Curve<float>>& curves,
                                              const Vector<float>& lengths, const int& numMeans,
                                              const std::string& name, const std::string& directory,
                                              int knnRank) const;
  // One mean per target length of the file, in file order; the table is directory +
  // " bandWidthFixLength.txt". No mean without curves or targets.
  std::vector<std::string> computeMovingMeansWithFixLength(const std::vector<Curve<float>>& curves,
                                                           const Vector<float>& lengths,
                                                           const std::string& name,
                                                           const std::string& directory,
                                                           const std::string& targetFile,
                                                           int knnRank) const;

 private:
  // The kernel weights of the leaves for a centre, adding up to 1. With one leaf, a zero
  // bandwidth or weights that vanish, the leaves nearest to the centre share the weight.
  static std::vector<float> weights(const Vector<float>& lengths, float centre, double sigma);
  // The distance from the centre to its neighbour of the given rank among the lengths.
  static float neighbourDistance(const Vector<float>& lengths, float centre, int rank);
  // Sum of weight k times curve k, vertex by vertex, into the mean.
  static void weightedSum(const std::vector<Curve<float>>& curves, const std::vector<float>& w,
                          Curve<float>& mean);
  // Places the mean (see above) and saves it; the file written.
  static std::string alignAndSave(Curve<float>& mean, int middle, const std::string& file);
  // Places and saves each moving mean as the base and its number.
  static std::vector<std::string> saveMovingMeans(std::vector<Curve<float>>& means,
                                                  const std::string& base);
  // A zero curve of the curves' dimension and vertex count, open, on a pool of its own.
  static Curve<float> zeroCurve(const Curve<float>& model);
};
