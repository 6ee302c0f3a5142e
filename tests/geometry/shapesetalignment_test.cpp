/*
 * Exercises the geometry of a whole ShapeSet: gathering its entries into one vertex stack,
 * principal-axis alignment, least-squares and closest-point registration, and centroids. A
 * gathered stack shares vertices with the shapes it came from, so a write shows on both sides.
 * computePAT and the registrations report a translation and a matrix through their arguments,
 * while applyPAT moves the shapes. Most sets here list local objects, so clear() is called just on
 * those that hold clones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/sizeerror.h"
#include "core/typeerror.h"
#include "core/usageerror.h"
#include "geometry/curvestack.h"
#include "tests/common/testing.h"
#include "tests/geometry/geometry_testing.h"

namespace {

template <class T>
VertexStack<T> stackOf(std::initializer_list<Vertices<T>> levels) {
  VertexStack<T> stack;
  for (const Vertices<T>& level : levels) stack.append(level);
  // Gives the stack storage apart from the level arguments, so a test that moves the stack cannot
  // move a vertex set it was built from.
  stack.detach();
  return stack;
}

TEST(ShapeSetGathering, TakesEntriesLevelsThenExtensions) {
  Vertices<double> curve = vertexSet<double>({{0, 0}, {1, 0}});
  VertexStack<double> stack =
      stackOf<double>({vertexSet<double>({{5, 5}}), vertexSet<double>({{6, 6}, {7, 7}})});
  Vertices<double> cap = vertexSet<double>({{9, 9}});
  // The cap is attached to the stack as an extension and is not one of its levels; gathering
  // places it after them.
  stack.getExtensions()->addShape(&cap, false);
  ShapeSet<double> set;
  set.addShape(&curve, false);
  set.addShape(nullptr, false);
  set.addShape(&stack, true);
  VertexStack<double> gathered = set.asVertexStack();
  // The curve gives one level, the stack two and its extension one; the null entry adds none.
  ASSERT_EQ(gathered.getHeight(), 4);
  EXPECT_EQ(gathered[0].getNumVertices(), 2);
  EXPECT_EQ(gathered[1].getNumVertices(), 1);
  EXPECT_EQ(gathered[2].getNumVertices(), 2);
  EXPECT_EQ(gathered[3][0][0], 9);
  // Level 2 of the gathering is level 1 of the stack, since the curve takes level 0.
  gathered[2][1][0] = 70;
  EXPECT_EQ(stack[1][1][0], 70);
  gathered[0][0][1] = -1;
  EXPECT_EQ(curve[0][1], -1);
}

TEST(ShapeSetGathering, ACurveThenTheLevelsOfACurveStack) {
  Curve<double> curve(vertexSet<double>({{0, 0}, {1, 0}, {1, 1}}), false);
  CurveStack<double> stack(2, 2, 3, 0, 0, true);
  ShapeSet<double> set;
  set.addShape(&curve, false);
  set.addShape(&stack, false);
  const VertexStack<double> gathered = set.asVertexStack();
  ASSERT_EQ(gathered.getHeight(), 3);
  // Equal addresses, not just equal values, show that gathering copied no vertex.
  EXPECT_EQ(&gathered[0][2], &curve[2]);
  EXPECT_EQ(&gathered[2][0], &stack[1][0]);
}

TEST(ShapeSetGathering, AlignmentNeedsVertexStacksWhereGatheringDoesNot) {
  Curve<double> curve(vertexSet<double>({{0, 0}, {1, 0}}), true);
  ShapeSet<double> set;
  set.addShape(&curve, false);
  EXPECT_EQ(set.asVertexStack().getHeight(), 1);
  Vector<double> t;
  SquareMatrix<double> R;
  expectError<UsageError>([&] { set.computePAT(t, R); }, "A shape of the set is not a vertex stack",
                          "void ShapeSet<T>::computePAT(Vector<T>&,SquareMatrix<T>&) const");
  expectError<UsageError>([&] { set.applyPAT(); }, "A shape of the set is not a vertex stack",
                          "void ShapeSet<T>::applyPAT()");
  expectError<UsageError>(
      [&] { set.computeLSRegistration(set, t, R); }, "A shape of the set is not a vertex stack",
      "void ShapeSet<T>::computeLSRegistration(const ShapeSet&,Vector<T>&,SquareMatrix<T>&) const");
  // Gathering accepts more kinds than alignment does, but it has a limit too, with a message of
  // its own.
  struct Odd : CodedShape<double> {
    Odd() : CodedShape<double>(9) {}
  } odd;
  ShapeSet<double> oddSet;
  oddSet.addShape(&odd, false);
  expectError<UsageError>([&] { oddSet.asVertexStack(); }, "A shape of the set is not a vertex set",
                          "VertexStack<T> ShapeSet<T>::asVertexStack() const");
}

TEST(ShapeSetPAT, CentresTheSetAndLaysItsSpreadAlongTheFirstAxis) {
  VertexStack<double> left = stackOf<double>({vertexSet<double>({{0, 0}, {0, 2}})});
  VertexStack<double> right = stackOf<double>({vertexSet<double>({{4, 0}, {4, 2}})});
  ShapeSet<double> set;
  set.addShape(&left, false);
  set.addShape(&right, false);
  set.applyPAT();
  // The four vertices are the corners of a 4 by 2 rectangle. Once centred they lie 2 from the
  // origin along the long side and 1 along the short one. Absolute values are compared because an
  // axis may point either way.
  for (const VertexStack<double>* stack : {&left, &right})
    for (int j = 0; j < 2; ++j) {
      EXPECT_NEAR(std::fabs((*stack)[0][j][0]), 2, 1e-12);
      EXPECT_NEAR(std::fabs((*stack)[0][j][1]), 1, 1e-12);
    }
  // Opposite corners cancel whichever way the axes point, which also shows that both stacks got
  // the same motion.
  EXPECT_NEAR(left[0][0][0] + right[0][0][0], 0, 1e-12);
  EXPECT_NEAR(left[0][0][1] + left[0][1][1], 0, 1e-12);
}

TEST(ShapeSetPAT, AVertexNamedByTwoEntriesMovesOnce) {
  VertexStack<double> first = stackOf<double>({vertexSet<double>({{0, 0}, {1, 3}, {5, 1}})});
  // The copy shares the vertices of first, so a move made entry by entry would reach each of them
  // twice.
  VertexStack<double> alias(first);
  ShapeSet<double> set;
  set.addShape(&first, false);
  set.addShape(&alias, false);
  Vector<double> t;
  SquareMatrix<double> R;
  set.computePAT(t, R);
  // Taken before applyPAT, so that the expected positions come from the unmoved coordinates.
  const std::vector<double> before = coordinatesOf(first);
  set.applyPAT();
  for (int j = 0; j < 3; ++j) {
    const Vector<double> v = point<double>({before[2 * j], before[2 * j + 1]});
    // The translation comes first and the rotation after it: t brings the centre to the origin and
    // R turns about it.
    const Vector<double> expected = R * (v + t);
    EXPECT_NEAR(first[0][j][0], expected[0], 1e-12);
    EXPECT_NEAR(first[0][j][1], expected[1], 1e-12);
  }
}

// A set of two stacks, and a copy of it turned by 30 degrees and shifted.
struct MovedSets {
  VertexStack<double> a = stackOf<double>(
      {vertexSet<double>({{0, 0}, {3, 0}, {3, 1}}), vertexSet<double>({{-1, 2}, {0, 5}})});
  VertexStack<double> b = stackOf<double>({vertexSet<double>({{7, 1}, {8, -2}})});
  ShapeSet<double> set;
  std::unique_ptr<ShapeSet<double>> moved;
  double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  MovedSets() {
    set.addShape(&a, false);
    set.addShape(nullptr, false);
    set.addShape(&b, false);
    moved.reset(set.clone());
    SquareMatrix<double> R(2);
    R[0][0] = c, R[0][1] = -s, R[1][0] = s, R[1][1] = c;
    for (int i = 0; i < moved->getSize(); ++i)
      if (Shape<double>* shape = (*moved)[i]) {
        // A clone starts on the pool of its original; without detaching it first, the turn would
        // move a and b too.
        shape->detach();
        shape->multiply(R);
        shape->translate(point<double>({2, -3}));
      }
  }
  // Deletes the clones, which nothing else owns. The other set lists the members a and b and must
  // not be cleared.
  ~MovedSets() { moved->clear(); }
};

TEST(ShapeSetRegistration, RecoversTheMotionOfAClone) {
  MovedSets sets;
  Vector<double> t;
  SquareMatrix<double> R;
  // The result maps a vertex v to R * v + t, turned first and shifted after, the reverse of the
  // order used for PAT. The null entry, paired with a null, does not disturb it.
  sets.set.computeLSRegistration(*sets.moved, t, R);
  EXPECT_NEAR(R[0][0], sets.c, 1e-12);
  EXPECT_NEAR(R[0][1], -sets.s, 1e-12);
  EXPECT_NEAR(R[1][0], sets.s, 1e-12);
  EXPECT_NEAR(t[0], 2, 1e-12);
  EXPECT_NEAR(t[1], -3, 1e-12);
}

TEST(ShapeSetRegistration, ClosestPointsPairEveryVertexWithItsCopy) {
  MovedSets sets;
  // Closest-point registration refuses a null partner, so the null entry goes before the set is
  // cloned.
  sets.set.removeShape(nullptr);
  std::unique_ptr<ShapeSet<double>> copy(sets.set.clone());
  Vector<double> t;
  SquareMatrix<double> R;
  // The copy has not moved yet, so each vertex has its own copy at distance 0 and the result is
  // the identity with no shift.
  sets.set.computeICPLSRegistration(*copy, t, R);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(t[i], 0, 1e-12);
    for (int j = 0; j < 2; ++j) EXPECT_NEAR(R[i][j], i == j, 1e-12);
  }
  // Small motions keep the closest-point pairs, so one pass recovers them.
  SquareMatrix<double> turn(2);
  // The farthest vertex, (8, -2), turns by about 0.08 and the shift adds about 0.02, while the
  // vertices lie at least 1 apart, so no vertex comes closer to a wrong partner.
  const double c = std::cos(0.01), s = std::sin(0.01);
  turn[0][0] = c, turn[0][1] = -s, turn[1][0] = s, turn[1][1] = c;
  for (int i = 0; i < copy->getSize(); ++i) {
    (*copy)[i]->detach();
    (*copy)[i]->multiply(turn);
    (*copy)[i]->translate(point<double>({0.02, 0.01}));
  }
  sets.set.computeICPLSRegistration(*copy, t, R);
  EXPECT_NEAR(R[1][0], s, 1e-12);
  EXPECT_NEAR(t[0], 0.02, 1e-12);
  EXPECT_NEAR(t[1], 0.01, 1e-12);
  copy->clear();
}

TEST(ShapeSetRegistration, ClosestPointsRefuseShortSetsAndEmptyPartners) {
  const char* where =
      "void ShapeSet<T>::computeICPLSRegistration(const ShapeSet&,Vector<T>&,SquareMatrix<T>&) "
      "const";
  VertexStack<double> a = stackOf<double>({vertexSet<double>({{0, 0}})});
  VertexStack<double> empty;
  ShapeSet<double> two, one, hollow, holes;
  two.addShape(&a, false);
  // The same stack is listed twice just to make the count two, so the second entry has no partner
  // in a set of one.
  two.addShape(&a, false);
  one.addShape(&a, false);
  hollow.addShape(&empty, false);
  holes.addShape(nullptr, false);
  Vector<double> t;
  SquareMatrix<double> R;
  expectError<SizeError>([&] { two.computeICPLSRegistration(one, t, R); },
                         "The other set holds fewer shapes than this set", where);
  // The counts agree here, but a partner without vertices offers no closest point.
  expectError<SizeError>([&] { one.computeICPLSRegistration(hollow, t, R); },
                         "A partner shape holds no vertex", where);
  expectError<UsageError>([&] { one.computeICPLSRegistration(holes, t, R); },
                          "A shape of the set is not a vertex stack", where);
}

TEST(ShapeSetCentroids, OneVertexPerEntry) {
  Vertices<float> a = vertexSet<float>({{0, 0}, {2, 0}});
  VertexStack<float> b = stackOf<float>({vertexSet<float>({{1, 1}}), vertexSet<float>({{3, 5}})});
  Vertices<float> c = vertexSet<float>({{-4, 4}});
  ShapeSet<float> set;
  for (Shape<float>* shape : std::vector<Shape<float>*>{&a, &b, &c}) set.addShape(shape, false);
  const Vertices<float> centres = set.centroids();
  // The centre of b is taken over both its levels: (1 + 3) / 2 = 2 and (1 + 5) / 2 = 3.
  EXPECT_EQ(coordinatesOf(centres), (std::vector<float>{1, 0, 2, 3, -4, 4}));
  EXPECT_EQ(ShapeSet<float>().centroids().getNumVertices(), 0);
  set.addShape(nullptr, false);
  expectError<UsageError>([&] { set.centroids(); }, "An entry of the set is null",
                          "Vertices<T> ShapeSet<T>::centroids() const");
}

TEST(ShapeSetAlignmentErrors, EmptySetsAndIntegers) {
  ShapeSet<double> none;
  Vector<double> t;
  SquareMatrix<double> R;
  expectError<SizeError>([&] { none.computePAT(t, R); }, "This shape contains no vertex",
                         "Vector<T> Shape<T>::cog() const");
  VertexStack<int> a = stackOf<int>({vertexSet<int>({{0, 0}, {0, 2}})});
  ShapeSet<int> ints;
  ints.addShape(&a, false);
  Vector<int> u;
  SquareMatrix<int> S;
  const char* jacobi = "SquareMatrix<int> SquareMatrix<int>::eigenJacobi(...) const";
  expectError<TypeError>([&] { ints.applyPAT(); }, "Method not available for type 'int'", jacobi);
  // The integer refusal comes from the eigenvector step, before applyPAT has moved a vertex.
  EXPECT_EQ(coordinatesOf(a), (std::vector<int>{0, 0, 0, 2}));
  expectError<TypeError>([&] { ints.computeLSRegistration(ints, u, S); },
                         "Method not available for type 'int'",
                         "Matrix<int> Matrix<int>::svd(...) const");
  // Centroids need sums and a division only, so they work for integers: (0 + 2) / 2 = 1.
  EXPECT_EQ(coordinatesOf(ints.centroids()), (std::vector<int>{0, 1}));
}

}  // namespace
