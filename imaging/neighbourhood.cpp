/*
 * Builds each list row by row, either from a flat table written out in the code or, for discs and
 * balls, by walking the integer points within the radius. Both go through the helpers above the
 * class's functions, which size the matrix before filling it. The order of the table or of the
 * walk is the order of the rows.
 */
#include "imaging/neighbourhood.h"

#include <climits>
#include <initializer_list>

#include "core/sizeerror.h"
#include "core/throwerror.h"

namespace {

// A list of offsets of the given number of components, from a flat table of values.
Matrix<int> offsets(int components, std::initializer_list<int> values) {
  // The table length must be a multiple of components: 8 values in pairs make 4 rows, and a
  // remainder would be dropped by the division.
  const int n = int(values.size()) / components;
  Matrix<int> list(n, components, false);
  const int* value = values.begin();
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < components; ++c) list(i, c) = *value++;
  return list;
}

// Calls visit with every integer point (a, b, c) of the ball of radius r in 1 to 3 dimensions,
// the first component outermost, each ascending; the unused components stay 0.
template <class Visit>
void forEachBallPoint(int dimensions, int r, Visit visit) {
  // Squares are taken in 64 bits because a radius of 46341 already has a square beyond the int
  // range.
  const long long r2 = (long long)r * r;
  const int rb = dimensions > 1 ? r : 0, rc = dimensions > 2 ? r : 0;
  for (int a = -r; a <= r; ++a)
    for (int b = -rb; b <= rb; ++b)
      for (int c = -rc; c <= rc; ++c)
        if ((long long)a * a + (long long)b * b + (long long)c * c <= r2) {
          const int point[] = {a, b, c};
          visit(point);
        }
}

// Walks the points twice, first to count them and then to store them, since the matrix needs its
// row count up front. Radius 1 gives 5 rows in two dimensions and 7 in three.
Matrix<int> ball(int dimensions, int radius, const char* where) {
  long long count = 0;
  forEachBallPoint(dimensions, radius, [&](const int*) { ++count; });
  // The check comes before the narrowing to int below, which would otherwise give a wrong row
  // count.
  if (count > INT_MAX) throwError<SizeError>(where, "Too many offsets for one matrix");
  Matrix<int> list(int(count), dimensions, false);
  int row = 0;
  forEachBallPoint(dimensions, radius, [&](const int* point) {
    for (int k = 0; k < dimensions; ++k) list(row, k) = point[k];
    ++row;
  });
  return list;
}

}  // namespace

Matrix<int> Neighbourhood::neighbourhood4() {
  return offsets(2, {1, 0, -1, 0, 0, 1, 0, -1});
}

Matrix<int> Neighbourhood::neighbourhood8() {
  return offsets(2, {1, 0, -1, 0, 0, 1, 0, -1, 1, 1, -1, -1, 1, -1, -1, 1});
}

Matrix<int> Neighbourhood::neighbourhood6() {
  return offsets(3, {-1, 0, 0, 1, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, -1, 0, 0, 1});
}

Matrix<int> Neighbourhood::neighbourhood26() {
  return offsets(3, {1,  0,  0,  -1, 0,  0,  0,  1,  0,  0,  -1, 0,  0,  0,  1,  0,  0,  -1,
                     1,  1,  0,  -1, -1, 0,  1,  -1, 0,  -1, 1,  0,  1,  0,  1,  -1, 0,  -1,
                     1,  0,  -1, -1, 0,  1,  0,  1,  1,  0,  -1, -1, 0,  1,  -1, 0,  -1, 1,
                     1,  1,  1,  -1, -1, -1, 1,  -1, 1,  -1, 1,  -1, 1,  1,  -1, -1, -1, 1,
                     1,  -1, -1, -1, 1,  1});
}

Matrix<int> Neighbourhood::circularNeighbourhood(int radius) {
  return radius < 0 ? Matrix<int>(0, 2, false) : ball(2, radius, "Matrix<int> Neighbourhood::circularNeighbourhood(const int)");
}

Matrix<int> Neighbourhood::sphericalNeighbourhood(int radius) {
  return radius < 0 ? Matrix<int>(0, 3, false) : ball(3, radius, "Matrix<int> Neighbourhood::sphericalNeighbourhood(const int)");
}
