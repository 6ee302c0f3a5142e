/*
 * Implements a volume as an owned array of PixelMatrix planes with its sizes and a voxel
 * calibration, and moves it to and from two raw file formats and TIFF stacks. Sizes and planes
 * change together in setSize(), but loadHeader() leaves sizes without planes. Because a plane can
 * be reshaped by itself, methods that walk rows by raw pointer, such as toType() and copy(), call
 * requireUniformPlanes() first. The raw loaders check a header into a VoxelFileLayout, then adopt
 * it, then fill the rows.
 */
#include "imaging/voxelmatrix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <utility>
#include <vector>

#include "core/exception.h"
#include "core/fileformaterror.h"
#include "core/fileinfo.h"
#include "core/filereaderror.h"
#include "core/filewriteerror.h"
#include "core/matherror.h"
#include "core/numberformat.h"
#include "core/rangeerror.h"
#include "core/sizeerror.h"
#include "core/stringtools.h"
#include "core/throwerror.h"
#include "core/typeerror.h"
#include "core/valueerror.h"
#include "imaging/deptherror.h"
#include "imaging/imagereader.h"
#include "imaging/imagesourcetiffstackplane.h"
#include "imaging/tifffile.h"
#include "imaging/tifflayout.h"

namespace {

bool hasVoxels(int size1, int size2, int size3) {
  return size1 > 0 && size2 > 0 && size3 > 0;
}

// A bin count that a vector can hold.
void requireBinCount(unsigned int bins, const char* where) {
  // Zero passes here: histogram() without a mask rejects it itself, and then just when a plane has
  // pixels to count.
  if (bins > unsigned(INT_MAX))
    throwError<SizeError>(where, "The number of bins must lie between 1 and 2147483647");
}

}  // namespace

// --- Storage and access ---

template <class T>
VoxelMatrix<T>::VoxelMatrix(int size1, int size2, int size3) {
  setSize(size1, size2, size3);
}

template <class T>
VoxelMatrix<T>::VoxelMatrix(const VoxelMatrix& m) {
  *this = m;
}

template <class T>
VoxelMatrix<T>::VoxelMatrix(VoxelMatrix&& m) {
  swap(m);
}

template <class T>
VoxelMatrix<T>::VoxelMatrix(const std::string& name) {
  try {
    load(name);
  } catch (Exception& error) {
    // No destructor runs for a constructor that throws.
    delete[] planes;
    planes = nullptr;
    error.addCall("VoxelMatrix<T>::VoxelMatrix(const string&)");
    throw;
  }
}

template <class T>
VoxelMatrix<T>::~VoxelMatrix() {
  delete[] planes;
}

template <class T>
Vector<int> VoxelMatrix<T>::getSize() const {
  Vector<int> size(3);
  size[0] = size1;
  size[1] = size2;
  size[2] = size3;
  return size;
}

template <class T>
unsigned int VoxelMatrix<T>::getSize(int dimension) const {
  // Dimensions count from 1 here, while the vector of the other overload counts from 0: getSize(3)
  // is getSize()[2], the number of planes.
  switch (dimension) {
    case 1: return unsigned(size1);
    case 2: return unsigned(size2);
    case 3: return unsigned(size3);
    default:
      throwError<ValueError>("unsigned int VoxelMatrix<T>::getSize(...) const",
                             "Invalid argument value (neither 1, 2 or 3)");
  }
}

template <class T>
bool VoxelMatrix<T>::sameSizeAs(const VoxelMatrix& m) const {
  return size1 == m.size1 && size2 == m.size2 && size3 == m.size3;
}

template <class T>
void VoxelMatrix<T>::setVoxelCalibration(const VoxelCalibration& calibration) {
  voxelCalibration.setLengthUnit(calibration.getLengthUnit());
  voxelCalibration.setVoxelSize(calibration.getVoxelSize());
}

// The old planes go first, so a large volume is never held twice; a failed allocation leaves the
// empty matrix.
template <class T>
void VoxelMatrix<T>::setSize(int s1, int s2, int s3) {
  // Same sizes with planes present keep the storage and the voxel values. The hasVoxelData() part
  // matters after loadHeader(), when the sizes may already match but no planes exist yet.
  if (s1 == size1 && s2 == size2 && s3 == size3 && hasVoxelData()) return;
  delete[] planes;
  planes = nullptr;
  size1 = size2 = size3 = 0;
  // The unique_ptr frees the planes if sizing one of them throws, and the sizes zeroed above then
  // agree with the null pointer; release() passes the planes on once the last is ready. With s3 of
  // 0 or less no array is made, but the sizes are still recorded.
  std::unique_ptr<PixelMatrix<T>[]> fresh(s3 > 0 ? new PixelMatrix<T>[s3] : nullptr);
  for (int k = 0; k < s3; ++k) fresh[k].setSize(s1, s2, false);
  planes = fresh.release();
  size1 = s1;
  size2 = s2;
  size3 = s3;
}

template <class T>
void VoxelMatrix<T>::setSize(const Vector<int>& size) {
  setSize(size[0], size[1], size[2]);
}

template <class T>
VoxelMatrix<T>& VoxelMatrix<T>::operator=(const VoxelMatrix& m) {
  if (&m == this) return *this;
  setSize(m.size1, m.size2, m.size3);
  // A source filled by loadHeader() has sizes but null planes; without this test the loop would
  // read through that null pointer.
  if (m.planes)
    for (int k = 0; k < size3; ++k) planes[k] = m.planes[k];
  setVoxelCalibration(m.voxelCalibration);
  return *this;
}

template <class T>
void VoxelMatrix<T>::swap(VoxelMatrix& m) {
  std::swap(size1, m.size1);
  std::swap(size2, m.size2);
  std::swap(size3, m.size3);
  std::swap(planes, m.planes);
  std::swap(voxelCalibration, m.voxelCalibration);
}

template <class T>
bool VoxelMatrix<T>::operator==(const VoxelMatrix& m) const {
  // Equal to itself even when it holds NaN, which the element comparison below would call unequal.
  if (&m == this) return true;
  if (!sameSizeAs(m)) return false;
  // Planes and rows are compared by their own lengths, since planes can be resized one by one. The
  // calibrations take no part in equality.
  for (int k = 0; k < size3; ++k) {
    const PixelMatrix<T>& a = planes[k];
    const PixelMatrix<T>& b = m.planes[k];
    if (a.getSize1() != b.getSize1() || a.getSize2() != b.getSize2()) return false;
    for (int i = 0; i < a.getSize1(); ++i) {
      const int n = a[i].getSize();
      if (n != b[i].getSize() || !std::equal(a[i].data(), a[i].data() + std::max(n, 0), b[i].data()))
        return false;
    }
  }
  return true;
}

template <class T>
bool VoxelMatrix<T>::operator!=(const VoxelMatrix& m) const {
  return !(*this == m);
}

template <class T>
void VoxelMatrix<T>::reverse() {
  // Pairs planes from both ends and stops at the middle: with 5 planes it swaps 0 with 4 and 1
  // with 3, and 2 stays. The qualified call exchanges the Matrix part of two planes, not the
  // PixelMatrix objects as a whole.
  for (int k = 0; k < size3 - 1 - k; ++k) planes[k].Matrix<T>::swap(planes[size3 - 1 - k]);
}

template <class T>
void VoxelMatrix<T>::print(const std::string& title) const {
  std::ostream& out = std::cout;
  if (!title.empty()) out << title << std::endl;
  for (int k = 0; k < size3; ++k) {
    out << "-- Plane " << k << std::endl;
    const PixelMatrix<T>& plane = planes[k];
    if (plane.getSize1() <= 0) out << std::endl;
    for (int i = 0; i < plane.getSize1(); ++i) {
      for (int j = 0; j < plane[i].getSize(); ++j) out << (j ? " " : "") << plane[i][j];
      out << std::endl;
    }
  }
}

template <class T>
bool VoxelMatrix<T>::hasUniformPlanes() const {
  if (!hasVoxelData()) return false;
  for (int k = 0; k < size3; ++k)
    if (planes[k].getSize1() != size1 || planes[k].getSize2() != size2) return false;
  return true;
}

template <class T>
void VoxelMatrix<T>::requireUniformPlanes(const char* where) const {
  // Tested first to give its own message, because hasUniformPlanes() is false in this case as
  // well. Callers rely on this method before they index rows up to size1 and step through size2
  // elements by pointer.
  if (!hasVoxelData()) throwError<SizeError>(where, "This matrix holds no voxel data");
  if (!hasUniformPlanes()) throwError<SizeError>(where, "A plane differs in size from the matrix");
}

// --- Arithmetic and conversion ---

template <class T>
void VoxelMatrix<T>::setZeros() {
  for (int k = 0; k < size3; ++k) planes[k].setZeros();
}

template <class T>
void VoxelMatrix<T>::setOnes() {
  for (int k = 0; k < size3; ++k) planes[k].setOnes();
}

template <class T>
void VoxelMatrix<T>::fill(const T& value) {
  for (int k = 0; k < size3; ++k) planes[k].fill(value);
}

template <class T>
void VoxelMatrix<T>::apply(T (*f)(T)) {
  for (int k = 0; k < size3; ++k) planes[k].apply(f);
}

template <class T>
void VoxelMatrix<T>::operator+=(const T& value) {
  for (int k = 0; k < size3; ++k) planes[k] += value;
}

template <class T>
void VoxelMatrix<T>::operator-=(const T& value) {
  for (int k = 0; k < size3; ++k) planes[k] -= value;
}

template <class T>
void VoxelMatrix<T>::operator*=(const T& value) {
  for (int k = 0; k < size3; ++k) planes[k] *= value;
}

// An integer division by -1 is the wrapping negation, so the smallest int stays itself instead of
// trapping.
template <class T>
void VoxelMatrix<T>::operator/=(const T& value) {
  if constexpr (std::is_integral_v<T>) {
    if (value == T(0)) throwError<MathError>("void VoxelMatrix<T>::operator/=(const T&)", "Division by zero");
    // For an unsigned T, T(-1) is the largest value and a legitimate divisor, so the shortcut is
    // for signed types alone.
    if constexpr (std::is_signed_v<T>)
      if (value == T(-1)) return *this *= value;
  }
  for (int k = 0; k < size3; ++k) planes[k] /= value;
}

template <class T>
void VoxelMatrix<T>::operator+=(const VoxelMatrix& m) {
  if (!sameSizeAs(m))
    throwError<SizeError>("void VoxelMatrix<T>::operator+=(const VoxelMatrix&)",
                          "This matrix and matrix argument differ in size");
  for (int k = 0; k < size3; ++k) planes[k] += m.planes[k];
}

template <class T>
void VoxelMatrix<T>::operator-=(const VoxelMatrix& m) {
  if (!sameSizeAs(m))
    throwError<SizeError>("void VoxelMatrix<T>::operator-=(const VoxelMatrix&)",
                          "This matrix and matrix argument differ in size");
  for (int k = 0; k < size3; ++k) planes[k] -= m.planes[k];
}

template <class T>
void VoxelMatrix<T>::operator*=(const VoxelMatrix& m) {
  const char* where = "void VoxelMatrix<T>::operator*=(const VoxelMatrix&)";
  if (!(getSize() == m.getSize())) throwError<SizeError>(where, "This matrix and matrix argument differ in size");
  requireUniformPlanes(where);
  m.requireUniformPlanes(where);
  for (int k = 0; k < size3; ++k)
    for (int i = 0; i < size1; ++i) {
      T* a = planes[k][i].data();
      const T* b = m.planes[k][i].data();
      for (int j = 0; j < size2; ++j) a[j] = ElementArithmetic<T>::mul(a[j], b[j]);
    }
}

template <class T>
void VoxelMatrix<T>::paste(int i, int j, int k, const VoxelMatrix& m) {
  // An argument without planes is a no-op, even at an offset that would be refused otherwise.
  if (m.size3 <= 0) return;
  const char* where = "void VoxelMatrix<T>::paste(...)";
  if (i < 0 || j < 0 || k < 0) throwError<RangeError>(where, "Negative paste offset");
  // Widened before adding, so a large k cannot overflow int. A 4-plane matrix pasted at k = 7
  // needs a size3 of at least 11. Rows and columns are left to the plane's own paste().
  if ((long long)k + m.size3 > size3) throwError<SizeError>(where, "Cannot paste matrix at specified position");
  for (int p = 0; p < m.size3; ++p) planes[k + p].paste(i, j, m.planes[p]);
}

template <class T>
template <class U>
VoxelMatrix<U> VoxelMatrix<T>::toType() const {
  requireUniformPlanes("VoxelMatrix<U> VoxelMatrix<T>::toType() const");
  VoxelMatrix<U> result;
  result.setSize(getSize());
  result.setVoxelCalibration(voxelCalibration);
  for (int k = 0; k < size3; ++k)
    for (int i = 0; i < size1; ++i) {
      const T* in = planes[k][i].data();
      U* out = result[k][i].data();
      for (int j = 0; j < size2; ++j) out[j] = convertElement<U>(in[j]);
    }
  return result;
}

// --- Sub-volumes, projections and statistics ---

template <class T>
Vector<T> VoxelMatrix<T>::cat() const {
  const char* where = "Vector<T> VoxelMatrix<T>::cat() const";
  if (!hasVoxels(size1, size2, size3)) return Vector<T>(0);
  // Vector sizes are int, so the product is tested in long long before the int product below is
  // used. 2000 x 2000 x 600 gives 2400000000, which exceeds 2147483647 and throws.
  if ((long long)size1 * size2 * size3 > INT_MAX) throwError<SizeError>(where, "Too many voxels for one vector");
  requireUniformPlanes(where);
  Vector<T> all(size1 * size2 * size3);
  T* out = all.data();
  // Plane by plane, row by row: voxel (i, j) of plane k lands at index (k * size1 + i) * size2 +
  // j. For sizes 2 x 3 x 4, voxel (1, 2) of plane 3 has index (3 * 2 + 1) * 3 + 2 = 23, the last
  // of 24.
  for (int k = 0; k < size3; ++k)
    for (int i = 0; i < size1; ++i, out += size2) std::copy_n(planes[k][i].data(), size2, out);
  return all;
}

template <class T>
VoxelMatrix<T> VoxelMatrix<T>::copy(int r1, int r2, int c1, int c2, int p1, int p2) const {
  const char* where = "VoxelMatrix<T> VoxelMatrix<T>::copy(...) const";
  // Both bounds are inclusive and a reversed pair is refused, so a block has at least one voxel:
  // rows 2 to 5 give 5 - 2 + 1 = 4 rows.
  const auto within = [](int first, int last, int size) { return 0 <= first && first <= last && last < size; };
  if (!within(r1, r2, size1) || !within(c1, c2, size2) || !within(p1, p2, size3))
    throwError<RangeError>(where, "Requested sub-volume is out of range");
  requireUniformPlanes(where);
  VoxelMatrix block(r2 - r1 + 1, c2 - c1 + 1, p2 - p1 + 1);
  for (int k = 0; k < block.size3; ++k)
    for (int i = 0; i < block.size1; ++i)
      std::copy_n(planes[p1 + k][r1 + i].data() + c1, block.size2, block.planes[k][i].data());
  block.setVoxelCalibration(voxelCalibration);
  return block;
}

// Folds the planes along the depth: plane 0 seeds the result, and step(accumulated, voxel) takes
// in the later planes in order. Seeding from a real plane spares a neutral start value, which
// min() and max() would need per type. Voxels 4, 7 and 2 behind one pixel give 13 for sum(), 2 for
// min() and 7 for max(). An empty matrix has no plane to seed from and throws.
template <class T>
template <class Step>
PixelMatrix<T> VoxelMatrix<T>::project(const char* where, Step step) const {
  if (!hasVoxels(size1, size2, size3)) throwError<SizeError>(where, "This matrix is empty");
  requireUniformPlanes(where);
  PixelMatrix<T> result(size1, size2);
  for (int i = 0; i < size1; ++i) std::copy_n(planes[0][i].data(), size2, result[i].data());
  for (int k = 1; k < size3; ++k)
    for (int i = 0; i < size1; ++i) {
      T* acc = result[i].data();
      const T* in = planes[k][i].data();
      for (int j = 0; j < size2; ++j) acc[j] = step(acc[j], in[j]);
    }
  return result;
}

template <class T>
PixelMatrix<T> VoxelMatrix<T>::sum() const {
  return project("PixelMatrix<T> VoxelMatrix<T>::sum() const", ElementArithmetic<T>::add);
}

template <class T>
PixelMatrix<T> VoxelMatrix<T>::min() const {
  // A NaN voxel fails v < acc, so it is passed over, but a NaN in plane 0 stays, since no later
  // value compares less than it. The comparison in max() behaves the same way.
  PixelMatrix<T> result =
      project("PixelMatrix<T> VoxelMatrix<T>::min() const", [](T acc, T v) { return v < acc ? v : acc; });
  // The result is one plane of the same height and width, so it takes the in-plane part of the
  // calibration; sum() sets none.
  result.setPixelCalibration(voxelCalibration.pixelCalibration());
  return result;
}

template <class T>
PixelMatrix<T> VoxelMatrix<T>::max() const {
  PixelMatrix<T> result =
      project("PixelMatrix<T> VoxelMatrix<T>::max() const", [](T acc, T v) { return v > acc ? v : acc; });
  result.setPixelCalibration(voxelCalibration.pixelCalibration());
  return result;
}

template <class T>
Vector<T> VoxelMatrix<T>::range() const {
  if (!hasVoxels(size1, size2, size3))
    throwError<SizeError>("Vector<T> VoxelMatrix<T>::range() const", "This matrix is empty.");
  Vector<T> r = planes[0].range();
  for (int k = 1; k < size3; ++k) {
    const Vector<T> q = planes[k].range();
    if (q[1] > r[1]) r[1] = q[1];
    if (q[0] < r[0]) r[0] = q[0];
  }
  return r;
}

template <class T>
Vectorui VoxelMatrix<T>::histogram(T origin, T width, unsigned int bins) const {
  const char* where = "Vectorui VoxelMatrix<T>::histogram(...)";
  requireBinCount(bins, where);
  Vectorui counts(static_cast<int>(bins));
  counts.fill(0u);
  for (int k = 0; k < size3; ++k) {
    // Planes without pixels are skipped before the bin check, so an empty matrix with 0 bins
    // returns an empty vector instead of throwing.
    if (planes[k].getSize1() <= 0 || planes[k].getSize2() <= 0) continue;
    if (bins == 0) throwError<SizeError>(where, "At least one bin is needed");
    counts += planes[k].histogram(origin, width, bins);
  }
  return counts;
}

template <class T>
Vectorui VoxelMatrix<T>::histogram(T origin, T width, unsigned int bins, const VoxelMatrix& mask) const {
  const char* where = "Vectorui VoxelMatrix<T>::histogram(...)";
  if (!sameSizeAs(mask)) throwError<SizeError>(where, "Incompatible mask size");
  requireBinCount(bins, where);
  Vectorui counts(static_cast<int>(bins));
  counts.fill(0u);
  for (int k = 0; k < size3; ++k) counts += planes[k].histogram(origin, width, bins, mask.planes[k]);
  return counts;
}

// --- Files ---

namespace {

const char* const saveWhere = "void VoxelMatrix<T>::save(...) const";
const char* const loadWhere = "void VoxelMatrix<T>::load(const string&)";
const char* const streamWhere = "void VoxelMatrix<T>::load(ifstream&)";
const char* const headerWhere = "void VoxelMatrix<T>::loadHeader(const string&)";
const char* const planeWhere = "PixelMatrix<T> VoxelMatrix<T>::loadPlane(const string&, int)";
const char* const tiffSaveWhere = "void VoxelMatrix<T>::saveAsTiff(...) const";
const char* const tiffLoadWhere = "void VoxelMatrix<T>::loadTiffStackFile(const string&)";

// Both uses come to 48 header bytes: a reader has consumed 12 bytes and takes 9 words of 4, while
// the writer puts down 9 words and appends three floats.
const int typedWords = 9;
const std::int64_t untypedHeaderBytes = 12;
const std::int64_t typedHeaderBytes = 48;

// An open stream as a source of header bytes.
class StreamBytes {
 public:
  explicit StreamBytes(std::istream& in) : in(in) {}
  bool read(void* data, std::size_t count) {
    in.read(static_cast<char*>(data), std::streamsize(count));
    return in.gcount() == std::streamsize(count);
  }
  // The bytes from the position to the end; the position is kept.
  std::int64_t left() {
    const std::streampos here = in.tellg();
    in.seekg(0, std::ios::end);
    const std::streampos end = in.tellg();
    in.seekg(here);
    return here < 0 || end < 0 ? -1 : std::int64_t(end - here);
  }

 private:
  std::istream& in;
};

// A file descriptor, closed on destruction. Rows move by scatter and gather calls of up to
// IOV_MAX rows each, straight between the file and the rows' storage.
class RawFile {
 public:
  RawFile(const std::string& name, int flags) : fd(::open(name.c_str(), flags | O_CLOEXEC, 0666)) {}
  ~RawFile() {
    if (fd >= 0) ::close(fd);
  }
  RawFile(const RawFile&) = delete;
  RawFile& operator=(const RawFile&) = delete;

  bool isOpen() const { return fd >= 0; }
  bool read(void* data, std::size_t count) {
    iovec buffer{data, count};
    return transfer(&buffer, 1, false);
  }
  std::int64_t left() const {
    struct stat status;
    const off_t here = ::lseek(fd, 0, SEEK_CUR);
    return here < 0 || ::fstat(fd, &status) != 0 ? -1 : std::int64_t(status.st_size - here);
  }
  bool seek(std::int64_t offset) { return ::lseek(fd, off_t(offset), SEEK_SET) == off_t(offset); }
  // Every byte of the buffers, resuming after partial transfers; false when the file ends
  // first or a call fails. The buffers are consumed.
  bool transfer(iovec* buffers, std::size_t count, bool write) {
    while (true) {
      while (count > 0 && buffers->iov_len == 0) ++buffers, --count;
      if (count == 0) return true;
      const int n = int(std::min<std::size_t>(count, IOV_MAX));
      const ssize_t done = write ? ::writev(fd, buffers, n) : ::readv(fd, buffers, n);
      if (done < 0 && errno == EINTR) continue;
      // Empty buffers were dropped above, so 0 from readv() means the end of the file, not a
      // request for nothing.
      if (done <= 0) return false;
      std::size_t moved = std::size_t(done);
      // Drops the buffers that were moved whole, then trims the one cut short. With two 100-byte
      // buffers and 130 bytes moved, the first goes, moved becomes 30, and the second restarts 30
      // bytes in with 70 left.
      for (; count > 0 && moved >= buffers->iov_len; --count) moved -= buffers++->iov_len;
      if (count > 0) {
        buffers->iov_base = static_cast<char*>(buffers->iov_base) + moved;
        buffers->iov_len -= moved;
      }
    }
  }
  bool close() {
    const int result = ::close(fd);
    // Marks the descriptor as gone, so the destructor does not close a number the system may have
    // given to another file.
    fd = -1;
    return result == 0;
  }

 private:
  int fd;
};

// Rows that follow each other in memory share one buffer.
template <class T>
void addRows(std::vector<iovec>& buffers, const PixelMatrix<T>& plane) {
  for (int i = 0; i < plane.getSize1(); ++i) {
    char* row = reinterpret_cast<char*>(const_cast<T*>(plane[i].data()));
    const std::size_t bytes = std::size_t(plane[i].getSize()) * sizeof(T);
    // Three adjacent rows of 4 floats make one buffer of 48 bytes instead of three of 16, which
    // leaves fewer entries to split by IOV_MAX.
    if (!buffers.empty() && static_cast<char*>(buffers.back().iov_base) + buffers.back().iov_len == row)
      buffers.back().iov_len += bytes;
    else
      buffers.push_back({row, bytes});
  }
}

bool isTiffStackName(const std::string& name) {
  std::string suffix = FileInfo::suffixName(name);
  // The cast avoids handing tolower() a negative char, which is undefined; the comparison then
  // takes TIF and Tiff too.
  for (char& c : suffix) c = char(std::tolower(static_cast<unsigned char>(c)));
  return suffix == "tif" || suffix == "tiff";
}

// "C"-format "%f", whatever the locale.
std::string stackDescription(int planes, const LengthUnit& unit, float depth) {
  // Three planes with a unit scale of -6 and a depth of 0.5 give images=3, slices=3, unit=micron
  // and spacing=0.500000; other scales use the unit's own symbol.
  const std::string count = StringTools::toString(planes);
  return "ImageJ=1.47v\nimages=" + count + "\nslices=" + count +
         "\nunit=" + (unit.getScale() == -6 ? std::string("micron") : unit.symbol()) +
         "\nspacing=" + formatNumber(double(depth), 6, false, RealNotation::Fixed) + "\nloop=false";
}

template <class... Values>
void setTiffField(TIFF* tif, uint32_t tag, Values... values) {
  // The values pass through C variable arguments, where libtiff reads the type the tag calls for
  // and nothing converts them; hence the explicit casts at the calls.
  if (!TIFFSetField(tif, tag, values...))
    TiffFile::of(tif).failWrite(tiffSaveWhere, "Cannot write TIFF tag");
}

}  // namespace

// What a file header says, kept apart from the matrix so that it can be checked before anything is
// changed. The sizes are rows, columns and planes. The defaults describe the untyped format, which
// stores the three sizes and nothing else; typed then tells adoptCalibration() that there is no
// calibration to take.
struct VoxelFileLayout {
  bool typed = false;
  std::int32_t type = 0;
  std::int32_t sizes[3] = {0, 0, 0};
  std::int32_t scale = 0;
  float voxel[3] = {1, 1, 1};
  std::int64_t headerBytes = untypedHeaderBytes;
};

namespace {

// The sizes stay within what an image can show (planes at most as many as an image has
// rows), so that a header alone never asks for more than the file can fill: with the length
// check the rows are as many as the file can fill, and a volume without voxels may have at
// most 2^20 rows over all its planes.
void checkLayout(const VoxelFileLayout& layout, std::int64_t left, std::int64_t width, const std::string& name,
                 const char* where) {
  const std::int32_t* s = layout.sizes;
  if (s[0] < 0 || s[1] < 0 || s[2] < 0 || !Image::isValidSize(s[1], s[0]) || s[2] > Image::maxSide ||
      (s[1] == 0 && std::int64_t(s[0]) * s[2] > Image::maxSide))
    throwFileError<FileFormatError>(where, "Invalid voxel matrix sizes", name);
  // A 4 x 5 x 2 volume of 4-byte voxels must have exactly 160 bytes after its header; one byte
  // more or less is refused. A left of -1, which stands for a failed query, matches no product and
  // is refused too.
  if (left != std::int64_t(s[0]) * s[1] * s[2] * width)
    throwFileError<FileFormatError>(where, "The file length does not match the voxel matrix sizes", name);
}

// The rest of a typed header, from byte 12; the type code is compared before anything else.
template <class Source>
VoxelFileLayout readTypedLayout(Source& in, int type, std::int64_t width, const std::string& name,
                                const char* where) {
  std::int32_t words[typedWords] = {};
  if (!in.read(words, sizeof words)) throwFileError<FileFormatError>(where, "Truncated voxel matrix file header", name);
  VoxelFileLayout layout;
  layout.typed = true;
  layout.headerBytes = typedHeaderBytes;
  // The three zero words are already consumed, so the indices run three below those in
  // fileHeader(): the type code is words[1] here and words[4] there.
  layout.type = words[1];
  std::copy_n(words + 2, 3, layout.sizes);
  layout.scale = words[5];
  // The last three words hold float bits; copying the bytes avoids converting integers to floats.
  std::memcpy(layout.voxel, words + 6, sizeof layout.voxel);
  // The length check that follows uses the element width of T, so on a file of another type it
  // would blame the length instead of the type.
  if (layout.type != type)
    throwError<TypeError>(streamWhere, "Type mismatch between template instantiation and file contents");
  checkLayout(layout, in.left(), width, name, where);
  return layout;
}

// A header of either format from the start of the file: three zero words begin the typed one.
template <class Source>
VoxelFileLayout readLayout(Source& in, int type, std::int64_t width, const std::string& name, const char* where) {
  std::int32_t words[3] = {};
  if (!in.read(words, sizeof words)) throwFileError<FileFormatError>(where, "Truncated voxel matrix file header", name);
  if (words[0] == 0 && words[1] == 0 && words[2] == 0) return readTypedLayout(in, type, width, name, where);
  VoxelFileLayout layout;
  std::copy_n(words, 3, layout.sizes);
  checkLayout(layout, in.left(), width, name, where);
  return layout;
}

// Opened for reading, or FileReadError.
void requireOpen(const RawFile& file, const std::string& name, const char* where) {
  if (!file.isOpen()) throwFileError<FileReadError>(where, "Cannot open file for reading", name);
}

}  // namespace

template <class T>
int VoxelMatrix<T>::dataTypeId() const {
  // These codes are stored in files, so changing one makes files already written unreadable for
  // that type. Types not named here, unsigned char among them, get 0.
  if constexpr (std::is_same_v<T, int>) return 2;
  if constexpr (std::is_same_v<T, unsigned int>) return 3;
  if constexpr (std::is_same_v<T, float>) return 5;
  if constexpr (std::is_same_v<T, double>) return 6;
  if constexpr (std::is_same_v<T, long double>) return 7;
  return 0;
}

template <class T>
std::string VoxelMatrix<T>::fileHeader(bool typed) const {
  if (!typed) {
    const std::int32_t sizes[3] = {size1, size2, size3};
    return std::string(reinterpret_cast<const char*>(sizes), sizeof sizes);
  }
  const std::int32_t words[typedWords] = {0, 0, 0, 1, dataTypeId(), size1, size2, size3,
                                          voxelCalibration.getLengthUnit().getScale()};
  std::string header(reinterpret_cast<const char*>(words), sizeof words);
  return header.append(reinterpret_cast<const char*>(voxelCalibration.getVoxelSize().data()), 3 * sizeof(float));
}

template <class T>
void VoxelMatrix<T>::writeStream(std::ofstream& out, bool typed, const char* where) const {
  requireUniformPlanes(where);
  const std::string header = fileHeader(typed);
  out.write(header.data(), std::streamsize(header.size()));
  const std::streamsize row = std::streamsize(size2) * std::streamsize(sizeof(T));
  // A stream failure ends the loops and nothing here reports it, so the caller must look at the
  // stream's state afterwards.
  for (int k = 0; k < size3 && out; ++k)
    for (int i = 0; i < size1 && out; ++i) out.write(reinterpret_cast<const char*>(planes[k][i].data()), row);
}

template <class T>
void VoxelMatrix<T>::saveUnderFormat0(std::ofstream& out) const {
  writeStream(out, false, "void VoxelMatrix<T>::saveUnderFormat0(ofstream&) const");
}

template <class T>
void VoxelMatrix<T>::saveUnderFormat1(std::ofstream& out) const {
  writeStream(out, true, "void VoxelMatrix<T>::saveUnderFormat1(ofstream&) const");
}

// The typed format, written as saveUnderFormat1 writes it, in gathered writes of whole rows.
template <class T>
void VoxelMatrix<T>::save(const std::string& name, bool overwrite) const {
  // A name ending in .dat, such as scan.dat, becomes scan.dat.vm; the existence test and the
  // errors use the completed name.
  const std::string file = FileInfo::suffixName(name) == "vm" ? name : name + ".vm";
  if (!overwrite && FileInfo::fileExists(file))
    throwFileError<FileWriteError>(saveWhere, "File already exists", file);
  // Checked before opening, since O_TRUNC empties an existing file at once.
  requireUniformPlanes(saveWhere);
  RawFile out(file, O_WRONLY | O_CREAT | O_TRUNC);
  if (!out.isOpen()) throwFileError<FileWriteError>(saveWhere, "Cannot open file for writing", file);
  // The first buffer points into this string, so it must live and stay unchanged until transfer()
  // returns.
  std::string header = fileHeader(true);
  std::vector<iovec> buffers{{header.data(), header.size()}};
  for (int k = 0; k < size3; ++k) addRows(buffers, planes[k]);
  const bool written = out.transfer(buffers.data(), buffers.size(), true);
  // close() comes first in the test so that the file is closed even after a failed write, and an
  // error reported at closing counts as a failed save.
  if (!out.close() || !written) throwFileError<FileWriteError>(saveWhere, "Cannot write file", file);
}

template <class T>
void VoxelMatrix<T>::adopt(const VoxelFileLayout& layout) {
  setSize(layout.sizes[0], layout.sizes[1], layout.sizes[2]);
  adoptCalibration(layout);
}

template <class T>
void VoxelMatrix<T>::adoptCalibration(const VoxelFileLayout& layout) {
  // An untyped file says nothing of calibration, so the matrix keeps the one it had.
  if (!layout.typed) return;
  LengthUnit unit;
  unit.setScale(layout.scale);
  voxelCalibration.setLengthUnit(unit);
  Vector<float> size(3);
  std::copy_n(layout.voxel, 3, size.data());
  voxelCalibration.setVoxelSize(size);
}

template <class T>
void VoxelMatrix<T>::load(std::ifstream& in) {
  StreamBytes bytes(in);
  // The stream must stand just behind the three zero words that open a typed file; they are not
  // read here. Header errors throw before adopt() runs, while a failed voxel read leaves the
  // matrix at its new size and partly filled.
  adopt(readTypedLayout(bytes, dataTypeId(), sizeof(T), "", streamWhere));
  const std::streamsize row = std::streamsize(size2) * std::streamsize(sizeof(T));
  for (int k = 0; k < size3; ++k)
    for (int i = 0; i < size1; ++i)
      if (!in.read(reinterpret_cast<char*>(planes[k][i].data()), row))
        throwError<FileReadError>(streamWhere, "Cannot read voxel matrix file");
}

// Either format, checked before anything changes; the voxels then in scattered reads of whole
// rows.
template <class T>
void VoxelMatrix<T>::load(const std::string& name) {
  RawFile in(name, O_RDONLY);
  requireOpen(in, name, loadWhere);
  if (isTiffStackName(name)) {
    in.close();
    return loadTiffStackFile(name);
  }
  adopt(readLayout(in, dataTypeId(), sizeof(T), name, loadWhere));
  std::vector<iovec> buffers;
  for (int k = 0; k < size3; ++k) addRows(buffers, planes[k]);
  if (!in.transfer(buffers.data(), buffers.size(), false))
    throwFileError<FileReadError>(loadWhere, "Cannot read voxel matrix file", name);
}

template <class T>
void VoxelMatrix<T>::loadHeader(const std::string& name) {
  RawFile in(name, O_RDONLY);
  requireOpen(in, name, headerWhere);
  const VoxelFileLayout layout = readLayout(in, dataTypeId(), sizeof(T), name, headerWhere);
  // Reached after the header has passed its checks, so a bad file leaves the matrix as it was. The
  // old planes go because they belong to the old sizes; until setSize() or a load, the matrix has
  // sizes but no voxels.
  delete[] planes;
  planes = nullptr;
  size1 = layout.sizes[0];
  size2 = layout.sizes[1];
  size3 = layout.sizes[2];
  adoptCalibration(layout);
}

template <class T>
PixelMatrix<T> VoxelMatrix<T>::loadPlane(const std::string& name, int k) {
  if (isTiffStackName(name)) {
    // A TIFF stack is loaded whole to get one plane, so the cost grows with the stack, and the
    // index is checked after the load.
    const VoxelMatrix whole(name);
    if (k < 0 || k >= whole.size3) throwError<RangeError>(planeWhere, "Plane index out of range");
    return whole[k];
  }
  RawFile in(name, O_RDONLY);
  requireOpen(in, name, planeWhere);
  const VoxelFileLayout layout = readLayout(in, VoxelMatrix().dataTypeId(), sizeof(T), name, planeWhere);
  const std::int32_t* s = layout.sizes;
  if (k < 0 || k >= s[2]) throwError<RangeError>(planeWhere, "Plane index out of range");
  // One block for the plane, read in one call.
  PixelMatrix<T> plane;
  plane.setSize(s[0], s[1], true);
  std::vector<iovec> buffers;
  addRows(buffers, plane);
  // Planes lie one after another behind the header. For 100 x 200 floats in a typed file, plane 3
  // starts at 48 + 3 * 100 * 200 * 4 = 240048; the 64-bit factors keep large offsets from
  // overflowing int.
  if (!in.seek(layout.headerBytes + k * std::int64_t(s[0]) * s[1] * std::int64_t(sizeof(T))) ||
      !in.transfer(buffers.data(), buffers.size(), false))
    throwFileError<FileReadError>(planeWhere, "Cannot read voxel matrix file", name);
  return plane;
}

template <class T>
void VoxelMatrix<T>::saveAsTiff(const std::string& name, bool compress, bool overwrite) const {
  if (!overwrite && FileInfo::fileExists(name))
    throwFileError<FileWriteError>(tiffSaveWhere, "File already exists", name);
  requireUniformPlanes(tiffSaveWhere);
  const std::string description =
      stackDescription(size3, voxelCalibration.getLengthUnit(), voxelCalibration.getVoxelDepth());
  // Output goes to a replacement file: when failWrite() throws below, close() has not succeeded
  // and the target keeps its former content.
  TiffFile file(name, TiffFile::Write);
  TIFF* tif = file.handle();
  if (!tif) file.failWrite(tiffSaveWhere, "Cannot open file for writing");
  Image page;
  for (int k = 0; k < size3; ++k) {
    // TIFFWriteDirectory() starts a fresh directory, so the tags are set again for each page.
    setTiffField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(size2));
    setTiffField(tif, TIFFTAG_IMAGELENGTH, uint32_t(size1));
    setTiffField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
    setTiffField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    setTiffField(tif, TIFFTAG_ORIENTATION, uint16_t(ORIENTATION_TOPLEFT));
    setTiffField(tif, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    setTiffField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_MINISBLACK));
    setTiffField(tif, TIFFTAG_SUBFILETYPE, uint32_t(FILETYPE_REDUCEDIMAGE));
    setTiffField(tif, TIFFTAG_PAGENUMBER, uint16_t(k), uint16_t(size3));
    setTiffField(tif, TIFFTAG_IMAGEDESCRIPTION, description.c_str());
    // Resolution is the reciprocal of the voxel size: a width of 0.5 units gives 2 pixels per
    // unit. The resolution unit tag is set to none, and the length unit stands in the description.
    setTiffField(tif, TIFFTAG_XRESOLUTION, 1.0 / double(voxelCalibration.getVoxelWidth()));
    setTiffField(tif, TIFFTAG_YRESOLUTION, 1.0 / double(voxelCalibration.getVoxelHeight()));
    setTiffField(tif, TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_NONE));
    if (compress) {
      setTiffField(tif, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_LZW));
      // libtiff knows the predictor tag once a codec that supports it is chosen, so the
      // compression must be set first.
      setTiffField(tif, TIFFTAG_PREDICTOR, uint16_t(PREDICTOR_HORIZONTAL));
    }
    // Pages hold 8 bits per voxel whatever T is, so reloading the file does not in general restore
    // the values.
    planes[k].convertToImage(page, 8);
    unsigned char** rows = page.getPixels();
    for (int r = 0; r < size1; ++r)
      if (TIFFWriteScanline(tif, rows[r], uint32_t(r), 0) < 0)
        file.failWrite(tiffSaveWhere, "Cannot write TIFF scanline");
    if (!TIFFWriteDirectory(tif)) file.failWrite(tiffSaveWhere, "Cannot write TIFF directory");
  }
  // The last buffered data go out here and the replacement takes the target's place, so the save
  // has not succeeded before this returns true.
  if (!file.close()) file.failWrite(tiffSaveWhere, "Cannot write file");
}

// Pages are read in one pass over the open file, after a first pass that checks them all.
template <class T>
void VoxelMatrix<T>::loadTiffStackFile(const std::string& name) {
  ImageSourceTiffStackPlane source;
  source.setTiffStackFilename(name);
  const int pages = source.getNumImages();
  if (pages < 1) throwFileError<FileFormatError>(tiffLoadWhere, "Cannot count the TIFF pages", name);
  if (Image::bytesPerPixel(source.getDepth()) == 0) throwError<DepthError>(tiffLoadWhere, "Invalid depth value");
  const TiffFile file(name, TiffFile::Read);
  TIFF* tif = file.handle();
  if (!tif) throwFileError<FileReadError>(tiffLoadWhere, "Cannot open file for reading", name);
  const TiffLayout first(tif);
  // The header may come from elsewhere than the directory (the information block of an LSM file).
  if (int64_t(first.width) != source.getSize2() || int64_t(first.length) != source.getSize1() ||
      first.bits * first.samples != source.getDepth())
    throwFileError<FileFormatError>(tiffLoadWhere, "TIFF page 0 differs from the file header", name);
  if (first.samples > 1 && first.planar != PLANARCONFIG_CONTIG)
    throwFileError<FileFormatError>(tiffLoadWhere, "Cannot read TIFF with separate planes", name);
  // One image buffer serves the whole stack later, so the pages must share a layout. A stack with
  // fewer pages than counted fails here too, as TIFFReadDirectory() returns 0 past the last one.
  for (int k = 1; k < pages; ++k)
    if (!TIFFReadDirectory(tif) || !(TiffLayout(tif) == first))
      throwFileError<FileFormatError>(tiffLoadWhere, "TIFF page " + std::to_string(k) + " differs from the first page",
                                      name);
  // The check left the handle on the last page, so it is taken back; with a single page it has not
  // moved.
  if (pages > 1 && !TIFFSetDirectory(tif, 0))
    throwFileError<FileFormatError>(tiffLoadWhere, "Cannot select TIFF page 0", name);

  // The first change to the matrix: the failures above leave it untouched, those below do not.
  setSize(source.getSize1(), source.getSize2(), pages);
  const PixelCalibration& calibration = source.getPixelCalibration();
  Vector<float> size(3);
  size[0] = calibration.getPixelHeight();
  size[1] = calibration.getPixelWidth();
  size[2] = source.getVoxelSizeZ();
  voxelCalibration.setVoxelSize(size);
  voxelCalibration.setLengthUnit(calibration.getLengthUnit());

  ImageReader reader;
  Image image(source.getSize2(), source.getSize1(), source.getDepth());
  for (int k = 0; k < pages; ++k) {
    if (k > 0 && !TIFFReadDirectory(tif))
      throwFileError<FileFormatError>(tiffLoadWhere, "Cannot select TIFF page " + std::to_string(k), name);
    reader.readTiffPixels(image, tif);
    planes[k].convertFromImage(image);
  }
}

// Instantiating the class does not instantiate its member templates, so the toType() pairs are
// listed separately after the classes. The definitions are in this source file, so a pair that is
// not listed fails at link time when used elsewhere. Converting a type to itself is not among the
// pairs.
#define VELLORA_VOXEL_MATRIX(T) template class VoxelMatrix<T>;
VELLORA_FOR_EACH_VOXEL_TYPE(VELLORA_VOXEL_MATRIX)
#undef VELLORA_VOXEL_MATRIX

#define VELLORA_VOXEL_CONVERSION(T, U) template VoxelMatrix<U> VoxelMatrix<T>::toType<U>() const;
#define VELLORA_VOXEL_CONVERSIONS(T, A, B, C, D) \
  VELLORA_VOXEL_CONVERSION(T, A) VELLORA_VOXEL_CONVERSION(T, B) VELLORA_VOXEL_CONVERSION(T, C) \
  VELLORA_VOXEL_CONVERSION(T, D)
VELLORA_VOXEL_CONVERSIONS(unsigned char, int, float, double, long double)
VELLORA_VOXEL_CONVERSIONS(int, unsigned char, float, double, long double)
VELLORA_VOXEL_CONVERSIONS(float, unsigned char, int, double, long double)
VELLORA_VOXEL_CONVERSIONS(double, unsigned char, int, float, long double)
VELLORA_VOXEL_CONVERSIONS(long double, unsigned char, int, float, double)
#undef VELLORA_VOXEL_CONVERSIONS
#undef VELLORA_VOXEL_CONVERSION
