/*
 * Tests how a QuadMesh keeps all its levels at one width while it is built, copied, extended,
 * added to and coloured. Meshes are handles on coordinate pools: copies and inserted curves share
 * a pool with their source until detach gives them a private one, and several tests compare
 * getServer or slot numbers to see which case holds. Vertex colours are a second mesh that has to
 * match the height and width and follows the first through copies, assignments and detach. Failing
 * calls are also checked for leaving the mesh as it was.
 */
#include "geometry/quadmesh.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "core/sizeerror.h"
#include "core/typeerror.h"
#include "core/usageerror.h"
#include "tests/common/testing.h"
#include "tests/geometry/curves_testing.h"

namespace {

// A closed stack of curves of the given sizes.
CurveStack<float> stackOfSizes(std::initializer_list<int> sizes) {
  // A plain CurveStack accepts curves of different sizes, which is what makes it possible to hand
  // a ragged stack to the QuadMesh constructor.
  CurveStack<float> stack;
  for (int size : sizes) stack.append(Curve<float>(2, size, 0, 0, false));
  return stack;
}

// The plain Exception that the call throws.
template <class Call>
Exception plainError(Call&& call) {
  // The error is returned by value so that the caller can look at its text and trail after the
  // handler ends. A call that throws nothing records a failure and yields a default Exception, so
  // the caller's own checks still run.
  try {
    call();
  } catch (const Exception& error) {
    EXPECT_EQ(typeid(error), typeid(Exception));
    return error;
  }
  ADD_FAILURE() << "no error thrown";
  return Exception();
}

TEST(QuadMeshConstruction, WidthIsTheSizeOfTheFirstLevel) {
  QuadMesh<int> empty;
  EXPECT_EQ(empty.getWidth(), 0);
  EXPECT_EQ(empty.getShapeType(), ClosedQuadMeshShape);
  EXPECT_EQ(empty.getShapeTypeName(), "ClosedQuadMesh");
  EXPECT_FALSE(empty.hasAnyCap() || empty.hasVertexColors());
  const QuadMesh<float> mesh(3, 3, 7, 0, 0, true);
  EXPECT_EQ(mesh.getWidth(), 7);
  EXPECT_EQ(mesh.getShapeType(), OpenQuadMeshShape);
  // The levels lie one after another in a single pool, so level 2 of width 7 starts at slot 2 * 7
  // = 14.
  EXPECT_EQ(slotsOf(mesh[2]).front(), 14);
  EXPECT_EQ(mesh.getBeginCap(), nullptr);
  EXPECT_EQ(mesh.getVertexColors(), nullptr);
}

TEST(QuadMeshConstruction, AStackOfLevelsOfOneSizeOnly) {
  // The first two sizes agree and the third does not, so comparing just the first pair of levels
  // would miss the error.
  expectError<SizeError>([] { QuadMesh<float> mesh(stackOfSizes({5, 5, 4})); },
                         "Curve size is not constant along the curve stack",
                         "QuadMesh<T>::QuadMesh(const Curvestack<T>&)");
  const CurveStack<float> single = stackOfSizes({9});
  const QuadMesh<float> mesh(single);
  EXPECT_EQ(mesh.getWidth(), 9);
  // Construction from a stack shares the stack's pool and does not copy the coordinates.
  EXPECT_EQ(mesh[0].getServer(), single[0].getServer());
  EXPECT_EQ(QuadMesh<float>(stackOfSizes({})).getHeight(), 0);
}

TEST(QuadMeshConstruction, CopiesShareCoordinatesUntilDetached) {
  QuadMesh<double> mesh(2, 2, 3, 0, 0, false);
  QuadMesh<double> copy(mesh);
  // The translation through the copy shows in the original, whose second coordinate goes from 0 to
  // 2. Once detached, a second translation takes the copy to 4 and leaves the original at 2.
  copy.translate(point<double>({1, 2}));
  EXPECT_EQ(mesh[1][2][1], 2.0);
  copy.detach();
  copy.translate(point<double>({1, 2}));
  EXPECT_EQ(mesh[1][2][1], 2.0);
  EXPECT_EQ(copy[1][2][1], 4.0);
  // The clone comes back as an owning raw pointer to the base class, so unique_ptr releases it,
  // and the cast confirms that the object is a whole QuadMesh.
  std::unique_ptr<Shape<double>> clone(mesh.clone());
  EXPECT_NE(dynamic_cast<QuadMesh<double>*>(clone.get()), nullptr);
}

TEST(QuadMeshLevels, NewLevelsKeepTheWidth) {
  QuadMesh<float> mesh;
  // An empty mesh has no width to defend and takes that of its first level. From then on append,
  // prepend and insert each refuse another size, and the height of 1 below shows that no refused
  // curve was left behind.
  mesh.append(Curve<float>(2, 6, 0, 0, false));
  EXPECT_EQ(mesh.getWidth(), 6);
  const Curve<float> narrow(2, 5, 0, 0, false);
  expectError<SizeError>([&] { mesh.append(narrow); }, "Incompatible curve size",
                         "void QuadMesh<T>::append(const Curve<T>&)");
  expectError<SizeError>([&] { mesh.prepend(narrow); }, "Incompatible curve size",
                         "void QuadMesh<T>::prepend(const Curve<T>&)");
  expectError<SizeError>([&] { mesh.insert(1, narrow); }, "Incompatible curve size",
                         "void QuadMesh<T>::insert(const unsigned int,const Curve<T>&)");
  EXPECT_EQ(mesh.getHeight(), 1);
  const Curve<float> wide(2, 6, 0, 0, false);
  // Position 1 in a mesh of height 1 is just past the last level, so this insertion is valid and
  // acts as an append.
  mesh.insert(1, wide);
  mesh.prepend(wide);
  EXPECT_EQ(mesh.getHeight(), 3);
  EXPECT_EQ(mesh[0].getServer(), wide.getServer());
  // The width fits here, but the curve is open and the mesh closed, so the kind of curve is
  // checked too.
  EXPECT_THROW(mesh.append(Curve<float>(2, 6, 0, 0, true)), TypeError);
  EXPECT_EQ(mesh.getHeight(), 3);
}

TEST(QuadMeshArithmetic, LevelsAddVertexByVertex) {
  QuadMesh<int> mesh = meshOf<int>({{{1, 2}, {3, 4}}, {{5, 6}, {7, 8}}});
  const QuadMesh<int> other = meshOf<int>({{{10, 10}, {20, 20}}, {{30, 30}, {40, 40}}});
  mesh += other;
  EXPECT_EQ(verticesOf(mesh[1]), (Rows<int>{{35, 36}, {47, 48}}));
  // Subtracting twice after one addition leaves the original minus the other mesh: 1 - 10 = -9 and
  // 3 - 20 = -17 in the first column of level 0.
  mesh -= other;
  mesh -= other;
  EXPECT_EQ(verticesOf(mesh[0]), (Rows<int>{{-9, -8}, {-17, -16}}));
}

TEST(QuadMeshArithmetic, OtherHeightsAreASizeErrorOtherWidthsAPlainException) {
  QuadMesh<float> mesh(2, 2, 3, 0, 0, false);
  expectError<SizeError>([&] { mesh += QuadMesh<float>(2, 3, 3, 0, 0, false); },
                         "Incompatible mesh heights", "void QuadMesh<T>::operator+=(const QuadMesh&)");
  expectError<SizeError>([&] { mesh -= QuadMesh<float>(2, 1, 3, 0, 0, false); },
                         "Incompatible mesh heights", "void QuadMesh<T>::operator-=(const QuadMesh&)");
  // The heights agree, so the mesh's own check passes and the width mismatch is noticed further
  // down, in the addition of the shapes. It therefore has a different text and type, and the
  // operator appears in its trail.
  const Exception error = plainError([&] { mesh += QuadMesh<float>(2, 2, 4, 0, 0, false); });
  EXPECT_EQ(error.getWhat(), "Shapes are not compatible for addition");
  EXPECT_NE(error.callStack().find("[1] void QuadMesh<T>::operator+=(const QuadMesh&)"),
            std::string::npos);
  const Exception difference = plainError([&] { mesh -= QuadMesh<float>(2, 2, 4, 0, 0, true); });
  EXPECT_NE(difference.callStack().find("void QuadMesh<T>::operator-=(const QuadMesh&)"),
            std::string::npos);
  Shape<float>& asShape = mesh;
  // The dimensions match, but the argument is a CurveStack and not a QuadMesh. Called through the
  // base class, the operator casts its argument and the failed cast throws.
  EXPECT_THROW(asShape += CurveStack<float>(2, 2, 3, 0, 0, false), std::bad_cast);
}

TEST(QuadMeshColors, ColorsOfTheMeshDimensionsAreTaken) {
  QuadMesh<float> mesh(2, 2, 3, 0, 0, false);
  auto* colors = new QuadMesh<int>(3, 2, 3, 0, 0, false);
  mesh.setVertexColors(colors);
  EXPECT_EQ(mesh.getVertexColors(), colors);
  // Setting the array that is already in place must not release it, or the mesh would be left with
  // a dangling pointer.
  mesh.setVertexColors(colors);
  EXPECT_EQ(mesh.getVertexColors(), colors);
  // Three levels of 2 hold as many vertices as two levels of 3, so height and width have to be
  // compared separately. The array is a local object, so the mesh must not take ownership of it
  // when it refuses it.
  QuadMesh<int> transposed(3, 3, 2, 0, 0, false);
  expectError<SizeError>([&] { mesh.setVertexColors(&transposed); },
                         "Incompatible color array dimensions",
                         "void QuadMesh<T>::setVertexColors(...)");
  EXPECT_EQ(mesh.getVertexColors(), colors);
  mesh.setVertexColors(nullptr);
  EXPECT_FALSE(mesh.hasVertexColors());
  QuadMesh<float> square(2, 2, 2, 0, 0, false);
  square.setVertexColors(new QuadMesh<int>(3, 2, 2, 0, 0, false));
  EXPECT_TRUE(square.hasVertexColors());
}

TEST(QuadMeshColors, CopiesAndAssignmentsCarryTheOtherColors) {
  QuadMesh<double> mesh(2, 2, 3, 0, 0, false);
  mesh.setVertexColors(new QuadMesh<int>(3, 2, 3, 0, 0, false));
  const QuadMesh<double> copy(mesh);
  ASSERT_TRUE(copy.hasVertexColors());
  // The copy gets a colour mesh object of its own, so neither mesh depends on the other's
  // lifetime, while both colour meshes share one pool as the coordinates do.
  EXPECT_NE(copy.getVertexColors(), mesh.getVertexColors());
  EXPECT_EQ(copy.getVertexColors()->getServer(), mesh.getVertexColors()->getServer());
  QuadMesh<double> larger(2, 4, 8, 0, 0, false);
  larger.setVertexColors(new QuadMesh<int>(3, 4, 8, 0, 0, false));
  // Assignment replaces the old 4 by 8 colours with those of the source, and a source without
  // colours removes them.
  larger = mesh;
  ASSERT_TRUE(larger.hasVertexColors());
  EXPECT_EQ(larger.getVertexColors()->getHeight(), 2);
  EXPECT_EQ(larger.getVertexColors()->getWidth(), 3);
  larger = QuadMesh<double>(2, 4, 8, 0, 0, false);
  EXPECT_FALSE(larger.hasVertexColors());
  // Self-assignment must not clear the levels before reading them.
  larger = larger;
  EXPECT_EQ(larger.getHeight(), 4);
}

TEST(QuadMeshDetach, LevelsAndColorsTakePrivatePools) {
  QuadMesh<float> mesh(2, 2, 2, 0, 0, false);
  mesh.setVertexColors(new QuadMesh<int>(3, 2, 2, 0, 0, false));
  QuadMesh<float> copy(mesh);
  copy.detach();
  EXPECT_NE(copy[0].getServer(), mesh[0].getServer());
  // Both levels move to the same new pool, not to one pool each.
  EXPECT_EQ(copy[0].getServer(), copy[1].getServer());
  EXPECT_NE(copy.getVertexColors()->getServer(), mesh.getVertexColors()->getServer());
}

}  // namespace
