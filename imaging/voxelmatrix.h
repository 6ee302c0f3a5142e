// A calibrated three-dimensional raster: size3 planes of size1 rows and size2 columns, each a
// PixelMatrix<T> with its own pixel calibration, and one VoxelCalibration for the volume.
// Voxel (i, j, k) is row i, column j of plane k; the natural order is plane-major. Copies are
// deep; swap exchanges the planes in constant time. Plane and voxel access are unchecked:
// callers test with contains. Const members may run on several threads at once. For char,
// unsigned char, short, unsigned short, int, unsigned int, float, double and long double.
#pragma once

#include <iosfwd>
#include <string>

#include "imaging/pixelmatrix.h"
#include "imaging/voxelcalibration.h"

// X(type) for each element type of the voxel matrices, for explicit instantiation.
#define VELLORA_FOR_EACH_VOXEL_TYPE(X) \
  X(char) X(unsigned char) X(short) X(unsigned short) X(int) X(unsigned int) X(float) X(double) X(long double)

// The header of a voxel matrix file, as its readers check it.
struct VoxelFileLayout;

template <class T>
class VoxelMatrix {
 public:
  // --- Storage and access ---
  VoxelMatrix() = default;
  VoxelMatrix(int size1, int size2, int size3);
  VoxelMatrix(const VoxelMatrix& m);
  VoxelMatrix(VoxelMatrix&& m);
  // An empty matrix with the default calibration, then load(name); an error passes on with
  // the call "VoxelMatrix<T>::VoxelMatrix(const string&)".
  explicit VoxelMatrix(const std::string& name);
  ~VoxelMatrix();

  int getSize1() const { return size1; }
  int getSize2() const { return size2; }
  int getSize3() const { return size3; }
  // {size1, size2, size3}.
  Vector<int> getSize() const;
  // The size of dimension 1, 2 or 3; ValueError for any other.
  unsigned int getSize(int dimension) const;
  bool sameSizeAs(const VoxelMatrix& m) const;
  // False only for a matrix with planes to hold and none allocated (a header-only one).
  bool hasVoxelData() const { return planes || size3 <= 0; }
  // Whether there is voxel data and every plane has size1 rows and size2 columns, as the
  // members that read the whole volume require (SizeError otherwise).
  bool hasUniformPlanes() const;

  const VoxelCalibration& getVoxelCalibration() const { return voxelCalibration; }
  void setVoxelCalibration(const VoxelCalibration& calibration);

  // Nothing when the three sizes are unchanged; otherwise every plane is released and size3
  // new planes of size1 x size2 are made (none for size3 <= 0), values not initialised and
  // pixel calibrations default. The sizes are stored as given. A matrix without planes (a
  // header-only one) is always given new planes.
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

  // --- Files ---
  // Voxel matrix files: a header, then every row of every plane as it lies in memory, in the
  // machine's byte order. Format 1 (written): three zero words, the format number 1, the type
  // code, rows, columns, planes and the unit exponent as 32-bit integers, then the voxel
  // height, width and depth as floats (48 bytes). Format 0 (read only): rows, columns and planes
  // (12 bytes), no type and no calibration. A file is refused (FileFormatError naming it, the
  // matrix unchanged) unless its sizes are within the image limits (planes at most 2^20, and
  // at most 2^20 rows over all planes without columns) and its length is exactly the header and
  // the voxels.
  //
  // 0 for the 8- and 16-bit types, 2 int, 3 unsigned int, 5 float, 6 double, 7 long double.
  int dataTypeId() const;
  // The header and the voxel block at the stream's position; SizeError without voxel data. The
  // stream's state tells whether the writes succeeded.
  void saveUnderFormat0(std::ofstream& out) const;
  void saveUnderFormat1(std::ofstream& out) const;
  // Format 1 under the name with ".vm" appended unless its suffix is "vm". FileWriteError
  // naming that file when it exists and overwrite is off, or when it cannot be written whole.
  void save(const std::string& name, bool overwrite) const;
  // The rest of a format-1 file from byte 12: TypeError "Type mismatch between template
  // instantiation and file contents" for another type code, before anything changes.
  void load(std::ifstream& in);
  // A voxel matrix file of either format, or a multi-page TIFF stack when the suffix is "tif"
  // or "tiff" in any case. A format-0 file leaves the calibration as it was.
  void load(const std::string& name);
  // Sizes and (format 1) calibration of a voxel matrix file, with the checks of load; the
  // matrix then holds no planes until it is sized or loaded.
  void loadHeader(const std::string& name);
  // Plane k of a voxel matrix file, read in one block by seeking to it, after the checks of
  // load (with this signature) and with the default plane calibration; RangeError for a plane
  // outside the file. A TIFF stack name is loaded whole.
  static PixelMatrix<T> loadPlane(const std::string& name, int k);

  // Multi-page TIFF stacks: one 8-bit grey page per plane (levelOf each voxel), NewSubfileType
  // 1, PageNumber, the resolutions 1 / voxel size with no unit and the description
  // "ImageJ=1.47v\nimages=N\nslices=N\nunit=U\nspacing=%f\nloop=false" in the "C" format;
  // LZW with horizontal differencing when compressed. FileWriteError naming the file when it
  // exists and overwrite is off, or with the reason when anything cannot be written; the file
  // is then left as it was.
  void saveAsTiff(const std::string& name, bool compress, bool overwrite) const;
  // Every page into a plane, with the first page's resolutions, unit and spacing (depth 1 when
  // the file has none) as the calibration. Every page is checked against the first before the
  // matrix changes: FileFormatError naming the file for another size, depth or layout.
  void loadTiffStackFile(const std::string& name);

 private:
  // The 12- or 48-byte header of this matrix.
  std::string fileHeader(bool typed) const;
  void writeStream(std::ofstream& out, bool typed, const char* where) const;
  // Sizes (planes kept when unchanged) and, for a typed file, the calibration.
  void adopt(const VoxelFileLayout& layout);
  void adoptCalibration(const VoxelFileLayout& layout);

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
