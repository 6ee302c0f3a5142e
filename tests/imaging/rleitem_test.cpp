// RLEItem: a run's ends, positions, nearest pixels, translation and vertices.
#include "core/programerror.h"
#include "core/sizeerror.h"
#include "imaging/rleitem.h"
#include "tests/common/testing.h"

namespace {

Vector<int> point(int row, int column) {
  return Vector<int>(std::vector<int>{row, column});
}

// Takes a length, not an end: runOf(3, 4, 5) covers columns 4 to 8 of row 3.
RLEItem runOf(int row, int begin, int length) {
  RLEItem run;
  run.setOrigin(row, begin);
  run.setLength(length);
  return run;
}

TEST(RLEItem, NewRunIsEmptyAtTheOrigin) {
  const RLEItem run;
  EXPECT_EQ(run.getOrigin(), point(0, 0));
  EXPECT_EQ(run.getLength(), 0);
  EXPECT_EQ(run.begin(), 0);
  // The end is inclusive, begin + length - 1, so an empty run ends one column before it begins.
  EXPECT_EQ(run.end(), -1);
}

TEST(RLEItem, EndsMoveEachOtherThroughTheLength) {
  RLEItem run = runOf(3, 4, 5);
  EXPECT_EQ(run.end(), 8);
  // Moving the begin keeps the end at 8, so the length becomes 8 - 2 + 1 = 7. Moving the end below
  // keeps the begin, and columns 2 to 3 give a length of 2.
  run.setBegin(2);
  EXPECT_EQ(run.begin(), 2);
  EXPECT_EQ(run.getLength(), 7);
  run.setEnd(3);
  EXPECT_EQ(run.end(), 3);
  EXPECT_EQ(run.getLength(), 2);
  run.setOrigin(point(7, 1));
  EXPECT_EQ(run.getOrigin(), point(7, 1));
}

TEST(RLEItem, EndsLeavingNoPixelAreRefusedAndTheRunKept) {
  RLEItem run = runOf(0, 4, 3);
  // The run covers columns 4 to 6. A begin of 7 or an end of 3 would leave a length of 0, which is
  // refused just as a negative one is.
  expectError<ProgramError>([&] { run.setBegin(7); }, "Negative length", "void RLEItem::setBegin(const int)");
  expectError<ProgramError>([&] { run.setEnd(3); }, "Negative length", "void RLEItem::setEnd(const int)");
  EXPECT_EQ(run.begin(), 4);
  EXPECT_EQ(run.getLength(), 3);
  // The last column is the furthest begin allowed and leaves one pixel.
  run.setBegin(6);
  EXPECT_EQ(run.getLength(), 1);
}

TEST(RLEItem, PositionsGiveThePixelsAndAreChecked) {
  const RLEItem run = runOf(2, 5, 3);
  EXPECT_EQ(run[0], point(2, 5));
  EXPECT_EQ(run.vertex(2), point(2, 7));
  for (int position : {3, -1})
    expectError<SizeError>([&] { run.vertex(position); }, "This rleitem is shorter than the position.",
                           "Vector<int> RLEItem::vertex(const int) const");
  // The index operator goes through vertex, so its error carries that method's signature.
  expectError<SizeError>([&] { run[3]; }, "This rleitem is shorter than the position.",
                         "Vector<int> RLEItem::vertex(const int) const");
}

TEST(RLEItem, NearestPositionFollowsTheColumn) {
  const RLEItem run = runOf(2, 5, 4);
  struct Case { int row, column, nearest, nearWithin2; };
  // The column is clamped to the run's 5 to 8, and the row matters only for the radius. At (2, 10)
  // the nearest pixel is exactly 2 away and counts as near; at (1, 10) the squared distance is 1 +
  // 4 = 5, above 4, so the answer is -1.
  const Case cases[] = {{2, 0, 0, -1}, {2, 5, 0, 0}, {9, 6, 1, -1}, {3, 7, 2, 2}, {2, 8, 3, 3}, {0, 10, 3, -1},
                        {1, 10, 3, -1}, {2, 10, 3, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(run.findNearestVertex(point(c.row, c.column)), c.nearest) << c.row << ", " << c.column;
    EXPECT_EQ(run.findNearVertex(point(c.row, c.column), 2), c.nearWithin2) << c.row << ", " << c.column;
  }
  // An empty run has no pixel to offer, so even its own origin with a wide radius gives -1.
  EXPECT_EQ(RLEItem().findNearVertex(point(0, 0), 5), -1);
}

TEST(RLEItem, PositionVectorsMustHoldTwoElements) {
  RLEItem run = runOf(0, 0, 2);
  const Vector<int> one(std::vector<int>{1});
  expectError<SizeError>([&] { run.setOrigin(one); }, "A pixel position holds two elements",
                         "void RLEItem::setOrigin(const Vector<int>&)");
  expectError<SizeError>([&] { run.findNearestVertex(one); }, "A pixel position holds two elements",
                         "int RLEItem::findNearestVertex(const Vector<int>&) const");
  // Translation adds the vector to the origin, so a wrong size is reported by the vector addition,
  // before the run changes.
  expectError<SizeError>([&] { run.translate(Vector<int>(std::vector<int>{1, 2, 3})); },
                         "The two vectors have different sizes", "Vector Vector<T>::operator+(const Vector&) const");
  EXPECT_EQ(run.getOrigin(), point(0, 0));
}

TEST(RLEItem, TranslationAndVertices) {
  RLEItem run = runOf(3, 0, 3);
  // Only the origin moves, and columns may become negative.
  run.translate(point(1, -2));
  EXPECT_EQ(run.getOrigin(), point(4, -2));
  EXPECT_EQ(run.getLength(), 3);
  const Vertices<int> pixels = run.vertices();
  ASSERT_EQ(pixels.getNumVertices(), 3);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(pixels[k], point(4, -2 + k));
  EXPECT_EQ(RLEItem().vertices().getNumVertices(), 0);
}

}  // namespace
