// Connected component labelling in place: every 4-connected component of non-zero elements of a
// pixel matrix becomes its number 1 ... N, in the order in which the components' first elements
// occur in raster order, and every zero element stays 0 (a NaN is non-zero, -0.0 is zero).
// Volumes likewise with 6-connected components. RangeError, with the matrix unchanged, when N
// exceeds what an element holds. Started and finished are notified, and on volumes one step per
// plane and a cancellation. One apply at a time per object. For char, unsigned char, short,
// unsigned short, int, unsigned int, float, double and long double.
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
  // The same in three dimensions, 6-connected, numbered in the order of the components' first
  // voxels in the scan: plane 0 in raster order, then row 0 of every later plane, then the other
  // rows of every later plane, plane by plane. One step per plane; a cancel seen after a step
  // leaves provisional labels in the rows scanned so far (RangeError when they exceed what an
  // element holds), the others unchanged, and is notified.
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
  // The runs begin ... end - 1 of one row.
  struct Span {
    std::size_t begin = 0, end = 0;
  };

  // Clears the labels and the runs, then notifies the start.
  void start();
  // The root of a label (every parent is smaller than its child; paths are halved).
  int root(int label);
  // Joins the classes of two labels, the larger root under the smaller, and returns the latter.
  int merge(int a, int b);
  // Appends the runs of the n elements at x, each joined to the runs it overlaps in the rows
  // above and behind (scanned before it), or given a new label; returns them.
  Span labelRow(const T* x, int n, Span above, Span behind);
  // Joins the run to the runs of touching that overlap it, passing those that end before it.
  void join(Run& run, Span& touching);
  // Final labels 1 ... N in increasing order of the roots; numLabels becomes N.
  void resolve();
  // The labels of the runs into the n elements at x: resolved with zeros between them, or
  // provisional into the runs alone.
  void writeRow(T* x, int n, Span span, bool resolved) const;

  std::vector<int> equivTable;
  int numLabels = 0;
  std::vector<Run> runs;
  std::vector<int> edges;
};
