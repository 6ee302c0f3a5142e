// The row loops of the conversions between pixel matrices and images, over widths that end
// inside and beyond every vector length, against levels computed one pixel at a time.
#include <random>
#include <vector>

#include "tests/imaging/pixelmatrix_testing.h"

using namespace pixeltest;

namespace {

constexpr int widest = 70;

// Two rows of width columns, the awkward values cycling from a different start in each.
template <class T>
PixelMatrix<T> awkwardRows(int columns) {
  const std::vector<T> values = awkwardValues<T>();
  PixelMatrix<T> m(2, columns);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < columns; ++j) m(i, j) = values[(j * (i + 1) + 5 * i) % values.size()];
  return m;
}

template <class T>
class PixelMatrixRealRows : public ::testing::Test {};
using Reals = ::testing::Types<float, double, long double>;
TYPED_TEST_SUITE(PixelMatrixRealRows, Reals);

TYPED_TEST(PixelMatrixRealRows, LevelsOfEveryWidthAreTheLowBitsOfTheTruncatedValue) {
  using T = TypeParam;
  Image image;
  for (int columns = 1; columns <= widest; ++columns) {
    const PixelMatrix<T> m = awkwardRows<T>(columns);
    for (int depth : {8, 16, 24, 32}) {
      m.convertToImage(image, depth);
      const std::vector<int> values = valuesOf(image);
      const int step = depth == 16 ? 1 : depth / 8;
      for (int i = 0; i < 2; ++i)
        for (int j = 0; j < columns; ++j) {
          const int k = (i * columns + j) * step;
          const unsigned expected = expectedLevel(m(i, j), depth == 16 ? 0xffffu : 0xffu);
          ASSERT_EQ(unsigned(values[k]), expected)
              << "value " << m(i, j) << ", width " << columns << ", depth " << depth << ", pixel " << i << " "
              << j;
          for (int c = 1; c < step; ++c) ASSERT_EQ(values[k + c], c < 3 ? int(expected) : 0) << depth;
        }
    }
  }
}

// A width x 2 image of the depth with random bytes.
Image randomImage(int width, int depth, std::mt19937& random) {
  Image image(width, 2, depth);
  for (std::size_t k = 0; k < image.dataLength(); ++k) image.getData()[k] = (unsigned char)(random() >> 24);
  return image;
}

// A level as an element: "not zero" for bool, the plain conversion otherwise.
template <class T>
long double asElement(unsigned level) {
  if constexpr (std::is_same_v<T, bool>) return level != 0;
  else return (long double)T(level);
}

template <class T>
class PixelMatrixImageRows : public ::testing::Test {};
using ImageTypes = ::testing::Types<int, float, char, bool>;
TYPED_TEST_SUITE(PixelMatrixImageRows, ImageTypes);

TYPED_TEST(PixelMatrixImageRows, ChannelsAndGreyOfEveryWidthComeFromThePixelBytes) {
  using T = TypeParam;
  std::mt19937 random(7);
  PixelMatrix<T> m;
  for (int columns = 1; columns <= widest; ++columns)
    for (int depth : {8, 16, 24, 32}) {
      const Image image = randomImage(columns, depth, random);
      const int step = depth / 8;
      auto byte = [&](int i, int j, int c) { return unsigned(image.getPixels()[i][step * j + c]); };
      auto grey = [&](int i, int j) {
        if (depth == 8) return byte(i, j, 0);
        if (depth == 16) return byte(i, j, 0) | byte(i, j, 1) << 8;
        return (byte(i, j, 0) + byte(i, j, 1) + byte(i, j, 2)) / 3;
      };
      m.convertFromImage(image);
      for (int i = 0; i < 2; ++i)
        for (int j = 0; j < columns; ++j)
          ASSERT_EQ((long double)m(i, j), asElement<T>(grey(i, j)))
              << "grey, width " << columns << ", depth " << depth;
      if (depth < 24) continue;
      for (int c = 0; c < 4; ++c) {
        m.convertFromImage(image, ImageChannel(c));
        for (int i = 0; i < 2; ++i)
          for (int j = 0; j < columns; ++j)
            ASSERT_EQ((long double)m(i, j), asElement<T>(c < step ? byte(i, j, c) : 0))
                << "channel " << c << ", width " << columns << ", depth " << depth;
      }
    }
}

}  // namespace
