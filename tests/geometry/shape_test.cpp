/*
 * Checks what vertex sets get from the shape base: pool sharing on copy, arithmetic, centring,
 * transforms, flattening to a vector, printing and edge iteration. A typical test builds a small
 * set with vertexSet, changes it in place and compares the list from coordinatesOf, which runs
 * vertex by vertex. Expectations within a test build on one another, since the same set is carried
 * from step to step. Refusals are matched on exception type, message and the signature reported as
 * the source, so rewording a message or changing which method detects the problem breaks these
 * tests.
 */
#include "geometry/shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "core/matherror.h"
#include "core/sizeerror.h"
#include "core/usageerror.h"
#include "geometry/vertices.h"
#include "tests/common/testing.h"
#include "tests/geometry/geometry_testing.h"

namespace {

TEST(ShapeTypes, NamesEveryCodeAndRejectsOthers) {
  const char* names[] = {"ClosedCurve",    "OpenCurve",      "ClosedCurveStack",
                         "OpenCurveStack", "ClosedQuadMesh", "OpenQuadMesh",
                         "Vertices",       "VertexStack",    "TriMesh"};
  for (int code = 0; code < 9; ++code)
    EXPECT_EQ(CodedShape<double>(code).getShapeTypeName(), names[code]);
  EXPECT_EQ(CodedShape<double>(9).getShapeTypeName(), "UnkwownShape");
  // Codes just outside 0 to 8, on either side, must give the fallback name instead of indexing
  // past a name table.
  EXPECT_EQ(CodedShape<double>(-1).getShapeTypeName(), "UnkwownShape");
}

TEST(ShapeCopies, ShareThePoolButNotNameOrExtensionsUntilDetached) {
  Vertices<double> first = vertexSet<double>({{1, 2}, {3, 4}});
  Vertices<double> extra = vertexSet<double>({{0, 0}});
  first.setName("leaf");
  // The list is dereferenced on a set that has had no extension yet, so getExtensions has to
  // supply one on demand.
  first.getExtensions()->addShape(&extra, true);
  EXPECT_TRUE(first.hasExtensions());
  Vertices<double> copy(first);
  EXPECT_EQ(copy.getName(), "");
  EXPECT_FALSE(copy.hasExtensions());
  EXPECT_NE(copy.getExtensions(), first.getExtensions());
  // The copy still works on the pool of the first set, so moving it by 10 moves both: 1, 2, 3, 4
  // becomes 11, 12, 13, 14 when read through first.
  copy.translate(point<double>({10, 10}));
  EXPECT_EQ(coordinatesOf(first), (std::vector<double>{11, 12, 13, 14}));
  // Detaching gives the copy a pool of its own. The next translation then shows up in the copy
  // alone, and the reference count of the first pool falls back to 1.
  copy.detach();
  copy.translate(point<double>({1, 1}));
  EXPECT_EQ(coordinatesOf(first), (std::vector<double>{11, 12, 13, 14}));
  EXPECT_EQ(coordinatesOf(copy), (std::vector<double>{12, 13, 14, 15}));
  EXPECT_EQ(first.getServer()->getRefs(), 1);
}

TEST(ShapeArithmetic, AddsAndSubtractsVertexByVertex) {
  Vertices<int> a = vertexSet<int>({{1, 2}, {3, 4}});
  const Vertices<int> b = vertexSet<int>({{10, 20}, {30, 40}});
  a += b;
  EXPECT_EQ(coordinatesOf(a), (std::vector<int>{11, 22, 33, 44}));
  a -= b;
  EXPECT_EQ(coordinatesOf(a), (std::vector<int>{1, 2, 3, 4}));
  // The operand is the target itself, so each coordinate must be read before it is overwritten: 3
  // becomes 6 by addition, then 0 by subtraction.
  a += a;
  EXPECT_EQ(coordinatesOf(a), (std::vector<int>{2, 4, 6, 8}));
  a -= a;
  EXPECT_EQ(coordinatesOf(a), (std::vector<int>{0, 0, 0, 0}));
}

TEST(ShapeArithmetic, RefusesShapesOfAnotherKindSpaceOrSize) {
  Vertices<double> a = vertexSet<double>({{1, 2}, {3, 4}});
  const Vertices<double> shorter = vertexSet<double>({{1, 2}});
  const Vertices<double> deeper = vertexSet<double>({{1, 2, 3}, {4, 5, 6}}, 3);
  const CodedShape<double> curve(0);
  // Each operand differs in one respect from two vertices in the plane: one vertex instead of two,
  // three coordinates instead of two, or another type code.
  for (const Shape<double>* other :
       std::initializer_list<const Shape<double>*>{&shorter, &deeper, &curve}) {
    expectError<UsageError>([&] { a += *other; }, "Shapes are not compatible for addition",
                            "void Shape<T>::operator+=(const Shape&)");
    expectError<UsageError>([&] { a -= *other; }, "Shapes are not compatible for subtraction",
                            "void Shape<T>::operator-=(const Shape&)");
  }
  // The check has to come before the first write, because a refused operation must leave no vertex
  // half changed.
  EXPECT_EQ(coordinatesOf(a), (std::vector<double>{1, 2, 3, 4}));
}

TEST(ShapeCentre, MeanOfTheVerticesTruncatedForInt) {
  const Vertices<int> ints = vertexSet<int>({{0, 0}, {1, 3}});
  // The exact mean is (0.5, 1.5); integer division drops the fractions and leaves (0, 1).
  EXPECT_EQ(ints.cog(), point<int>({0, 1}));
  Vertices<float> floats = vertexSet<float>({{0, 0}, {1, 3}, {2, 3}});
  EXPECT_EQ(floats.cog(), point<float>({1, 2}));
  // Centring subtracts the mean (1, 2) from the vertices, so (1, 3) ends at (0, 1).
  floats.center();
  EXPECT_EQ(coordinatesOf(floats), (std::vector<float>{-1, -2, 0, 1, 1, 1}));
  const char* where = "Vector<T> Shape<T>::cog() const";
  Vertices<float> empty(2, 0, 0, 0);
  expectError<SizeError>([&] { empty.cog(); }, "This shape contains no vertex", where);
  // The expected source is cog, not center, because centring fails while asking for the mean.
  expectError<SizeError>([&] { empty.center(); }, "This shape contains no vertex", where);
  expectError<SizeError>([] { Vertices<float>().cog(); }, "This shape contains no vertex", where);
}

TEST(ShapeTransforms, TranslateScaleAndScalarProducts) {
  Vertices<double> set = vertexSet<double>({{1, 2}, {3, 4}});
  set.translate(point<double>({1, -1}));
  EXPECT_EQ(coordinatesOf(set), (std::vector<double>{2, 1, 4, 3}));
  set.scale(point<double>({2, 10}));
  EXPECT_EQ(coordinatesOf(set), (std::vector<double>{4, 10, 8, 30}));
  set.scale(0.5);
  EXPECT_EQ(coordinatesOf(set), (std::vector<double>{2, 5, 4, 15}));
  set *= 2;
  EXPECT_EQ(coordinatesOf(set), (std::vector<double>{4, 10, 8, 30}));
  // The size mismatch is detected by the vector addition on a vertex, which is why the reported
  // source belongs to Vector.
  expectError<SizeError>(
      [&] {
        set.translate(point<double>({1, 2, 3}));
      },
      "The two vectors have different sizes", "void Vector<T>::operator+=(const Vector&)");
  expectError<SizeError>([&] { set.scale(point<double>({1})); }, "Incorrect number of scales",
                         "void Shape<T>::scale(const Vector<T>&)");
  EXPECT_EQ(coordinatesOf(set), (std::vector<double>{4, 10, 8, 30}));

  Vertices<double> empty(2, 0, 0, 0);
  // With no vertex there is no addition to fail, so a vector of the wrong size passes here.
  // Scaling compares the sizes up front and therefore refuses it even on an empty set.
  empty.translate(point<double>({1, 2, 3}));
  expectError<SizeError>(
      [&] {
        empty.scale(point<double>({1, 2, 3}));
      },
      "Incorrect number of scales", "void Shape<T>::scale(const Vector<T>&)");
}

TEST(ShapeTransforms, DivisionReachesExtensionsAndMultiplicationDoesNot) {
  Vertices<float> shape = vertexSet<float>({{2, 4}});
  Vertices<float> cap1 = vertexSet<float>({{8, 8}});
  Vertices<float> cap2 = vertexSet<float>({{6, 2}});
  shape.getExtensions()->addShape(&cap1, false);
  shape.getExtensions()->addShape(&cap2, false);
  // Division is carried on to the extension shapes, so 8 becomes 4 in the first cap. The
  // multiplication further down leaves that cap at 4 while the shape itself returns to (2, 4).
  shape /= 2;
  EXPECT_EQ(coordinatesOf(shape), (std::vector<float>{1, 2}));
  EXPECT_EQ(coordinatesOf(cap1), (std::vector<float>{4, 4}));
  EXPECT_EQ(coordinatesOf(cap2), (std::vector<float>{3, 1}));
  shape *= 2;
  EXPECT_EQ(coordinatesOf(shape), (std::vector<float>{2, 4}));
  EXPECT_EQ(coordinatesOf(cap1), (std::vector<float>{4, 4}));
  // Floating-point division by zero gives infinity and no exception; the int set below must throw
  // instead, since integer division by zero is undefined.
  shape /= 0;
  EXPECT_TRUE(std::isinf(shape[0][0]));

  Vertices<int> ints = vertexSet<int>({{-7, 7}});
  ints /= 2;
  // Integer division truncates toward zero, so -7 / 2 is -3, not -4.
  EXPECT_EQ(coordinatesOf(ints), (std::vector<int>{-3, 3}));
  expectError<MathError>([&] { ints /= 0; }, "Division by zero",
                         "void Shape<T>::operator/=(const T)");
}

TEST(ShapeTransforms, MultiplyByASquareMatrixOfTheSpaceDimension) {
  Vertices<double> set = vertexSet<double>({{1, 0}, {2, 3}});
  Matrix<double> rotation(2, 2);
  // A quarter turn sends (x, y) to (-y, x), so (2, 3) becomes (-3, 2).
  rotation(0, 0) = 0, rotation(0, 1) = -1, rotation(1, 0) = 1, rotation(1, 1) = 0;
  set.multiply(rotation);
  EXPECT_EQ(coordinatesOf(set), (std::vector<double>{0, 1, -3, 2}));
  expectError<SizeError>([&] { set.multiply(Matrix<double>(2, 3)); },
                         "Incompatible vector and matrix dimensions",
                         "Vector<T> Matrix<T>::operator*(const Vector<T>&)");
  // Three rows and two columns can multiply a plane vertex but would yield three coordinates, so
  // the product alone raises nothing and multiply must check the row count itself.
  Matrix<double> tall(3, 2);
  tall.setZeros();
  expectError<SizeError>([&] { set.multiply(tall); },
                         "The matrix rows differ from the space dimension",
                         "void Shape<T>::multiply(const Matrix<T>&)");
  EXPECT_EQ(coordinatesOf(set), (std::vector<double>{0, 1, -3, 2}));
  EXPECT_EQ(set[0].getSize(), 2);
}

TEST(ShapeTransforms, ASlotNamedTwiceChangesOnce) {
  // Slots 0 1 0 (a repeated slot) and slots in a sparse order on a large pool.
  Vertices<double> set = vertexSet<double>({{1, 2}, {3, 4}});
  set.setSize(3, false);
  Vertices<double> sparse(2, 1000, 0, 0);
  sparse.removeOutside(990, 999);
  sparse.setIndex(3, 990);
  for (int i = 0; i < 10; ++i) sparse[i][0] = i;
  // The steps cancel out. A coordinate of 1 goes through 2, 4, 2, 6, 2 and 2 back to 1, so a step
  // that treats a repeated slot differently from its counterpart shows in the result.
  for (Vertices<double>* s : {&set, &sparse}) {
    const std::vector<double> before = coordinatesOf(*s);
    s->translate(point<double>({1, 1}));
    s->scale(point<double>({2, 2}));
    s->scale(0.5);
    s->operator*=(3);
    s->operator/=(3);
    Matrix<double> identity(2, 2);
    identity.setZeros();
    identity(0, 0) = identity(1, 1) = 1;
    s->multiply(identity);
    s->translate(point<double>({-1, -1}));
    EXPECT_EQ(coordinatesOf(*s), before);
  }
  // Addition pairs the first naming of each slot with the other shape's vertex there.
  const Vertices<double> other = vertexSet<double>({{10, 10}, {20, 20}, {30, 30}});
  // Slot 0 takes 10 from position 0, and the 30 at position 2 is ignored because that slot is
  // already done. Its new value 11, 12 then appears at both positions.
  set += other;
  EXPECT_EQ(coordinatesOf(set), (std::vector<double>{11, 12, 23, 24, 11, 12}));
  // The first naming wins here too: slot 0 keeps 0, 0 and the trailing 9, 9 is dropped.
  set.fromVector(point<double>({0, 0, 5, 5, 9, 9}));
  EXPECT_EQ(coordinatesOf(set), (std::vector<double>{0, 0, 5, 5, 0, 0}));
}

TEST(ShapeFlatVector, VertexMajorAndBack) {
  Vertices<long double> set = vertexSet<long double>({{1, 2}, {3, 4}, {5, 6}});
  const Vector<long double> flat = set.toVector();
  EXPECT_EQ(flat, point<long double>({1, 2, 3, 4, 5, 6}));
  set.fromVector(flat);
  EXPECT_EQ(set.toVector(), flat);
  set.fromVector(point<long double>({6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(set[2], point<long double>({2, 1}));
  expectError<UsageError>(
      [&] {
        set.fromVector(point<long double>({1, 2, 3, 4, 5}));
      },
      "Size mismatch between this shape and the argument vector",
      "void Shape<T>::fromVector(const Vector<T>&)");
  // A default set has dimension 0 and no vertices, so its flat size is 0: an empty vector fits and
  // a single value does not.
  Vertices<long double> none;
  EXPECT_EQ(none.getSpace(), 0);
  EXPECT_EQ(none.toVector().getSize(), 0);
  none.fromVector(Vector<long double>());
  expectError<UsageError>([&] { none.fromVector(point<long double>({1})); },
                          "Size mismatch between this shape and the argument vector",
                          "void Shape<T>::fromVector(const Vector<T>&)");
}

TEST(ShapePrint, TitleLineOnlyWhenGiven) {
  CodedShape<double> shape(6);
  shape.setName("n");
  std::ostringstream untitled;
  shape.print("", untitled);
  EXPECT_EQ(untitled.str(), "Shape: n\n Server: (nil)\n");
  std::ostringstream titled;
  shape.print("Title", titled);
  EXPECT_EQ(titled.str(), "Title\nShape: n\n Server: (nil)\n");
}

TEST(ShapeEdges, KindsWithoutEdgesYieldNone) {
  const Vertices<double> set = vertexSet<double>({{1, 2}});
  // An iterator object comes back even when there are no edges, and the caller owns it. Advancing
  // past the end and rewinding must both be harmless.
  std::unique_ptr<ConcreteEdgeIterator<double>> edges(set.edgeIterator());
  EXPECT_EQ(edges->current(), nullptr);
  (*edges)++;
  edges->rewind();
  EXPECT_EQ(edges->current(), nullptr);
}

}  // namespace
