// Neighbourhood offset lists: the fixed tables, discs and balls against the lattice point counts.
#include <set>
#include <vector>

#include "imaging/neighbourhood.h"
#include "tests/common/testing.h"

namespace {

// Both data() calls must point into the matrix's own storage, because together they delimit one
// range.
std::vector<std::vector<int>> rowsOf(const Matrix<int>& m) {
  std::vector<std::vector<int>> rows;
  for (int i = 0; i < m.getSize1(); ++i) rows.emplace_back(m[i].data(), m[i].data() + m.getSize2());
  return rows;
}

TEST(NeighbourhoodFixedLists, HoldTheirOffsetsInOrder) {
  using Rows = std::vector<std::vector<int>>;
  EXPECT_EQ(rowsOf(Neighbourhood::neighbourhood4()), (Rows{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}));
  EXPECT_EQ(rowsOf(Neighbourhood::neighbourhood8()),
            (Rows{{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}}));
  EXPECT_EQ(rowsOf(Neighbourhood::neighbourhood6()),
            (Rows{{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}}));
  // Spot checks at the positions 0, 6 and 25; the next test covers the whole list for duplicates,
  // range and pairing.
  const Rows n26 = rowsOf(Neighbourhood::neighbourhood26());
  ASSERT_EQ(n26.size(), 26u);
  EXPECT_EQ(n26[0], (std::vector<int>{1, 0, 0}));
  EXPECT_EQ(n26[6], (std::vector<int>{1, 1, 0}));
  EXPECT_EQ(n26[25], (std::vector<int>{-1, 1, 1}));
}

TEST(NeighbourhoodFixedLists, AreTheDistinctNonZeroUnitStepsPairedWithTheirNegations) {
  // With paired set, each offset at an odd index must be the negation of the one before it.
  struct Case { Matrix<int> list; int size; bool paired; };
  const Case cases[] = {{Neighbourhood::neighbourhood4(), 4, true},
                        {Neighbourhood::neighbourhood8(), 8, true},
                        {Neighbourhood::neighbourhood6(), 6, false},
                        {Neighbourhood::neighbourhood26(), 26, true}};
  for (const Case& c : cases) {
    const auto rows = rowsOf(c.list);
    ASSERT_EQ(int(rows.size()), c.size);
    // The list is a view on storage it does not own, and copying it into a Case must not change
    // that.
    EXPECT_FALSE(c.list.isOwner());
    // A set drops duplicates, so equal sizes mean that the offsets are distinct.
    EXPECT_EQ(std::set<std::vector<int>>(rows.begin(), rows.end()).size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // Once each component is -1, 0 or 1, the sum of squares counts the non-zero ones: {1, -1}
      // gives 2, and the centre would give 0.
      int steps = 0;
      for (int x : rows[i]) {
        EXPECT_LE(x * x, 1);
        steps += x * x;
      }
      EXPECT_GT(steps, 0);
      if (c.paired && i % 2 == 1) {
        for (std::size_t k = 0; k < rows[i].size(); ++k) EXPECT_EQ(rows[i][k], -rows[i - 1][k]);
      }
    }
  }
}

// Lattice points in a disc and a ball of radius r: 1, 5, 13, 29, 49, 81 and 1, 7, 33, 123, 257, 515.
TEST(NeighbourhoodDiscsAndBalls, CountTheLatticePointsWithinTheRadius) {
  // For radius 2 the 5 by 5 square loses its 4 corners and the 8 offsets such as (1, 2), where 1 +
  // 4 > 4, leaving 13.
  const int disc[] = {1, 5, 13, 29, 49, 81};
  const int sphere[] = {1, 7, 33, 123, 257, 515};
  for (int r = 0; r < 6; ++r) {
    const Matrix<int> d = Neighbourhood::circularNeighbourhood(r);
    const Matrix<int> b = Neighbourhood::sphericalNeighbourhood(r);
    EXPECT_EQ(d.getSize1(), disc[r]);
    EXPECT_EQ(d.getSize2(), 2);
    EXPECT_EQ(b.getSize1(), sphere[r]);
    EXPECT_EQ(b.getSize2(), 3);
    EXPECT_FALSE(d.isOwner());
    const auto rows = rowsOf(b);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_LE(rows[i][0] * rows[i][0] + rows[i][1] * rows[i][1] + rows[i][2] * rows[i][2], r * r);
      if (i > 0) {
        // Strictly increasing rows are sorted and distinct. Together with the radius bound and the
        // right count, this means that no point of the ball is missing.
        EXPECT_LT(rows[i - 1], rows[i]);
      }
    }
  }
}

TEST(NeighbourhoodDiscsAndBalls, StartAndEndInLexicographicOrder) {
  using Rows = std::vector<std::vector<int>>;
  const Rows disc2 = rowsOf(Neighbourhood::circularNeighbourhood(2));
  // Row -2 holds just column 0, since 4 + 1 > 4; row -1 reaches from -1 to 1, and row 0 starts at
  // -2.
  EXPECT_EQ(Rows(disc2.begin(), disc2.begin() + 5), (Rows{{-2, 0}, {-1, -1}, {-1, 0}, {-1, 1}, {0, -2}}));
  EXPECT_EQ(Rows(disc2.end() - 2, disc2.end()), (Rows{{1, 1}, {2, 0}}));
  EXPECT_EQ(rowsOf(Neighbourhood::circularNeighbourhood(1)), (Rows{{-1, 0}, {0, -1}, {0, 0}, {0, 1}, {1, 0}}));
  EXPECT_EQ(rowsOf(Neighbourhood::sphericalNeighbourhood(1)),
            (Rows{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}}));
  EXPECT_EQ(rowsOf(Neighbourhood::sphericalNeighbourhood(0)), (Rows{{0, 0, 0}}));
}

// Squaring loses the sign, as -1 and 1 share the bound 1, yet a negative radius must give no rows
// while the column count stays 2 or 3.
TEST(NeighbourhoodDiscsAndBalls, NegativeRadiusGivesNoOffsetWithTheRightColumns) {
  const Matrix<int> d = Neighbourhood::circularNeighbourhood(-1);
  const Matrix<int> b = Neighbourhood::sphericalNeighbourhood(-3);
  EXPECT_EQ(d.getSize1(), 0);
  EXPECT_EQ(d.getSize2(), 2);
  EXPECT_EQ(b.getSize1(), 0);
  EXPECT_EQ(b.getSize2(), 3);
}

}  // namespace
