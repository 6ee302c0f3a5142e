/*
 * Checks linear interpolation between two shapes: a source and a target are set on a
 * ShapeInterpolation, then apply(t, out) writes the shape at step t into a shape of the caller,
 * from the source at 0 to the target at 1. Both have to be set before apply, and a later set call
 * replaces the earlier shape, which lets one object serve several cases. Besides coordinates the
 * tests compare getServer() and getRefs(), to tell an output with a pool of its own from one that
 * shares.
 */
#include "geometry/shapeinterpolation.h"

#include <gtest/gtest.h>

#include <limits>
#include <typeinfo>

#include "core/programerror.h"
#include "core/sizeerror.h"
#include "core/usageerror.h"
#include "geometry/quadmesh.h"
#include "tests/common/testing.h"
#include "tests/geometry/curves_testing.h"

namespace {

template <class T>
class ShapeInterpolationSteps : public ::testing::Test {};
TYPED_TEST_SUITE(ShapeInterpolationSteps, RealTypes);

// The origin expected of errors raised by apply itself; an error from deeper down carries another
// signature.
const char* const where = "void ShapeInterpolation<T>::apply(const T, Shape<T>&)";

TYPED_TEST(ShapeInterpolationSteps, MovesEveryVertexAlongTheStraightPath) {
  using T = TypeParam;
  const Curve<T> small = curveOf<T>({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  const Curve<T> large = curveOf<T>({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  ShapeInterpolation<T> interpolation;
  interpolation.setSourceShape(small);
  interpolation.setTargetShape(large);
  Curve<T> out;
  interpolation.apply(T(0.5), out);
  // The corner (2, 2) goes to 2 + 0.5 * (4 - 2) = 3 on both axes. These values are exact in
  // binary, so no tolerance is needed.
  EXPECT_EQ(verticesOf(out), (Rows<T>{{0, 0}, {3, 0}, {3, 3}, {0, 3}}));
  EXPECT_NE(out.getServer(), small.getServer());
  EXPECT_NE(out.getServer(), large.getServer());
  EXPECT_EQ(out.getServer()->getRefs(), 1);
  // Each step starts from the source again, not from what out holds: 2 + 0.25 * 2 = 2.5, not a
  // quarter of the way on from 3.
  interpolation.apply(T(0.25), out);
  EXPECT_EQ(verticesOf(out), (Rows<T>{{0, 0}, {2.5, 0}, {2.5, 2.5}, {0, 2.5}}));
  interpolation.apply(T(0), out);
  EXPECT_EQ(verticesOf(out), verticesOf(small));
  // Even where the result equals the source, out must not end up sharing the source's pool.
  EXPECT_EQ(out.getServer()->getRefs(), 1);
  EXPECT_EQ(verticesOf(small), (Rows<T>{{0, 0}, {2, 0}, {2, 2}, {0, 2}}));
}

// At t = 1 the target itself, not source + (target - source), which loses 1 beside 1e20.
TYPED_TEST(ShapeInterpolationSteps, TheLastStepIsTheTargetExactly) {
  using T = TypeParam;
  const Curve<T> source = curveOf<T>({{T(1e20), 0}});
  const Curve<T> target = curveOf<T>({{1, 0}});
  ShapeInterpolation<T> interpolation;
  interpolation.setSourceShape(source);
  interpolation.setTargetShape(target);
  Curve<T> out;
  interpolation.apply(T(1), out);
  EXPECT_EQ(out[0][0], T(1));
  EXPECT_NE(out.getServer(), target.getServer());
  // Just below 1 the step is computed again. Doubles near 1e20 lie 16384 apart, so the remainder
  // cannot come out as 1.
  interpolation.apply(std::nextafter(T(1), T(0)), out);
  EXPECT_NE(out[0][0], T(1));
}

TYPED_TEST(ShapeInterpolationSteps, RefusalsLeaveTheOutputAsItWas) {
  using T = TypeParam;
  const Curve<T> source = curveOf<T>({{0, 0}, {1, 0}, {1, 1}});
  const Curve<T> target = curveOf<T>({{2, 0}, {3, 0}, {3, 1}});
  const Curve<T> shorter = curveOf<T>({{2, 0}, {3, 0}});
  // Filled beforehand, so that a write by one of the refused calls would show in the comparison
  // with (9, 9).
  Curve<T> out = curveOf<T>({{9, 9}});
  ShapeInterpolation<T> interpolation;
  // Captures by reference, so the same call is tried first with neither shape set and then with
  // the source alone.
  const auto missing = [&] { interpolation.apply(T(0.5), out); };
  expectError<ProgramError>(missing, "Missing source and/or target shape", where);
  interpolation.setSourceShape(source);
  expectError<ProgramError>(missing, "Missing source and/or target shape", where);
  interpolation.setTargetShape(target);
  // The range is closed and has no tolerance: the nearest values below 0 and above 1 are already
  // refused.
  for (T t : {std::nextafter(T(0), T(-1)), std::nextafter(T(1), T(2)), T(-3)})
    expectError<UsageError>([&] { interpolation.apply(t, out); },
                            "Interpolation step out of [0-1] range", where);
  interpolation.setTargetShape(shorter);
  expectError<SizeError>([&] { interpolation.apply(T(0.5), out); },
                         "The target shape has fewer vertices than the source shape", where);
  EXPECT_EQ(verticesOf(out), (Rows<T>{{9, 9}}));
  // Without a walk a shorter target is harmless: t = 0 is the source, t = 1 the target.
  interpolation.apply(T(1), out);
  EXPECT_EQ(verticesOf(out), verticesOf(shorter));
  interpolation.apply(T(0), out);
  EXPECT_EQ(verticesOf(out), verticesOf(source));
  // A NaN step passes the range test and gives the source.
  interpolation.setTargetShape(target);
  interpolation.apply(std::numeric_limits<T>::quiet_NaN(), out);
  EXPECT_EQ(verticesOf(out), verticesOf(source));
}

TEST(ShapeInterpolation, AnOutputSharingTheSourcePoolLeavesTheSourceAlone) {
  Curve<double> source = curveOf<double>({{0, 0}, {1, 0}});
  const Curve<double> target = curveOf<double>({{0, 2}, {1, 2}});
  // The copy starts on the source's pool, so writing the result in place would change the source
  // as well.
  Curve<double> out(source);
  ShapeInterpolation<double> interpolation;
  interpolation.setSourceShape(source);
  interpolation.setTargetShape(target);
  interpolation.apply(0.5, out);
  EXPECT_EQ(verticesOf(out), (Rows<double>{{0, 1}, {1, 1}}));
  EXPECT_EQ(verticesOf(source), (Rows<double>{{0, 0}, {1, 0}}));
  // The source as its own output.
  interpolation.apply(0.5, source);
  // Here the caller asks for the change: halfway between y = 0 and y = 2 is y = 1.
  EXPECT_EQ(verticesOf(source), (Rows<double>{{0, 1}, {1, 1}}));
}

// Any kind, through its own assignment and walk: a mesh's levels in order.
TEST(ShapeInterpolation, WorksOnEveryKindThroughItsAssignment) {
  const QuadMesh<float> source = meshOf<float>({{{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}});
  QuadMesh<float> target = meshOf<float>({{{0, 0}, {1, 0}}, {{0, 3}, {1, 3}}});
  // The shift applies to the whole target, so halfway adds 1 in x; the second level also goes from
  // y = 1 to y = 3, giving 2.
  target.translate(point<float>({2, 0}));
  ShapeInterpolation<float> interpolation;
  interpolation.setSourceShape(source);
  interpolation.setTargetShape(target);
  QuadMesh<float> out;
  interpolation.apply(0.5f, out);
  EXPECT_EQ(out.getHeight(), 2);
  EXPECT_EQ(verticesOf(out[0]), (Rows<float>{{1, 0}, {2, 0}}));
  EXPECT_EQ(verticesOf(out[1]), (Rows<float>{{1, 2}, {2, 2}}));
  Curve<float> curve;
  // The output must be of the source's kind; a mismatch surfaces as std::bad_cast, not as an error
  // class of the project.
  EXPECT_THROW(interpolation.apply(0.5f, curve), std::bad_cast);
  // Vertices of other dimensions: the difference fails.
  const Curve<float> flat = curveOf<float>({{0, 0}});
  // One vertex on each side, so the vertex count test passes and the error comes from the vector
  // subtraction.
  const Curve<float> solid = curveOf<float>({{0, 0, 1}}, false, 3);
  interpolation.setSourceShape(flat);
  interpolation.setTargetShape(solid);
  expectError<SizeError>([&] { interpolation.apply(0.5f, curve); },
                         "The two vectors have different sizes",
                         "Vector<T> Vector<T>::operator-(const Vector&) const");
}

}  // namespace
