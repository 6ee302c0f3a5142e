// A calibrated two-dimensional raster: a Matrix<T> whose rows are image rows and whose columns
// are image columns, with the PixelCalibration that gives the size of one pixel. The exchange
// point between images and numbers; every constructor that sizes it gives each row its own
// allocation. For bool, char, unsigned char, short, unsigned short, int, unsigned int, float,
// double and long double. Const members may run on several threads at once.
#pragma once

#include <climits>
#include <string>
#include <type_traits>

#include "imaging/image.h"
#include "imaging/pixelcalibration.h"
#include "linalg/qavelmatrix.h"

class RandomGenerator;

// The plain conversion of one element value to another arithmetic type: integers keep their low
// bits, bool becomes 0 or 1 and receives "not zero", floating values are truncated toward zero
// into an integer type (NaN gives 0, values beyond the int range its nearest end) and rounded
// between floating types.
template <class U, class T>
inline U convertElement(T value) {
  if constexpr (std::is_floating_point_v<T> && std::is_integral_v<U> && !std::is_same_v<U, bool>) {
    // Clamped by selects rather than branches, so that loops of conversions vectorise; top is
    // the largest value of T below 2^31.
    const T top = std::is_same_v<T, float> ? T(2147483520.0) : T(2147483647.0);
    T clamped = value < T(-2147483648.0) ? T(-2147483648.0) : value;
    clamped = clamped > top ? top : clamped;
    clamped = clamped == clamped ? clamped : T(0);
    return U(value >= T(2147483648.0) ? INT_MAX : int(clamped));
  } else {
    return static_cast<U>(value);
  }
}

// The 8- or 16-bit level of an element, without scaling or clamping: the low bits of an integer
// (0 or 1 for bool), of a floating value after its truncation toward zero into an int
// (convertElement: -1.5 gives 255 at 8 bits, 300.7 gives 44).
template <class Level, class T>
inline Level levelOf(T value) {
  if constexpr (std::is_floating_point_v<T>)
    return Level(convertElement<int>(value));
  else
    return Level(value);
}

template <class T>
class PixelMatrix : public Matrix<T> {
 public:
  PixelMatrix() = default;
  // rows x columns, elements not initialised, default calibration.
  PixelMatrix(int rows, int columns);
  // The grey conversion of the image.
  explicit PixelMatrix(const Image& image);
  // The rows and storage form of m, with the default calibration.
  explicit PixelMatrix(const Matrix<T>& m);
  PixelMatrix(const PixelMatrix& m) = default;
  PixelMatrix(PixelMatrix&& m) = default;
  ~PixelMatrix() override = default;

  // Sizes through the virtual setSize (a target of equal sizes keeps its storage form), then
  // copies the values and the calibration.
  PixelMatrix& operator=(const PixelMatrix& m);

  const PixelCalibration& getPixelCalibration() const { return calibration; }
  void setPixelCalibration(const PixelCalibration& c) { calibration = c; }

  bool contains(int row, int column) const {
    return row >= 0 && row < this->size1 && column >= 0 && column < this->size2;
  }
  // p holds (row, column).
  bool contains(const Vector<int>& p) const { return contains(p[0], p[1]); }

  // Sized to the image (rows = height) with its pixel calibration. The grey conversion takes
  // 8- and 16-bit values as they are and the mean of the three colour bytes of 24- and 32-bit
  // pixels; the one-channel conversion takes the channel's colormap level of an indexed image,
  // the channel's byte of a 24- or 32-bit pixel (0 for the fourth channel of a 24-bit one) and
  // the grey conversion otherwise. A level becomes T as an integer (bool: not zero).
  void convertFromImage(const Image& image);
  void convertFromImage(const Image& image, ImageChannel channel);

  // The image becomes columns x rows at the depth with this matrix's calibration; each element
  // gives its level by levelOf, written as it is at depths 8 and 16 and into the three colour
  // bytes at 24 and 32 (the fourth byte 0).
  void convertToImage(Image& image, int depth) const;
  // An 8-bit image of the matrix range mapped linearly onto [low, high]: level low +
  // trunc((v - min) (high - low) / (max - min)) modulo 256, in double precision (long double
  // for long double), so integer values map exactly; a constant matrix gives low everywhere.
  // Refuses an empty matrix. The image keeps the calibration that init gives it.
  void convertToImage(Image& image, unsigned char low, unsigned char high) const;
  // The same for the window [a, b]: values up to a give low, from b on high, the ones between
  // are mapped as above from a; with a = b it is a threshold.
  void convertToImage(Image& image, T a, T b, unsigned char low, unsigned char high) const;

  // Counts of the elements whose mask element is not zero, in bins of the given width from the
  // origin (bin 0 also below it, the last bin also beyond). The mask must have this matrix's
  // sizes; zero bins are refused as soon as an element is to be counted.
  Vectorui histogram(T origin, T width, unsigned int bins, const PixelMatrix& mask) const;
  using Matrix<T>::histogram;

  // Every element, row by row, becomes a uniform draw from [low, high] converted to T.
  void randomise(int low, int high, RandomGenerator& generator);
  // The same with a clock-seeded generator of its own; [0, high]; [0, 255].
  void randomise(int low, int high);
  void randomise(int high);
  void randomise();

  // Sets the elements within width of any edge (width 1 for the first form); a band wider than
  // the matrix covers it whole.
  void fillBorder(T value);
  void fillBorder(int width, T value);

  // The plain 8-bit conversion written as a grey TIFF file under the name, whatever its suffix;
  // the writer's FileWriteError when the file exists and overwrite is off or cannot be written.
  void saveAsImage(const std::string& name, bool overwrite) const;

 private:
  PixelCalibration calibration;
};
