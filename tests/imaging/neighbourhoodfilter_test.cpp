// The neighbourhood filter settings: radius, ball mode and its acceptance, the obsolete
// accessors and the disc and ball offset lists.
#include "imaging/neighbourhoodfilter.h"

#include <set>
#include <tuple>
#include <vector>

#include "core/programerror.h"
#include "core/usageerror.h"
#include "tests/common/testing.h"
#include "tests/common/vector_testing.h"

namespace {

// Acceptance is a gate on switching ball mode on; it is a separate flag from the mode itself, and
// both start out false.
TEST(NeighbourhoodFilter, BallModeIsRefusedUntilAccepted) {
  NeighbourhoodFilter filter;
  EXPECT_EQ(filter.getRadius(), 1);
  EXPECT_FALSE(filter.ballMode());
  EXPECT_FALSE(filter.acceptBallMode());
  expectError<ProgramError>([&] { filter.setBallMode(true); }, "This filter does not accept ball mode",
                            "void NeighbourhoodFilter::setBallMode(const bool)");
  // The refused call must leave the mode as it was.
  EXPECT_FALSE(filter.ballMode());
  // Switching the mode off is allowed even while ball mode is not accepted.
  filter.setBallMode(false);
  filter.setAcceptBallMode(true);
  filter.setBallMode(true);
  EXPECT_TRUE(filter.ballMode());
  // Withdrawing acceptance does not switch off a mode that is already on, so callers who want it
  // off must do that themselves.
  filter.setAcceptBallMode(false);
  EXPECT_TRUE(filter.ballMode());
  filter.setBallMode(false);
  EXPECT_FALSE(filter.ballMode());
}

TEST(NeighbourhoodFilter, ObsoleteAccessorsWarnAndUseTheRadius) {
  NeighbourhoodFilter filter;
  // GoogleTest allows one capture of stdout at a time, so each capture is collected before the
  // next begins. This first one shows that setRadius prints nothing.
  testing::internal::CaptureStdout();
  filter.setRadius(4);
  EXPECT_EQ(filter.getRadius(), 4);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  testing::internal::CaptureStdout();
  // The value becomes the radius unchanged: 10 stays 10, with no halving or doubling.
  filter.setHalfSize(10);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "*** WARNING: Obsolete call to void NeighbourhoodFilter::setHalfSize(const int)\n"
            "***   Replace by call to: void NeighbourhoodFilter::setRadius(const int)\n");
  EXPECT_EQ(filter.getRadius(), 10);
  testing::internal::CaptureStdout();
  EXPECT_EQ(filter.getHalfSize(), 10);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "*** WARNING: Obsolete call to int NeighbourhoodFilter::getHalfSize() const\n"
            "***   Replace by call to: int NeighbourhoodFilter::getRadius() const\n");
}

TEST(NeighbourhoodFilter, RadiusOneOffsetsComeInLexicographicOrder) {
  Vector<int> rows, columns, planes;
  // The vectors run in parallel: entry k of each belongs to one offset, so index 1 here reads (0,
  // -1). They start empty and are sized by the call.
  NeighbourhoodFilter::initCircularNeighborhood(1, rows, columns);
  EXPECT_EQ(valuesOf(rows), (std::vector<int>{-1, 0, 0, 0, 1}));
  EXPECT_EQ(valuesOf(columns), (std::vector<int>{0, -1, 0, 1, 0}));
  // The same vectors are used again and must grow from 5 to 7 entries.
  NeighbourhoodFilter::initSphericalNeighborhood(1, rows, columns, planes);
  EXPECT_EQ(valuesOf(rows), (std::vector<int>{-1, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(valuesOf(columns), (std::vector<int>{0, -1, 0, 0, 0, 1, 0}));
  EXPECT_EQ(valuesOf(planes), (std::vector<int>{0, 0, -1, 0, 1, 0, 0}));
}

// Counts, membership, order and symmetry against the definition i^2 + j^2 (+ k^2) <= r^2.
TEST(NeighbourhoodFilter, DiscsAndBallsHoldEveryOffsetWithinTheRadius) {
  // Indexed by r + 1, so that radius -1 finds its count of 0 in the first place.
  const int discCounts[] = {0, 1, 5, 13, 29}, ballCounts[] = {0, 1, 7, 33, 123};
  for (int r = -1; r <= 3; ++r) {
    Vector<int> rows, columns, planes;
    NeighbourhoodFilter::initCircularNeighborhood(r, rows, columns);
    // These checks stop the test on a mismatch, because the loop below indexes columns with the
    // size of rows.
    ASSERT_EQ(rows.getSize(), discCounts[r + 1]);
    ASSERT_EQ(columns.getSize(), discCounts[r + 1]);
    std::set<std::pair<int, int>> disc;
    for (int k = 0; k < rows.getSize(); ++k) {
      // For r = -1 the bound would be 1, but the vectors are empty and the loop does not run.
      EXPECT_LE(rows[k] * rows[k] + columns[k] * columns[k], r * r);
      if (k > 0) {
        // Strict order also rules out duplicates, so the right count within the radius means the
        // whole disc.
        EXPECT_LT(std::pair(rows[k - 1], columns[k - 1]), std::pair(rows[k], columns[k]));
      }
      disc.insert({rows[k], columns[k]});
    }
    // Each offset must come with its opposite; the centre (0, 0) is its own.
    for (const auto& [i, j] : disc) EXPECT_TRUE(disc.count({-i, -j}));
    NeighbourhoodFilter::initSphericalNeighborhood(r, rows, columns, planes);
    ASSERT_EQ(rows.getSize(), ballCounts[r + 1]);
    ASSERT_EQ(planes.getSize(), ballCounts[r + 1]);
    std::set<std::tuple<int, int, int>> ball;
    for (int k = 0; k < rows.getSize(); ++k) {
      EXPECT_LE(rows[k] * rows[k] + columns[k] * columns[k] + planes[k] * planes[k], r * r);
      if (k > 0) {
        EXPECT_LT(std::tuple(rows[k - 1], columns[k - 1], planes[k - 1]),
                  std::tuple(rows[k], columns[k], planes[k]));
      }
      ball.insert({rows[k], columns[k], planes[k]});
    }
    for (const auto& [i, j, k] : ball) EXPECT_TRUE(ball.count({-i, -j, -k}));
  }
}

TEST(NeighbourhoodFilter, ViewsOfAnotherLengthAreRefused) {
  int storage[2] = {0, 0};
  // The view has 2 entries on outside storage while a disc of radius 1 needs 5, so filling it
  // would take a resize that a shallow vector refuses.
  Vector<int> view(2, storage), columns;
  expectError<UsageError>([&] { NeighbourhoodFilter::initCircularNeighborhood(1, view, columns); },
                          "This is a shallow vector, cannot be resized without data",
                          "void Vector<T>::setSize(const int,T*)");
}

}  // namespace
