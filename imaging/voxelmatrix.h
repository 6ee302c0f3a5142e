// A calibrated three-dimensional raster: size3 planes of size1 rows and size2 columns, each a
// PixelMatrix<T> with its own pixel calibration, and one VoxelCalibration for the volume.
// Voxel (i, j, k) is row i, column j of plane k; the natural order is plane-major. Copies are
// deep; swap exchanges the planes in constant time. Plane and voxel access are unchecked:
// callers test with contains. Const members may run on several threads at once. For char,
// unsigned char, short, unsigned short, int, unsigned int, float, double and long double.
#pragma once

#include <string>

#include "imaging/pixelmatrix.h"
#include "imaging/voxelcalibration.h"

template <class T>
class VoxelMatrix {
 public:
  // --- Storage and access ---
  VoxelMatrix() = default;
  VoxelMatrix(int size1, int size2, int size3);
  VoxelMatrix(const VoxelMatrix& m);
  VoxelMatrix(VoxelMatrix&& m);
  ~VoxelMatrix();

  int getSize1() const { return size1; }
  int getSize2() const { return size2; }
  int getSize3() const { return size3; }
  // {size1, size2, size3}.
  Vector<int> getSize() const;
  // The size of dimension 1, 2 or 3; ValueError for any other.
  unsigned int getSize(int dimension) const;
  bool sameSizeAs(const VoxelMatrix& m) const;

  const VoxelCalibration& getVoxelCalibration() const { return voxelCalibration; }
  void setVoxelCalibration(const VoxelCalibration& calibration);

  // Nothing when the three sizes are unchanged; otherwise every plane is released and size3
  // new planes of size1 x size2 are made (none for size3 <= 0), values not initialised and
  // pixel calibrations default. The sizes are stored as given.
  void setSize(int size1, int size2, int size3);
  // Elements 0, 1 and 2 of size.
  void setSize(const Vector<int>& size);

  VoxelMatrix& operator=(const VoxelMatrix& m);
  void swap(VoxelMatrix& m);
  // Same sizes and equal values plane by plane (a NaN equals nothing, but a matrix equals
  // itself); the calibrations are not compared.
  bool operator==(const VoxelMatrix& m) const;
  bool operator!=(const VoxelMatrix& m) const;

  PixelMatrix<T>& operator[](int k) { return planes[k]; }
  const PixelMatrix<T>& operator[](int k) const { return planes[k]; }
  T& operator()(int i, int j, int k) { return planes[k][i].data()[j]; }
  const T& operator()(int i, int j, int k) const { return planes[k][i].data()[j]; }
  T& operator()(const Vector<int>& p) { return (*this)(p[0], p[1], p[2]); }
  const T& operator()(const Vector<int>& p) const { return (*this)(p[0], p[1], p[2]); }

  bool contains(int i, int j, int k) const {
    return i >= 0 && i < size1 && j >= 0 && j < size2 && k >= 0 && k < size3;
  }
  bool contains(const Vector<int>& p) const { return contains(p[0], p[1], p[2]); }

  // Reverses the order of the planes' storage; each position keeps its pixel calibration.
  void reverse();
  // The title line (unless empty), then "-- Plane k" and one line per row of each plane.
  void print(const std::string& title) const;

  // --- Arithmetic and conversion (in place, plane by plane through the Matrix operations) ---
  void setZeros();
  void setOnes();
  void fill(const T& value);
  void apply(T (*f)(T));
  void operator+=(const T& value);
  void operator-=(const T& value);
  void operator*=(const T& value);
  // MathError for an integer zero divisor, before anything changes.
  void operator/=(const T& value);
  // Voxel-wise, on equal sizes (SizeError before anything changes otherwise).
  void operator+=(const VoxelMatrix& m);
  void operator-=(const VoxelMatrix& m);
  void operator*=(const VoxelMatrix& m);
  // Voxel (r, c, p) of m goes to (i + r, j + c, k + p). Offsets must not be negative
  // (RangeError) and the planes of m must fit (SizeError), both refused before anything changes;
  // a block too large for a plane's rows or columns is refused by that plane.
  void paste(int i, int j, int k, const VoxelMatrix& m);
  // The volume in element type U with this calibration, by convertElement: from unsigned char,
  // int, float, double and long double to another of them.
  template <class U>
  VoxelMatrix<U> toType() const;

  // --- Sub-volumes, projections and statistics ---
  // Every voxel in plane-major order; SizeError beyond 2^31 - 1 voxels.
  Vector<T> cat() const;
  // The block of rows r1..r2, columns c1..c2 and planes p1..p2 (all inclusive), with this
  // voxel calibration; RangeError unless 0 <= first <= last < size in each dimension.
  VoxelMatrix copy(int r1, int r2, int c1, int c2, int p1, int p2) const;
  // At each row and column, the sum (in T, wrapping for the integers), the smallest and the
  // largest value over the planes taken in order; min and max carry the pixel calibration of
  // the voxel calibration. SizeError for a matrix without voxels.
  PixelMatrix<T> sum() const;
  PixelMatrix<T> min() const;
  PixelMatrix<T> max() const;
  // {smallest, largest} voxel; SizeError for a matrix without voxels.
  Vector<T> range() const;
  // Counts of all voxels (or of those whose mask voxel is not zero) in bins of the given width
  // from the origin, bin 0 also below it and the last bin also beyond; zero bins are refused
  // as soon as a voxel is to be counted.
  Vectorui histogram(T origin, T width, unsigned int bins) const;
  Vectorui histogram(T origin, T width, unsigned int bins, const VoxelMatrix& mask) const;

 private:
  // Refuses a plane whose rows or columns are not size1 and size2.
  void requireUniformPlanes(const char* where) const;
  // The projection of the planes by step(accumulator, voxel), from plane 0 on.
  template <class Step>
  PixelMatrix<T> project(const char* where, Step step) const;

  int size1 = 0;
  int size2 = 0;
  int size3 = 0;
  PixelMatrix<T>* planes = nullptr;
  VoxelCalibration voxelCalibration;
};
