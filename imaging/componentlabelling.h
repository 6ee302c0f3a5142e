// Connected component labelling in place: every 4-connected component of non-zero elements of a
// pixel matrix becomes its number 1 ... N, in the order in which the components' first elements
// occur in raster order, and every zero element stays 0 (a NaN is non-zero, -0.0 is zero).
// RangeError, with the matrix unchanged, when N exceeds what an element holds. Started and
// finished are notified; no steps, no cancellation. One apply at a time per object. For char,
// unsigned char, short, unsigned short, int, unsigned int, float, double and long double.
#pragma once

#include <vector>

#include "imaging/pixelmatrixprocessing.h"
#include "imaging/voxelmatrixprocessing.h"

template <class T>
class ComponentLabelling : public PixelMatrixProcessing<T>, public VoxelMatrixProcessing<T> {
 public:
  ComponentLabelling();
  ~ComponentLabelling() override;

  void apply(PixelMatrix<T>& m) override;
  // Not available yet: ProgramError.
  void apply(VoxelMatrix<T>& v) override;

  // The number of components of the last apply; 0 before the first.
  int getNumLabels() const { return numLabels; }
  // The largest label an element holds: 127, 255, 32767, 65535 for the narrow integers, 2^24
  // for float, 2^31 - 1 otherwise.
  static int maxLabel();

  // Issues the next provisional label as a root of the equivalence table.
  int newLabel();

 private:
  // A horizontal run of non-zero elements, columns begin to end - 1, with its provisional label.
  struct Run {
    int begin, end, label;
  };

  // The root of a label (every parent is smaller than its child; paths are halved).
  int root(int label);
  // Joins the classes of two labels, the larger root under the smaller, and returns the latter.
  int merge(int a, int b);
  // Collects the runs of row i and labels them from the runs of the row above, which start at
  // runs[above].
  void labelRow(const T* x, int n, std::size_t above);
  // Final labels 1 ... N in increasing order of the roots; numLabels becomes N.
  void resolve();

  std::vector<int> equivTable;
  int numLabels = 0;
  std::vector<Run> runs;
  std::vector<int> edges;
};
