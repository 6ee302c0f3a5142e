// The marker-controlled watershed against a plain transcription of the flooding on
// two-dimensional arrays with deques, and on cases whose result is known in closed form.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <utility>
#include <vector>

#include "core/sizeerror.h"
#include "plugin/lpetransform.h"
#include "tests/common/testing.h"

namespace {

using Grid = std::vector<std::vector<int>>;

// The width is taken from the first row, so the grid needs at least one row and all rows the same
// length.
PixelMatrix<int> matrixOf(const Grid& grid) {
  PixelMatrix<int> m(int(grid.size()), int(grid[0].size()));
  for (int r = 0; r < m.getSize1(); ++r)
    for (int c = 0; c < m.getSize2(); ++c) m[r][c] = grid[r][c];
  return m;
}

Grid gridOf(const PixelMatrix<int>& m) {
  Grid grid(m.getSize1(), std::vector<int>(m.getSize2()));
  for (int r = 0; r < m.getSize1(); ++r)
    for (int c = 0; c < m.getSize2(); ++c) grid[r][c] = m[r][c];
  return grid;
}

Grid filled(int rows, int columns, int value) { return Grid(rows, std::vector<int>(columns, value)); }

// The flooding step by step as it is described: queues 0 ... 255 per level, 256 the extra
// queue, 257 the collisions; 6000 an unlabelled marker pixel, 59000 one queued while its
// region is labelled, -1 a watershed pixel.
class Flooding {
 public:
  // The relief is taken by value because flooding overwrites it. Regions get odd labels 1, 3, 5
  // and so on, and processing a pixel adds 1, so an odd label means still queued and an even one
  // done. A finished result therefore holds 2, 4, 6 and so on.
  Grid run(const Grid& marker, Grid relief) {
    L = marker;
    R = std::move(relief);
    rows = int(L.size());
    columns = int(L[0].size());
    // Any positive marker value counts the same, so touching pixels with different values form one
    // region.
    for (auto& row : L)
      for (int& v : row) v = v > 0 ? 6000 : 0;
    int label = 1;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c)
        if (L[r][c] == 6000) {
          labelRegion(r, c, label);
          label += 2;
        }
    // Seeding waits until all regions are labelled, because labelRegion borrows queue 0 and must
    // find it empty. The relief is used as a queue index here and so has to lie in 0 to 255.
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c)
        if (L[r][c] != 0) q[R[r][c]].push_back({r, c});
    flood();
    collide();
    return L;
  }

 private:
  bool inside(int r, int c) const { return r >= 0 && r < rows && c >= 0 && c < columns; }

  // A breadth-first fill over the eight neighbours. It starts from an empty queue 0 and leaves it
  // empty.
  void labelRegion(int r0, int c0, int label) {
    q[0].push_back({r0, c0});
    while (!q[0].empty()) {
      const auto [r, c] = q[0].front();
      q[0].pop_front();
      L[r][c] = label;
      for (int i = r - 1; i <= r + 1; ++i)
        for (int j = c - 1; j <= c + 1; ++j)
          if (inside(i, j) && L[i][j] == 6000) {
            q[0].push_back({i, j});
            // Marked when queued and not when taken out, so that a pixel seen from several
            // neighbours enters the queue once.
            L[i][j] = 59000;
          }
    }
  }

  // Searches upward from the current level and never goes back. This misses nothing, since process
  // puts pixels at or below the level into queue 256.
  int nextQueue() const {
    for (int b = level; b <= 255; ++b)
      if (!q[b].empty()) return b;
    return -1;
  }

  void flood() {
    int pass = 1;
    int b = nextQueue();
    level = b;
    if (b == -1) return;
    for (;;) {
      // Level 256 is reached when queue 256 is drained after level 255; nextQueue then finds
      // nothing and the flood ends.
      if (level > 255) {
        if (q[256].empty()) return;
      }
      const auto cur = q[b].front();
      q[b].pop_front();
      process(cur.first, cur.second, pass);
      if (!q[b].empty()) continue;
      if (b != 256 && !q[256].empty()) {
        // The level is raised before the extra queue is drained. Pixels that reach it meanwhile
        // are handled in the same round, and the search then resumes at the raised level.
        pass += 1;
        b = 256;
        level += 1;
        continue;
      }
      pass = 1;
      b = nextQueue();
      level = b;
      if (b == -1) return;
    }
  }

  void process(int r, int c, int pass) {
    const int v = L[r][c];
    // The pixel became a watershed while it waited in a queue. It takes the level but does not
    // spread, and its label is left to collide.
    if (v == -1) {
      R[r][c] = level;
      return;
    }
    L[r][c] = v + 1;
    const std::pair<int, int> neighbours[] = {{r - 1, c}, {r, c - 1}, {r, c + 1}, {r + 1, c}};
    for (const auto& [i, j] : neighbours) {
      if (!inside(i, j)) continue;
      const int own = L[r][c], g = R[i][j], other = L[i][j];
      if (other == 0) {
        // An unlabelled neighbour gets the odd, still queued form of this region's label. At level
        // 5 a neighbour of relief 3 goes to queue 256 and its relief becomes 257 on pass 1, while
        // one of relief 8 waits in queue 8.
        L[i][j] = own - 1;
        if (level >= g) {
          q[256].push_back({i, j});
          R[i][j] = pass + 256;
        } else {
          q[g].push_back({i, j});
        }
      } else if (R[r][c] == g) {
      } else if (other == -1 || other % 2 == 0) {
      } else if (other == own - 1) {
      } else {
        // Reached only for a neighbour still queued by another region and with a different relief.
        // For example, a pixel with label 2 meets a 3, which is odd and not 2 - 1.
        L[i][j] = -1;
        q[257].push_back({i, j});
      }
    }
    // Replaces the pass mark by the real level, and only after the loop, because the comparison
    // with the neighbours' relief needs the mark.
    if (pass > 1) R[r][c] = level;
  }

  // Gives each watershed pixel the label of its first neighbour that is not a watershed. The loop
  // ends because the pixel that marked it is adjacent, and its even label is never changed.
  void collide() {
    while (!q[257].empty()) {
      const auto [r, c] = q[257].front();
      q[257].pop_front();
      bool done = false;
      for (int i = 0; i < 9 && !done; ++i) {
        // The row varies fastest, so the column on the left is tried from top to bottom first. The
        // order decides which region wins a contested pixel.
        const int a = r + i % 3 - 1, b = c + i / 3 - 1;
        if ((a == r && b == c) || !inside(a, b) || L[a][b] == -1) continue;
        L[r][c] = L[a][b];
        done = true;
      }
      if (!done) q[257].push_back({r, c});
    }
  }

  Grid L, R;
  int rows = 0, columns = 0, level = 0;
  std::deque<std::pair<int, int>> q[258];
};

// The matrix goes in as relief and comes back as labels. Each call uses a new transform, because a
// second apply on the same one gives another result.
Grid watershed(const Grid& marker, const Grid& relief) {
  LPETransform transform;
  transform.setMarker(matrixOf(marker));
  PixelMatrix<int> image = matrixOf(relief);
  transform.apply(image);
  return gridOf(image);
}

}  // namespace

TEST(LPETransform, FloodsLikeTheStepByStepDescription) {
  // The fixed seed repeats the same grids on every run, so a failing trial can be reproduced.
  std::mt19937 random(7);
  struct Case {
    int rows, columns, levels, markers;
  };
  // Few levels give plateaus and meeting floods; many give a rough relief.
  const Case cases[] = {{1, 1, 1, 1}, {1, 17, 3, 2}, {13, 1, 2, 3}, {20, 30, 2, 4}, {40, 25, 5, 6},
                        {64, 64, 256, 8}, {50, 70, 12, 30}, {33, 47, 1, 5}};
  for (const Case& c : cases)
    for (int trial = 0; trial < 5; ++trial) {
      Grid marker = filled(c.rows, c.columns, 0), relief = filled(c.rows, c.columns, 0);
      std::uniform_int_distribution<int> level(0, c.levels - 1), row(0, c.rows - 1), column(0, c.columns - 1);
      for (auto& line : relief)
        for (int& v : line) v = level(random);
      // Positions may coincide or touch, so a case can have fewer regions than markers.
      for (int k = 0; k < c.markers; ++k) marker[row(random)][column(random)] = 1 + k % 3;
      EXPECT_EQ(watershed(marker, relief), Flooding().run(marker, relief))
          << c.rows << " x " << c.columns << ", " << c.levels << " levels, trial " << trial;
    }
}

TEST(LPETransform, TwoBasinsMeetOnTheRidgeBetweenThem) {
  // The relief rises toward column 20; the markers sit at both ends.
  Grid relief = filled(15, 41, 0), marker = filled(15, 41, 0);
  // Relief runs from 10 at both ends to 250 at column 20, within the levels.
  for (auto& line : relief)
    for (int c = 0; c < 41; ++c) line[c] = 250 - 12 * std::abs(c - 20);
  for (int r = 0; r < 15; ++r) marker[r][0] = marker[r][40] = 255;
  const Grid labels = watershed(marker, relief);
  for (int r = 0; r < 15; ++r)
    for (int c = 0; c < 41; ++c) {
      // Column 20 is equally far from both markers, so either label is accepted there; all other
      // columns must match exactly.
      const int expected = c < 20 ? 2 : c > 20 ? 4 : labels[r][c] == 4 ? 4 : 2;
      EXPECT_EQ(labels[r][c], expected) << r << ", " << c;
    }
}

TEST(LPETransform, MarkerRegionsAreEightConnectedAndNumberedInRasterOrder) {
  Grid marker = filled(9, 9, 0);
  marker[2][2] = marker[3][3] = 7;  // touching at a corner: one region
  marker[0][8] = 1;                 // met first in raster order
  const Grid labels = watershed(marker, filled(9, 9, 0));
  EXPECT_EQ(labels[0][8], 2);
  EXPECT_EQ(labels[2][2], 4);
  EXPECT_EQ(labels[3][3], 4);
  // Rules out 0, -1 and odd labels, so every pixel has been reached and processed.
  for (const auto& line : labels)
    for (int v : line) EXPECT_TRUE(v == 2 || v == 4);

  const Grid one = watershed(std::vector<std::vector<int>>{{0, 0, 0}, {0, 9, 0}, {0, 0, 0}}, filled(3, 3, 40));
  EXPECT_EQ(one, filled(3, 3, 2)) << "a single region floods everything";
}

TEST(LPETransform, ReliefBeyondTheLevelsIsClampedToThem) {
  // The gradient of a photograph can exceed 255; below 0 cannot happen but is held too.
  std::mt19937 random(3);
  std::uniform_int_distribution<int> value(-300, 900);
  Grid relief = filled(30, 30, 0), clamped = relief, marker = filled(30, 30, 0);
  for (int r = 0; r < 30; ++r)
    for (int c = 0; c < 30; ++c) {
      relief[r][c] = value(random);
      clamped[r][c] = std::clamp(relief[r][c], 0, 255);
    }
  marker[3][4] = marker[25][20] = marker[10][28] = 255;
  // The transform is compared with itself because Flooding uses the relief as a queue index and
  // cannot take values such as -300 or 900.
  EXPECT_EQ(watershed(marker, relief), watershed(marker, clamped));
}

TEST(LPETransform, AnEmptyMarkerIsToldAndGivesZeros) {
  testing::internal::CaptureStdout();
  const Grid labels = watershed(filled(4, 5, 0), filled(4, 5, 9));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "fonction LPE : pas de pixel empiler lors de l'initialisation\n");
  EXPECT_EQ(labels, filled(4, 5, 0));
}

TEST(LPETransform, ASecondApplyOnlyLabelsTheMarkerRegions) {
  LPETransform transform;
  Grid marker = filled(6, 6, 0);
  marker[1][1] = marker[4][4] = 1;
  PixelMatrix<int> image = matrixOf(filled(6, 6, 3));
  transform.setMarker(matrixOf(marker));
  transform.apply(image);
  // The first apply replaced the relief with labels, so the input has to be built again.
  image = matrixOf(filled(6, 6, 3));
  transform.setMarker(matrixOf(marker));
  testing::internal::CaptureStdout();
  transform.apply(image);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "fonction LPE : pas de pixel empiler lors de l'initialisation\n");
  Grid expected = filled(6, 6, 0);
  // The labels stay at the odd 1 and 3, where a flood would have made them 2 and 4, and the other
  // pixels stay 0.
  expected[1][1] = 1;
  expected[4][4] = 3;
  EXPECT_EQ(gridOf(image), expected);
}

TEST(LPETransform, RefusesAReliefOfAnotherSizeThanTheMarker) {
  LPETransform transform;
  // Both shapes have 20 pixels, so comparing the number of pixels alone would not notice the
  // difference.
  transform.setMarker(matrixOf(filled(4, 5, 1)));
  PixelMatrix<int> image = matrixOf(filled(5, 4, 0));
  expectError<SizeError>([&] { transform.apply(image); }, "The marker and the relief differ in size",
                         "void LPETransform::apply(PixelMatrix<int>&)");
  // The refusal must come before anything is written to the image.
  EXPECT_EQ(gridOf(image), filled(5, 4, 0));
}
