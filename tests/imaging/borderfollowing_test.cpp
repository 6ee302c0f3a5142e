// Border following: the outlines of small regions vertex by vertex, with and without tolerance,
// the traced pixels against the boundary pixels found by skimage, traces that would circle for
// ever, and the refused curves and start pixels.
#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "core/rangeerror.h"
#include "core/sizeerror.h"
#include "geometry/curve.h"
#include "imaging/thresholding.h"
#include "tests/common/testing.h"
#include "tests/imaging/filters_testing.h"
#include "tests/imaging/pixelmatrix_testing.h"

using namespace filtertest;
using namespace pixeltest;

namespace {

using Points = std::vector<std::pair<int, int>>;

// A rows x columns matrix whose listed pixels are 255 and the others 0.
PixelMatrix<int> regionOf(int rows, int columns, const Points& pixels) {
  PixelMatrix<int> m(rows, columns);
  m.fill(0);
  for (const auto& [r, c] : pixels) m(r, c) = 255;
  return m;
}

// Rows r1..r2 and, in each, columns c1..c2 of the pieces.
Points blocks(std::initializer_list<std::array<int, 4>> pieces) {
  Points pixels;
  for (const auto& p : pieces)
    for (int r = p[0]; r <= p[1]; ++r)
      for (int c = p[2]; c <= p[3]; ++c) pixels.push_back({r, c});
  return pixels;
}

// The leftmost foreground pixel of the lowest foreground row.
std::pair<int, int> startOf(const PixelMatrix<int>& m) {
  for (int r = m.getSize1() - 1; r >= 0; --r)
    for (int c = 0; c < m.getSize2(); ++c)
      if (m(r, c) == 255) return {r, c};
  return {-1, -1};
}

Points verticesOf(const Curve<int>& curve) {
  Points points;
  for (int i = 0; i < curve.getSize(); ++i) points.push_back({curve[i][0], curve[i][1]});
  return points;
}

Points traced(const PixelMatrix<int>& m, int tolerance, std::pair<int, int> start) {
  Curve<int> curve(2, 0, 0, 0, false);
  Thresholding<int>().extractCurve(curve, start.first, start.second, m, tolerance);
  return verticesOf(curve);
}

Points traced(const PixelMatrix<int>& m, int tolerance) { return traced(m, tolerance, startOf(m)); }

TEST(BorderFollowing, OutlinesOfSmallRegions) {
  struct Case {
    const char* name;
    PixelMatrix<int> m;
    int tolerance;
    Points expected;
  };
  const PixelMatrix<int> stairs = regionOf(6, 7, blocks({{1, 2, 1, 5}, {3, 3, 1, 4}, {4, 4, 1, 3}}));
  const PixelMatrix<int> notch = regionOf(6, 7, blocks({{1, 2, 1, 5}, {3, 3, 2, 5}, {4, 4, 3, 5}}));
  const PixelMatrix<int> plus = regionOf(3, 3, {{0, 1}, {1, 0}, {1, 1}, {1, 2}, {2, 1}});
  const Case cases[] = {
      {"single pixel", regionOf(3, 3, {{1, 1}}), 0, {{1, 1}}},
      {"2 x 2 block", regionOf(4, 4, blocks({{1, 2, 1, 2}})), 0, {{2, 1}, {2, 2}, {1, 2}, {1, 1}}},
      {"full 3 x 3", regionOf(3, 3, blocks({{0, 2, 0, 2}})), 0, {{2, 0}, {2, 2}, {0, 2}, {0, 0}, {2, 0}}},
      {"row", regionOf(3, 5, blocks({{1, 1, 1, 3}})), 0, {{1, 1}, {1, 3}, {1, 1}}},
      {"row, tolerance 1", regionOf(3, 5, blocks({{1, 1, 1, 3}})), 1, {{1, 1}, {1, 1}}},
      {"column", regionOf(5, 5, blocks({{1, 3, 2, 2}})), 0, {{3, 2}, {1, 2}, {3, 2}}},
      {"column, tolerance 1", regionOf(5, 5, blocks({{1, 3, 2, 2}})), 1, {{3, 2}, {3, 2}}},
      {"diagonal", regionOf(2, 2, {{0, 0}, {1, 1}}), 0, {{1, 1}, {0, 0}}},
      {"antidiagonal", regionOf(2, 2, {{0, 1}, {1, 0}}), 0, {{1, 0}, {0, 1}}},
      {"plus", plus, 0, {{2, 1}, {1, 2}, {0, 1}, {1, 0}}},
      {"plus, tolerance 1", plus, 1, {{2, 1}, {1, 2}, {0, 1}, {1, 0}}},
      {"plus, tolerance 2", plus, 2, {{2, 1}, {2, 1}}},
      {"stairs", stairs, 0, {{4, 1}, {4, 3}, {2, 5}, {1, 5}, {1, 1}, {4, 1}}},
      {"stairs, tolerance 1", stairs, 1, {{4, 1}, {4, 3}, {2, 5}, {1, 5}, {1, 1}, {4, 1}}},
      {"stairs, tolerance 2", stairs, 2, {{4, 1}, {2, 5}, {1, 5}, {1, 1}, {4, 1}}},
      {"notch", notch, 0, {{4, 3}, {4, 5}, {1, 5}, {1, 1}, {2, 1}, {4, 3}}},
      {"notch, tolerance 1", notch, 1, {{4, 3}, {4, 5}, {1, 5}, {1, 1}, {4, 3}}}};
  for (const Case& c : cases) EXPECT_EQ(traced(c.m, c.tolerance), c.expected) << c.name;
}

// Every border pixel of a hole-free region, and no other, lies on the traced outline (the runs
// between consecutive vertices walked pixel by pixel, including the closing run).
TEST(BorderFollowing, VisitsTheBoundaryPixelsOfTheRegion) {
  const std::vector<PixelMatrix<int>> blobs = readMatrices<int>("outline_blobs.txt");
  const std::vector<PixelMatrix<int>> boundaries = readMatrices<int>("outline_boundaries.txt");
  ASSERT_EQ(blobs.size(), 3u);
  for (std::size_t k = 0; k < blobs.size(); ++k) {
    PixelMatrix<int> outline(blobs[k]);
    Thresholding<int> t;
    t.contours(outline);
    for (int tolerance : {0, -3}) {
      const Points vertices = traced(outline, tolerance);
      std::set<std::pair<int, int>> visited;
      for (std::size_t i = 0; i < vertices.size(); ++i) {
        auto [r, c] = vertices[i];
        const auto [r2, c2] = vertices[(i + 1) % vertices.size()];
        const int dr = (r2 > r) - (r2 < r), dc = (c2 > c) - (c2 < c);
        ASSERT_TRUE(r2 - r == 0 || c2 - c == 0 || std::abs(r2 - r) == std::abs(c2 - c)) << "not a run";
        for (; std::pair(r, c) != std::pair(r2, c2); r += dr, c += dc) visited.insert({r, c});
        visited.insert({r, c});
      }
      std::set<std::pair<int, int>> expected;
      for (int r = 0; r < boundaries[k].getSize1(); ++r)
        for (int c = 0; c < boundaries[k].getSize2(); ++c)
          if (boundaries[k](r, c)) expected.insert({r, c});
      EXPECT_EQ(visited, expected) << "blob " << k;
    }
  }
}

// The same outline wherever the region lies: cropped to its bounding box, so that it touches
// every side of the matrix, and inside a wide margin, where no candidate pixel is outside.
TEST(BorderFollowing, AnOutlineDoesNotDependOnTheMatrixBorder) {
  for (const PixelMatrix<int>& blob : readMatrices<int>("outline_blobs.txt")) {
    PixelMatrix<int> outline(blob);
    Thresholding<int>().contours(outline);
    int top = outline.getSize1(), bottom = -1, left = outline.getSize2(), right = -1;
    for (int r = 0; r < outline.getSize1(); ++r)
      for (int c = 0; c < outline.getSize2(); ++c)
        if (outline(r, c) == 255) {
          top = std::min(top, r), bottom = std::max(bottom, r);
          left = std::min(left, c), right = std::max(right, c);
        }
    ASSERT_GE(bottom, top);
    const int margin = 3, rows = bottom - top + 1, columns = right - left + 1;
    PixelMatrix<int> cropped(rows, columns), framed(rows + 2 * margin, columns + 2 * margin);
    framed.fill(0);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c)
        framed(r + margin, c + margin) = cropped(r, c) = outline(r + top, c + left);
    Points shifted = traced(framed, 0);
    for (auto& [r, c] : shifted) r -= margin, c -= margin;
    EXPECT_EQ(traced(cropped, 0), shifted);
    EXPECT_GT(shifted.size(), 4u);
  }
}

// From these starts the trace never comes back: from the ring's top right corner it cuts the
// corners round the ring and would pass (1, 4) heading down again; from the L's inner corner it
// circles the outline without it. Each stops on reaching its first repeated pixel and heading,
// that step recorded as any other.
TEST(BorderFollowing, TracesThatWouldCircleForEverStopOnceAround) {
  const PixelMatrix<int> ring =
      regionOf(5, 5, blocks({{0, 0, 0, 4}, {4, 4, 0, 4}, {1, 3, 0, 0}, {1, 3, 4, 4}}));
  EXPECT_EQ(traced(ring, 0, {0, 4}),
            (Points{{0, 4}, {3, 4}, {4, 3}, {4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 3}, {1, 4}}));
  EXPECT_EQ(traced(ring, 1, {0, 4}), (Points{{0, 4}, {3, 4}, {4, 1}, {1, 0}, {0, 3}, {1, 4}}));
  const PixelMatrix<int> ell = regionOf(4, 4, blocks({{0, 1, 0, 1}, {2, 3, 0, 3}}));
  EXPECT_EQ(traced(ell, 0, {2, 1}),
            (Points{{2, 1}, {3, 0}, {3, 3}, {2, 3}, {2, 2}, {1, 1}, {0, 1}, {0, 0}, {3, 0}, {3, 1}}));
  // Traces that do return are not cut short.
  EXPECT_EQ(traced(ring, 0), (Points{{4, 0}, {4, 4}, {0, 4}, {0, 0}, {4, 0}}));
}

TEST(BorderFollowing, ExtendsTheCurveAndRefusesBadArguments) {
  const PixelMatrix<int> block = regionOf(4, 4, blocks({{1, 2, 1, 2}}));
  Curve<int> curve(2, 1, 0, 0, false);
  curve[0][0] = 7;
  curve[0][1] = 8;
  Thresholding<int> t;
  t.extractCurve(curve, 2, 1, block, 0);
  EXPECT_EQ(verticesOf(curve), (Points{{7, 8}, {2, 1}, {2, 2}, {1, 2}, {1, 1}}));
  Curve<int> threeD(3, 0, 0, 0, false);
  t.extractCurve(threeD, 2, 1, block, 0);
  EXPECT_EQ(threeD.getSize(), 4);
  EXPECT_EQ(threeD[3][2], 0);
  const char* where =
      "void Thresholding<T>::extractCurve(Curve<int>&,int,int,const PixelMatrix<T>&,int) const";
  Curve<int> line(1, 0, 0, 0, false);
  expectError<SizeError>([&] { t.extractCurve(line, 2, 1, block, 0); },
                         "The curve must have at least two dimensions", where);
  expectError<RangeError>([&] { t.extractCurve(curve, 4, 0, block, 0); },
                          "The start pixel lies outside the matrix", where);
  // Other element types and another foreground value.
  PixelMatrix<float> f = pixelsOf<float>(3, 3, {0, 0, 0, 0, 5, 5, 0, 0, 0});
  Thresholding<float> tf;
  tf.setForeground(5);
  Curve<int> fromFloat(2, 0, 0, 0, false);
  tf.extractCurve(fromFloat, 1, 1, f, 0);
  EXPECT_EQ(verticesOf(fromFloat), (Points{{1, 1}, {1, 2}}));
}

}  // namespace
