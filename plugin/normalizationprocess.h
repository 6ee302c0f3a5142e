// The process of the "Normalization" module: averages the contours of the stack's leaves into
// mean leaf shapes delivered as a new stack (AverageShapeStack).
//
// The landmarks of the best-furnished leaf (the reference) give the relative positions of the
// landmarks on one side of a blade, from 0 at the blade-petiole junction to 0.5 at the apex, and
// the landmark count of a whole blade, 2 x positions - 1. The class matrix (5 rows: slice,
// calibrated blade length, apex index, class number, pixel width; one column per slice) sorts
// the leaves into bins by blade length: automatic bins of equal counts, one moving window, or
// the bins of a bin-extremity file (class -1 outside every bin). The output runs resample each
// bin's leaves between their landmarks (LeafResampling), average them (LeafRegistration) and
// build the output stack: one mean per non-empty bin, or moving means along the blade lengths.
//
// Refused with an error: a slice without an apex point, a bin-extremity file that cannot be
// read, a stack name holding "/" or "..", and every file that cannot be written. The output
// runs read no slice of this process (the current slice is cleared), so that their failures,
// a full disk's included, are the module's and name no leaf. GUI thread.
#pragma once

#include <string>
#include <vector>

#include "linalg/qavelmatrix.h"
#include "plugin/classifyingmethod.h"
#include "plugin/modelsmanager.h"

class NormalizationProcess : public ModelsManager {
 public:
  // What the normalisation page asks for.
  struct Settings {
    bool sinuses = false;
    bool peaks = false;
    int bins = 1;
    int averages = 1;
    int rank = 2;
    std::string binFile;
    std::string targetFile;
    std::string outputPath;
    ClassifyingMethod method = MovingAverages;
  };

  NormalizationProcess() = default;
  ~NormalizationProcess() override = default;

  // The whole run: relative positions, class matrix and output run of the method. For the
  // bin-extremity file, empty bins below the highest occupied one are first named in a
  // warning whose Cancel ends the run without output; when no bin holds a leaf, nothing is
  // written and a warning "No mean shape was made: " gives the leaves' blade lengths against
  // the file's bounds.
  void run(const Settings& settings);

  // The relative positions of the reference leaf; count becomes the landmark count. Without
  // slices, (0, 0.5) and 3.
  Vector<float> findNumLandmarks(int& count, bool sinuses, bool peaks);
  // Per slice: the landmarks before and after the apex, each plus 2; a peak next to the apex
  // stands for it and is not counted.
  Matrix<int> findLandmarksNumbers(bool sinuses, bool peaks);
  // The positions of the count landmarks of one side of a slice, from its junction (an option
  // is on when it is 1); the up side ends at 0.5, the down side at 1.
  Vector<float> findSegmentLengthUp1(int slice, int count, int sinuses, int peaks);
  Vector<float> findSegmentLengthDown1(int slice, int count, int sinuses, int peaks);

  Matrix<float> runBuildHomogeneousClasses(int bins);
  Matrix<float> runBuildSlidingClasses(int bins);
  // The classes of the file's bins (readBinBounds).
  Matrix<float> runBuildFileClasses(const std::string& file);
  // The bounds of a bin-extremity file, one a line in the "C" form, 0 for a line that is no
  // number. FileReadError naming the file when it cannot be read; FileFormatError naming it
  // when no line is a number, or a line holds a number that is not finite (with the line's
  // number and text).
  static std::vector<float> readBinBounds(const std::string& file);
  // The bins 1 .. highest class number that hold no leaf.
  static std::vector<int> emptyBins(const Matrix<float>& classes);

  // The bins run (one mean per bin) and the moving-average run (means along the lengths, at the
  // targets of the file when it can be read). directory: the output folder.
  void runHomogeneous(const Matrix<float>& classes, const Vector<float>& positions, int landmarks,
                      int points, bool sinuses, bool peaks, const std::string& directory,
                      const std::string& prefix);
  void runSlidingAveraging(Matrix<float>& classes, const Vector<float>& positions, int landmarks,
                           int points, bool sinuses, bool peaks, const std::string& directory,
                           const std::string& targetFile, int averages, int rank);

  // a + L + b + c + d and a + L + b + c + "_" + n in two digits, L being "", "sinus_" or
  // "sinus_peaks_" by the options; empty for peaks without sinuses.
  static std::string createPrefixFile(const std::string& a, const std::string& b,
                                      const std::string& c, const std::string& d, bool sinuses,
                                      bool peaks);
  static std::string createPrefixMean(const std::string& a, const std::string& b,
                                      const std::string& c, bool sinuses, bool peaks, int n);

 private:
  struct Landmark {
    int index, type;
  };

  // Fills the cache of the slice; its apex index. ValueError without contour or apex.
  int cachedApex(int slice);
  // The apex, the junctions (both, or only the first or second) and the chosen landmarks of
  // the slice, sorted by contour index; the slice's cache is filled.
  std::vector<Landmark> landmarkTable(int slice, bool sinuses, bool peaks, int junctions);
  // Fills column j of the class matrix with class 0 and the pixel width (or 0) in row 4.
  void fillClassColumn(Matrix<float>& classes, int j, bool pixelWidth);
  Matrix<float> classMatrix(bool pixelWidth);
  // Class -1 outside every bin; bin k holds the lengths above bound k - 1 up to bound k.
  Matrix<float> fileClasses(const std::vector<float>& bounds);
  // The host stack's name, refused when it would lead the output files out of the folder.
  std::string checkedStackName() const;
  // The folder followed by "/".
  static std::string folder(const std::string& directory);
  void finish(const std::vector<int>& emptyBins);
};
