#include "imaging/pixelmatrix.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/rangeerror.h"
#include "core/sizeerror.h"
#include "core/throwerror.h"
#include "core/vectorclones.h"
#include "imaging/imagewriter.h"
#include "linalg/randomgenerator.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Row i of the image's pixel bytes.
const unsigned char* imageRow(const Image& image, int i) {
  return image.getData() + std::size_t(i) * std::size_t(image.bytesPerLine());
}

unsigned char* imageRow(Image& image, int i) {
  return image.getData() + std::size_t(i) * std::size_t(image.bytesPerLine());
}

std::uint16_t word(const unsigned char* bytes) {
  std::uint16_t w;
  std::memcpy(&w, bytes, sizeof w);
  return w;
}

// out[j] = level(in, j) as T for the n elements of one row.
template <class T, class Level>
VELLORA_VECTOR_CLONES void fillRow(const unsigned char* __restrict in, T* __restrict out, int n,
                                   Level level) {
  for (int j = 0; j < n; ++j) out[j] = convertElement<T>(level(in, j));
}

// Element (i, j) of m becomes level(row i of the image from its byte offset, j), row by row.
template <class T, class Level>
void fillFromImage(PixelMatrix<T>& m, const Image& image, Level level, int offset = 0) {
  for (int i = 0; i < image.getHeight(); ++i)
    fillRow(imageRow(image, i) + offset, m[i].data(), image.getWidth(), level);
}

// Byte j of a row of pixels of Step bytes.
template <int Step>
struct ByteOf {
  int operator()(const unsigned char* row, int j) const { return row[Step * j]; }
};

// The truncated mean of the three colour bytes of pixel j of a row of pixels of Step bytes.
template <int Step>
struct MeanOf {
  int operator()(const unsigned char* row, int j) const {
    const unsigned char* p = row + Step * j;
    return int((unsigned(p[0]) + p[1] + p[2]) / 3u);
  }
};

// The grey level of every pixel: 8- and 16-bit values, the mean of the colour bytes otherwise.
template <class T>
void fillGrey(PixelMatrix<T>& m, const Image& image) {
  switch (image.getDepth()) {
    case 8:
      return fillFromImage(m, image, ByteOf<1>());
    case 16:
      return fillFromImage(m, image, [](const unsigned char* row, int j) { return word(row + 2 * j); });
    case 24:
      return fillFromImage(m, image, MeanOf<3>());
    case 32:
      return fillFromImage(m, image, MeanOf<4>());
    default:
      return;
  }
}

// The colormap levels of one channel by index (zeros for the fourth channel); an index beyond
// the colormap is refused before anything changes.
template <class T>
std::vector<T> colormapLevels(const Image& image, ImageChannel channel, const char* where) {
  const Colormap& colormap = *image.getColormap();
  const unsigned char* table = channel == RedChannel     ? colormap.getRed()
                               : channel == GreenChannel ? colormap.getGreen()
                               : channel == BlueChannel  ? colormap.getBlue()
                                                         : nullptr;
  const int entries = colormap.getSize();
  for (int i = 0; i < image.getHeight(); ++i) {
    const unsigned char* row = imageRow(image, i);
    if (*std::max_element(row, row + image.getWidth()) >= entries)
      throwError<RangeError>(where, "Pixel index beyond the colormap");
  }
  std::vector<T> levels(256, T(0));
  if (table)
    for (int v = 0; v < std::min(entries, 256); ++v) levels[v] = convertElement<T>(table[v]);
  return levels;
}

#ifdef __SSE2__
// The levels of four floats as ints whose low 16 bits are levelOf's: the truncation gives
// 0x80000000 for NaN and for values outside the int range, whose low bits are those of NaN
// (0) and of the values below (INT_MIN); values from 2^31 on become all ones, the low bits
// of INT_MAX.
inline __m128i levelsOf4(const float* p) {
  const __m128 v = _mm_loadu_ps(p);
  const __m128 beyond = _mm_cmpge_ps(v, _mm_set1_ps(2147483648.0f));
  return _mm_or_si128(_mm_cvttps_epi32(v), _mm_castps_si128(beyond));
}

// The low bits of each int that make a Level, in a form that a signed saturating pack keeps:
// the low byte as it is, the low 16 bits sign-extended.
template <class Level>
__m128i lowBits(__m128i x) {
  if constexpr (sizeof(Level) == 1)
    return _mm_and_si128(x, _mm_set1_epi32(0xff));
  else
    return _mm_srai_epi32(_mm_slli_epi32(x, 16), 16);
}

// The levels of eight floats as 16-bit lanes.
template <class Level>
__m128i levelsOf8(const float* p) {
  return _mm_packs_epi32(lowBits<Level>(levelsOf4(p)), lowBits<Level>(levelsOf4(p + 4)));
}

// The levels of the first n - n % 16 floats; the count done.
template <class Level>
int floatLevels(const float* in, Level* out, int n) {
  int j = 0;
  for (; j + 16 <= n; j += 16) {
    const __m128i a = levelsOf8<Level>(in + j), b = levelsOf8<Level>(in + j + 8);
    auto* to = reinterpret_cast<__m128i*>(out + j);
    if constexpr (sizeof(Level) == 1) {
      _mm_storeu_si128(to, _mm_packus_epi16(a, b));
    } else {
      _mm_storeu_si128(to, a);
      _mm_storeu_si128(to + 1, b);
    }
  }
  return j;
}
#endif

// out[j] = levelOf<Level>(in[j]) for the n elements of one row.
template <class Level, class T>
VELLORA_VECTOR_CLONES void levelRow(const T* __restrict in, Level* __restrict out, int n) {
  int j = 0;
#ifdef __SSE2__
  if constexpr (std::is_same_v<T, float>) j = floatLevels(in, out, n);
#endif
  for (; j < n; ++j) out[j] = levelOf<Level>(in[j]);
}

// Each element's level written into the pixels: as it is at depths 8 and 16, into the three
// colour bytes at 24 and 32 (the fourth byte 0).
template <class T>
void writeLevels(const PixelMatrix<T>& m, Image& image) {
  const int depth = image.getDepth(), columns = m.getSize2();
  std::vector<std::uint16_t> words(depth == 16 ? columns : 0);
  std::vector<unsigned char> bytes(depth > 16 ? columns : 0);
  for (int i = 0; i < m.getSize1(); ++i) {
    const T* in = m[i].data();
    unsigned char* out = imageRow(image, i);
    if (depth == 8) {
      levelRow(in, out, columns);
    } else if (depth == 16) {
      levelRow(in, words.data(), columns);
      std::memcpy(out, words.data(), words.size() * sizeof(std::uint16_t));
    } else {
      levelRow(in, bytes.data(), columns);
      const int step = depth / 8;
      for (int j = 0; j < columns; ++j) {
        unsigned char* p = out + step * j;
        p[0] = p[1] = p[2] = bytes[j];
        if (step == 4) p[3] = 0;
      }
    }
  }
}

// The arithmetic of the scaled conversions: long double for long double, double otherwise,
// which holds every value of the narrower types exactly.
template <class T>
using Scale = std::conditional_t<std::is_same_v<T, long double>, long double, double>;

// low + trunc((v - from) (high - low) / width), modulo 256: the product comes first, so integer
// values map exactly and the end of the span lands on high.
template <class T>
unsigned char scaledLevel(T v, Scale<T> from, Scale<T> width, unsigned char low, unsigned char high) {
  using S = Scale<T>;
  const S level = (S(v) - from) * S(int(high) - int(low)) / width;
  return (unsigned char)(unsigned(low) + unsigned(convertElement<int>(level)));
}

// An 8-bit image of the matrix's sizes whose pixel (i, j) is level(element (i, j)).
template <class T, class Level>
void writeScaled(const PixelMatrix<T>& m, Image& image, Level level) {
  image.init(m.getSize2(), m.getSize1(), 8);
  for (int i = 0; i < m.getSize1(); ++i) {
    const T* in = m[i].data();
    unsigned char* out = imageRow(image, i);
    for (int j = 0; j < m.getSize2(); ++j) out[j] = level(in[j]);
  }
}

}  // namespace

template <class T>
PixelMatrix<T>::PixelMatrix(int rows, int columns) {
  this->setSize(rows, columns, false);
}

template <class T>
PixelMatrix<T>::PixelMatrix(const Image& image) {
  convertFromImage(image);
}

template <class T>
PixelMatrix<T>::PixelMatrix(const Matrix<T>& m) : Matrix<T>(m) {}

template <class T>
PixelMatrix<T>& PixelMatrix<T>::operator=(const PixelMatrix& m) {
  if (&m == this) return *this;
  Matrix<T>::operator=(m);
  calibration = m.calibration;
  return *this;
}

template <class T>
void PixelMatrix<T>::convertFromImage(const Image& image) {
  this->setSize(image.getHeight(), image.getWidth(), false);
  fillGrey(*this, image);
  calibration = image.getHeader().getPixelCalibration();
}

template <class T>
void PixelMatrix<T>::convertFromImage(const Image& image, ImageChannel channel) {
  const char* where = "void PixelMatrix<T>::convertFromImage(const Image&,const ImageChannel)";
  if (channel < RedChannel || channel > FourthChannel)
    throwError<RangeError>(where, "Invalid image channel");
  const int depth = image.getDepth();
  if (image.isIndexed()) {
    const std::vector<T> levels = colormapLevels<T>(image, channel, where);
    this->setSize(image.getHeight(), image.getWidth(), false);
    fillFromImage(*this, image, [&](const unsigned char* row, int j) { return levels[row[j]]; });
  } else if (depth == 24 || depth == 32) {
    this->setSize(image.getHeight(), image.getWidth(), false);
    const int byte = int(channel);
    if (byte >= depth / 8)
      Matrix<T>::fill(T(0));
    else if (depth == 24)
      fillFromImage(*this, image, ByteOf<3>(), byte);
    else
      fillFromImage(*this, image, ByteOf<4>(), byte);
  } else {
    this->setSize(image.getHeight(), image.getWidth(), false);
    fillGrey(*this, image);
  }
  calibration = image.getHeader().getPixelCalibration();
}

template <class T>
void PixelMatrix<T>::convertToImage(Image& image, int depth) const {
  image.init(this->size2, this->size1, depth);
  image.setPixelCalibration(calibration);
  writeLevels(*this, image);
}

template <class T>
void PixelMatrix<T>::convertToImage(Image& image, unsigned char low, unsigned char high) const {
  using S = Scale<T>;
  const Vector<T> range = this->range();
  const S min = S(range[0]), width = S(range[1]) - min;
  if (!(range[0] < range[1]))
    writeScaled(*this, image, [=](T) { return low; });
  else
    writeScaled(*this, image, [=](T v) { return scaledLevel(v, min, width, low, high); });
}

template <class T>
void PixelMatrix<T>::convertToImage(Image& image, T a, T b, unsigned char low, unsigned char high) const {
  using S = Scale<T>;
  const S from = S(a), width = S(b) - S(a);
  writeScaled(*this, image, [=](T v) {
    if (v <= a) return low;
    if (v >= b) return high;
    return scaledLevel(v, from, width, low, high);
  });
}

template <class T>
Vectorui PixelMatrix<T>::histogram(T origin, T width, unsigned int bins, const PixelMatrix& mask) const {
  const char* where = "Vectorui PixelMatrix<T>::histogram(...)";
  if (mask.size1 != this->size1 || mask.size2 != this->size2)
    throwError<SizeError>(where, "Incompatible mask size");
  if (bins > unsigned(INT_MAX))
    throwError<SizeError>(where, "The number of bins must lie between 1 and 2147483647");
  Vectorui counts(static_cast<int>(bins));
  counts.fill(0u);
  for (int i = 0; i < this->size1; ++i) counts += this->rows[i].histogram(origin, width, int(bins), mask[i]);
  return counts;
}

template <class T>
void PixelMatrix<T>::randomise(int low, int high, RandomGenerator& generator) {
  for (int i = 0; i < this->size1; ++i) {
    T* row = this->rows[i].data();
    for (int j = 0; j < this->size2; ++j) row[j] = convertElement<T>(generator.uniformL(low, high));
  }
}

template <class T>
void PixelMatrix<T>::randomise(int low, int high) {
  RandomGenerator generator;
  randomise(low, high, generator);
}

template <class T>
void PixelMatrix<T>::randomise(int high) {
  randomise(0, high);
}

template <class T>
void PixelMatrix<T>::randomise() {
  randomise(0, 255);
}

template <class T>
void PixelMatrix<T>::fillBorder(T value) {
  fillBorder(1, value);
}

template <class T>
void PixelMatrix<T>::fillBorder(int width, T value) {
  if (width <= 0 || this->size1 <= 0 || this->size2 <= 0) return;
  const int columns = this->size2, band = std::min(width, columns);
  for (int i = 0; i < this->size1; ++i) {
    T* row = this->rows[i].data();
    if (i < width || i >= this->size1 - width) {
      std::fill_n(row, columns, value);
    } else {
      std::fill_n(row, band, value);
      std::fill_n(row + columns - band, band, value);
    }
  }
}

template <class T>
void PixelMatrix<T>::saveAsImage(const std::string& name, bool overwrite) const {
  Image image;
  convertToImage(image, 8);
  ImageWriter().write(image, name, overwrite);
}

// Declared with Image; written here beside the conversions it mirrors.
void Image::setChannel(ImageChannel ch, const PixelMatrix<unsigned char>& matrix) {
  const char* where = "void Image::setChannel(...)";
  if (matrix.getSize1() != getHeight() || matrix.getSize2() != getWidth())
    throwError<SizeError>(where, "This image and pixelMatrix have different sizes");
  const int step = bytesPerPixel(), depth = getDepth();
  const bool colour = depth == 24 || depth == 32;
  if (colour && (ch < 0 || int(ch) >= step)) throwError<RangeError>(where, "Invalid image channel");
  const int byte = colour ? int(ch) : 0;
  for (int i = 0; i < getHeight(); ++i) {
    const unsigned char* in = matrix[i].data();
    unsigned char* out = imageRow(*this, i) + byte;
    for (int j = 0; j < getWidth(); ++j) out[step * j] = in[j];
  }
}

#define VELLORA_PIXEL_MATRIX(T) template class PixelMatrix<T>;
VELLORA_FOR_EACH_ELEMENT_TYPE(VELLORA_PIXEL_MATRIX)
#undef VELLORA_PIXEL_MATRIX
