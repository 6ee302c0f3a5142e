/*
 * Keeps triangles over a vertex set and derives normals, measures, point queries and files from
 * them. The arrays triangles, triangleIndexes and faces run in parallel by triangle number, and a
 * removed triangle leaves an empty entry so that the other numbers hold. A face caches pool slots,
 * from which the geometry is read, and vertex positions, which lead to normals, stars and file
 * lines. The stars list the triangles at each vertex position, so whatever adds, drops or
 * renumbers must update all four together. Most loops run through forEachTriangle, which skips the
 * empty entries.
 */
#include "geometry/trimesh.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iostream>
#include <string>
#include <type_traits>
#include <utility>

#include "core/fileformaterror.h"
#include "core/filewriteerror.h"
#include "core/matherror.h"
#include "core/numberformat.h"
#include "core/rangeerror.h"
#include "core/sizeerror.h"
#include "core/throwerror.h"
#include "core/usageerror.h"
#include "geometry/boundingbox.h"

namespace {

// Volume terms and their sums: exact for int, T otherwise.
template <class T>
using Signed = std::conditional_t<std::is_integral_v<T>, __int128, T>;

// Volume-weighted coordinate sums of the centroid: long double for int (no overflow), T
// otherwise.
template <class T>
using Moment = std::conditional_t<std::is_integral_v<T>, long double, T>;

const char* const vectorProductWhere = "Vector vectorProduct(const Vector&) const";
const char* const notThreeDimensional = "The mesh is not three-dimensional";

template <class T>
using Ops = ElementArithmetic<T>;

// u - w and u x w of three-element arrays, in T (wrapping for int), as Vector computes them.
template <class T>
void difference(const T* u, const T* w, T* out) {
  for (int k = 0; k < 3; ++k) out[k] = Ops<T>::sub(u[k], w[k]);
}

template <class T>
void crossProduct(const T* u, const T* w, T* out) {
  // Computes p q - r s. The array out must be neither u nor w, since out[0] is written before u[0]
  // and w[0] are read again. For (1, 0, 0) x (0, 1, 0) the last component is 1 * 1 - 0 * 0 = 1.
  auto cross = [](T p, T q, T r, T s) { return Ops<T>::sub(Ops<T>::mul(p, q), Ops<T>::mul(r, s)); };
  out[0] = cross(u[1], w[2], u[2], w[1]);
  out[1] = cross(u[2], w[0], u[0], w[2]);
  out[2] = cross(u[0], w[1], u[1], w[0]);
}

// The triangle normal (B - A) x (C - B), as Triangle::normal(false) computes it.
template <class T>
void faceNormal(const T* a, const T* b, const T* c, T* n) {
  // For A = (0, 0, 0), B = (1, 0, 0), C = (0, 1, 0) the sides are (1, 0, 0) and (-1, 1, 0) and the
  // normal is (0, 0, 1): twice the area long, and pointing to where the corners run
  // counterclockwise.
  T u[3], w[3];
  difference(b, a, u);
  difference(c, b, w);
  crossProduct(u, w, n);
}

template <class T>
T norm3(const T* v) {
  T sum = T(0);
  for (int k = 0; k < 3; ++k) sum += v[k] * v[k];
  return std::sqrt(sum);
}

// Divides by the norm when it is positive, as Vector::normalize; refused for int.
template <class T>
void normalize3(T* v) {
  if constexpr (std::is_integral_v<T>) {
    refuseType<T>("void Vector<T>::normalize()");
  } else {
    const T length = norm3(v);
    if (length > T(0))
      for (int k = 0; k < 3; ++k) v[k] /= length;
  }
}

// The angle between u and w of norms lu and lw, as Vector::angle computes it.
template <class T>
T angle3(const T* u, T lu, const T* w, T lw) {
  T product = T(0);
  for (int k = 0; k < 3; ++k) product += u[k] * w[k];
  // Rounding can carry the quotient of parallel sides just past 1, where acos gives NaN, hence the
  // clamp. It does not help against a zero norm, so callers pass positive ones.
  return std::acos(std::clamp(product / (lu * lw), T(-1), T(1)));
}

// det(A - G, B - G, C - G).
template <class W, class T>
inline W tripleProduct(const T* a, const T* b, const T* c, const T* g) {
  // This is six times the signed volume of the tetrahedron G A B C: 1 for the origin and the three
  // unit points. The coordinates are widened to W before the subtraction, so int differences do
  // not overflow.
  W x[3], y[3], z[3];
  for (int k = 0; k < 3; ++k) {
    x[k] = W(a[k]) - W(g[k]);
    y[k] = W(b[k]) - W(g[k]);
    z[k] = W(c[k]) - W(g[k]);
  }
  return x[0] * (y[1] * z[2] - y[2] * z[1]) + x[1] * (y[2] * z[0] - y[0] * z[2]) +
         x[2] * (y[0] * z[1] - y[1] * z[0]);
}

// Text handed to a stream in large pieces; a failing stream, or one whose exception mask makes
// it throw, becomes FileWriteError at `where`.
class TextOutput {
 public:
  // A stream that has failed already is refused before any text is gathered.
  TextOutput(std::ostream& out, const char* where) : out(out), where(where) {
    if (!out) fail();
  }
  std::string& text() { return buffer; }
  void endLine() {
    buffer += '\n';
    // Text goes out at line ends only, once 65536 characters have gathered. What stays below that
    // waits for an explicit send, as nothing is written on destruction.
    if (buffer.size() >= (1u << 16)) send();
  }
  void send() {
    try {
      out.write(buffer.data(), std::streamsize(buffer.size()));
      // Flushing makes an error that the stream's buffer would hold back show in the test below.
      out.flush();
    } catch (const std::ios_base::failure&) {
      fail();
    }
    // Without an exception mask a failed write shows only in the stream's state. The buffer is
    // cleared after this test, once the text has been taken.
    if (!out) fail();
    buffer.clear();
  }

 private:
  [[noreturn]] void fail() const { throwError<FileWriteError>(where, "Cannot write file"); }

  std::ostream& out;
  const char* where;
  std::string buffer;
};

// A number of STL text: integers in decimal, reals at the stream's precision and notation in the
// "C" format (float widened to double).
template <class T>
void appendStlNumber(std::string& text, T value, const std::ostream& out) {
  text += ' ';
  if constexpr (std::is_integral_v<T>) {
    appendNumber(text, (long long)value);
  } else {
    // Only a single set bit selects fixed or scientific; no bit, or both as for hexfloat, falls to
    // the general notation.
    const std::ios_base::fmtflags field = out.flags() & std::ios_base::floatfield;
    const RealNotation notation = field == std::ios_base::fixed        ? RealNotation::Fixed
                                  : field == std::ios_base::scientific ? RealNotation::Scientific
                                                                       : RealNotation::General;
    using Printed = std::conditional_t<std::is_same_v<T, float>, double, T>;
    appendNumber(text, Printed(value), int(out.precision()), false, notation);
  }
}

// The next token must begin with the section marker '#'.
void requireMarker(std::istream& in, const char* where) {
  in >> std::ws;
  // The marker is looked at but left in the stream for the reader that follows. At the end of the
  // input peek gives EOF, which fails the test as well.
  if (in.peek() != '#') throwError<FileFormatError>(where, "Invalid shape file header");
}

}  // namespace

// Construction, copies and kind.

template <class T>
TriMesh<T>::TriMesh(int space, int n, int capacity, int growth)
    : Vertices<T>(space, n, capacity, growth), stars(std::max(n, 0)) {}

// Only the vertices are taken, even from a set that is a mesh itself: there is no triangle and no
// normal yet, and each vertex has an empty star.
template <class T>
TriMesh<T>::TriMesh(const Vertices<T>& set) : Vertices<T>(set), stars(set.getNumVertices()) {}

template <class T>
TriMesh<T>::TriMesh(const std::string& file) {
  this->load(file);
}

template <class T>
TriMesh<T>::TriMesh(const TriMesh& other) : Vertices<T>(other) {
  assign(other);
}

template <class T>
TriMesh<T>::~TriMesh() = default;

template <class T>
TriMesh<T>& TriMesh<T>::operator=(const TriMesh& other) {
  // The base brings over the vertices and the assign below the triangle data; both are needed for
  // a whole copy.
  Vertices<T>::assign(other);
  assign(other);
  return *this;
}

template <class T>
void TriMesh<T>::assign(const TriMesh& other) {
  // Without this test a self-assignment would clear the very lists that it is about to copy.
  if (&other == this) return;
  clear();
  triangles.reserve(other.triangles.size());
  // Triangles are copied one by one because each mesh owns its own; empty entries are copied as
  // empty, which keeps the triangle numbers equal in both meshes.
  for (const auto& triangle : other.triangles)
    triangles.push_back(triangle ? std::make_unique<Triangle<T>>(*triangle) : nullptr);
  triangleIndexes = other.triangleIndexes;
  // The cached pool pointers and slots are taken over unchanged, so they go on naming the pools of
  // the other mesh. The colours are not copied, and clear has dropped those held before.
  faces = other.faces;
  stars = other.stars;
  normals = other.normals;
}

template <class T>
void TriMesh<T>::detach() {
  const VertexServer<T>* before = this->getServer();
  // The triangles on the mesh's pool are noted before the base detaches, because afterwards
  // getServer no longer tells which pool that was. Triangles on another pool stay there.
  std::vector<int> moving;
  for (int t = 0; t < getNumTriangles(); ++t)
    if (faces[t].pool && faces[t].pool == before) moving.push_back(t);
  Vertices<T>::detach();
  VertexServer<T>* after = this->getServer();
  // The base kept its pool, so the triangles name the right one already.
  if (after == before) return;
  for (int t : moving) {
    // Triangle and cached face must change pools together. Their slot numbers are kept, which
    // relies on the new pool numbering its vertices like the old one.
    triangles[t]->setServer(*after);
    faces[t].pool = after;
  }
}

template <class T>
void TriMesh<T>::append(const Vertices<T>& other) {
  Vertices<T>::append(other);
  // The appended vertices get empty stars; existing positions do not move, so the triangles need
  // no change.
  sizeStars();
}

template <class T>
TriMesh<T> TriMesh<T>::cube() {
  static const int corners[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                    {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  // The corners are ordered so that each normal points out of the cube: (0, 3, 1) has the sides
  // (0, 1, 0) and (1, -1, 0), whose product (0, 0, -1) points down from the bottom face.
  static const int outward[12][3] = {{0, 3, 1}, {1, 3, 2}, {4, 5, 7}, {5, 6, 7},
                                     {0, 5, 4}, {0, 1, 5}, {1, 6, 5}, {1, 2, 6},
                                     {2, 7, 6}, {2, 3, 7}, {3, 4, 7}, {3, 0, 4}};
  TriMesh mesh(3, 8, 0, 0);
  for (int i = 0; i < 8; ++i)
    for (int k = 0; k < 3; ++k) mesh[i][k] = T(corners[i][k]);
  for (const int* face : outward) mesh.addTriangle(face[0], face[1], face[2]);
  mesh.computeNormals();
  std::cerr << mesh.area() << std::endl;
  return mesh;
}

// Checks and walks.

template <class T>
void TriMesh<T>::requirePosition(int v, const char* where) const {
  if (v < 0 || v >= this->getNumVertices())
    throwError<RangeError>(where, "Vertex position out of range");
}

template <class T>
void TriMesh<T>::requireSlot(int t, const char* where) const {
  // The number of a removed triangle passes this test; callers that need a live one test the entry
  // too.
  if (t < 0 || t >= getNumTriangles())
    throwError<RangeError>(where, "Triangle number out of range");
}

template <class T>
const int* TriMesh<T>::positions(int t, const char* where) const {
  // Positions are tested at each use, since the number of vertices may have changed after the
  // triangle was added. A removed triangle holds -1 and would fail here, so callers pass live
  // ones.
  const int* corners = faces[t].positions;
  for (int k = 0; k < 3; ++k) requirePosition(corners[k], where);
  return corners;
}

template <class T>
inline bool TriMesh<T>::corners(int t, int space, const char* where,
                                const Vector<T>* (&corner)[3]) const {
  const Face& face = faces[t];
  // A null pool marks a removed triangle. The corners are found through the triangle's own pool
  // and slots, not through the mesh's positions.
  if (!face.pool) return false;
  for (int k = 0; k < 3; ++k) {
    corner[k] = &(*face.pool)[face.slots[k]];
    // The loops that use the corners index their coordinates without a further test, so a vertex
    // of another size has to stop here.
    if (corner[k]->getSize() != space)
      throwError<SizeError>(where, "The two vectors have different sizes");
  }
  return true;
}

template <class T>
template <class Visit>
void TriMesh<T>::forEachTriangle(int space, const char* where, Visit&& visit) const {
  // Triangles are visited in increasing number, and each is checked just before its visit: a
  // vertex of the wrong size ends the walk after the earlier triangles were visited. A return
  // inside visit goes on to the next triangle.
  const Vector<T>* corner[3];
  for (int t = 0; t < getNumTriangles(); ++t)
    if (corners(t, space, where, corner)) visit(t, *corner[0], *corner[1], *corner[2]);
}

// This lets callers accept a mesh of any dimension as long as no triangle needs three coordinates.
template <class T>
bool TriMesh<T>::hasTriangles() const {
  return std::any_of(triangles.begin(), triangles.end(),
                     [](const auto& triangle) { return triangle != nullptr; });
}

template <class T>
void TriMesh<T>::sizeStars() {
  const std::size_t n = std::size_t(this->getNumVertices());
  // The list is only lengthened here, so stars that hold triangles are not lost.
  if (stars.size() < n) stars.resize(n);
}

// Triangles.

template <class T>
void TriMesh<T>::pushTriangle(const Vector<int>& corners) {
  // The caller has tested the three positions. Vertices may have been added through the base
  // without a star, so the list is brought to length before it is indexed below.
  sizeStars();
  // The triangle is built before the arrays change, so an error in its construction leaves them in
  // step.
  auto triangle = std::make_unique<Triangle<T>>(*this, corners[0], corners[1], corners[2]);
  // The slots are the vertices' numbers in the pool, the positions their places in this mesh.
  // After vertex 0 is removed, a vertex at position 2 moves to 1 while its slot stays.
  faces.push_back({triangle->getServer(),
                   {triangle->getIndex(0), triangle->getIndex(1), triangle->getIndex(2)},
                   {corners[0], corners[1], corners[2]}});
  triangleIndexes.push_back(corners);
  triangles.push_back(std::move(triangle));
  const int t = getNumTriangles() - 1;
  // A triangle that names a vertex twice is entered twice in its star; dropTriangle takes out both
  // entries.
  for (int k = 0; k < 3; ++k) stars[corners[k]].push_back(t);
}

template <class T>
void TriMesh<T>::addTriangle(const Vector<int>& corners) {
  const char* where = "void TriMesh<T>::addTriangle(const Vector<int>&)";
  if (corners.getSize() < 3)
    throwError<SizeError>(where, "A triangle needs three vertex positions");
  // Every position is tested before the first change, so a bad one leaves the mesh as it was.
  for (int k = 0; k < 3; ++k) requirePosition(corners[k], where);
  pushTriangle(corners);
}

template <class T>
void TriMesh<T>::addTriangle(int a, int b, int c) {
  Vector<int> corners(3);
  corners[0] = a;
  corners[1] = b;
  corners[2] = c;
  addTriangle(corners);
}

template <class T>
void TriMesh<T>::setTriangles(const std::vector<Vector<int>>& list) {
  const char* where = "void TriMesh<T>::setTriangles(const std::vector<Vector<int>>&)";
  // The whole list is checked before the old triangles go, so a bad entry in the middle costs
  // nothing.
  for (const Vector<int>& corners : list) {
    if (corners.getSize() < 3)
      throwError<SizeError>(where, "A triangle needs three vertex positions");
    for (int k = 0; k < 3; ++k) requirePosition(corners[k], where);
  }
  triangles.clear();
  triangleIndexes.clear();
  faces.clear();
  // Emptying the stars matters as much as emptying the arrays: triangle numbers start again at 0,
  // and old entries would name the wrong triangles. The normals are left as they are until they
  // are computed again.
  stars.assign(std::size_t(this->getNumVertices()), {});
  for (const Vector<int>& corners : list) pushTriangle(corners);
}

template <class T>
void TriMesh<T>::dropTriangle(int t) {
  // The entry is emptied, not erased, because erasing it would renumber the later triangles in
  // every star. The corners are read first, as they tell which stars hold t.
  Vector<int>& corners = triangleIndexes[t];
  for (int k = 0; k < 3; ++k) {
    const int v = corners[k];
    if (v < 0 || std::size_t(v) >= stars.size()) continue;
    std::vector<int>& list = stars[v];
    list.erase(std::remove(list.begin(), list.end(), t), list.end());
  }
  corners.fill(-1);
  faces[t] = {nullptr, {-1, -1, -1}, {-1, -1, -1}};
  triangles[t].reset();
}

template <class T>
void TriMesh<T>::removeTriangle(int t) {
  const char* where = "void TriMesh<T>::removeTriangle(int)";
  requireSlot(t, where);
  // An empty entry passes requireSlot, hence the second test.
  if (!triangles[t]) throwError<RangeError>(where, "The triangle was removed already");
  dropTriangle(t);
}

template <class T>
const Triangle<T>* TriMesh<T>::triangle(int t) const {
  requireSlot(t, "const Triangle<T>* TriMesh<T>::triangle(int) const");
  return triangles[t].get();
}

template <class T>
const Vector<int>& TriMesh<T>::getTriangleIndexes(int t) const {
  requireSlot(t, "const Vector<int>& TriMesh<T>::getTriangleIndexes(int) const");
  // After a removal the entries are -1.
  return triangleIndexes[t];
}

template <class T>
std::vector<int> TriMesh<T>::star(int v) const {
  requirePosition(v, "std::vector<int> TriMesh<T>::star(int) const");
  // Vertices added through the base may have no star yet and count as having no triangle.
  return std::size_t(v) < stars.size() ? stars[v] : std::vector<int>();
}

// Vertices, normals, colours.

template <class T>
void TriMesh<T>::setSize(int n) {
  const char* where = "void TriMesh<T>::setSize(int)";
  n = std::max(n, 0);
  const int before = this->getNumVertices();
  // Shrinking is refused while a triangle needs one of the vertices that would go, and this is
  // found before anything changes.
  for (int v = n; v < before; ++v)
    if (std::size_t(v) < stars.size() && !stars[v].empty())
      throwError<RangeError>(where, "A triangle uses a vertex beyond the new size");
  VertexServer<T>* pool = this->getServer();
  if (n > before && !pool) throwError<UsageError>(where, "The mesh has no vertex pool");
  Vertices<T>::setSize(n, true);
  // The last new position may name a slot past the end of the pool, which then grows just far
  // enough to hold it: a last slot of 9 needs a size of 10.
  if (n > before && this->getIndex(n - 1) >= pool->getSize())
    pool->setSize(this->getIndex(n - 1) + 1);
  // The normals keep their old number, so write leaves them out while it differs from the number
  // of vertices.
  stars.resize(std::size_t(n));
}

template <class T>
void TriMesh<T>::remove(int v) {
  requirePosition(v, "void TriMesh<T>::remove(int)");
  // star returns a copy, which the loop needs because dropTriangle edits the star itself. A
  // triangle entered twice is dropped at its first entry, and the null pool skips the second.
  for (int t : star(v))
    if (faces[t].pool) dropTriangle(t);
  // Normals go by vertex position, so the one at v must go as well or the later ones would belong
  // to the wrong vertices.
  if (v < normals.getNumVertices()) normals.remove(v);
  Vertices<T>::remove(v);
  if (std::size_t(v) < stars.size()) stars.erase(stars.begin() + v);
  // Positions above v move down by one, in both records: removing vertex 2 turns the triangle (1,
  // 3, 4) into (1, 2, 3). The slots stay, since the vertices do not move in their pool. Removed
  // triangles hold -1, which is not above v.
  for (int t = 0; t < getNumTriangles(); ++t)
    for (int k = 0; k < 3; ++k)
      if (faces[t].positions[k] > v) {
        --faces[t].positions[k];
        --triangleIndexes[t][k];
      }
}

template <class T>
const Vector<T>& TriMesh<T>::getNormal(int k) const {
  if (k < 0 || k >= normals.getNumVertices())
    throwError<RangeError>("const Vector<T>& TriMesh<T>::getNormal(int) const",
                           "No normal at this position");
  return normals[k];
}

template <class T>
void TriMesh<T>::setNormal(int k, const Vector<T>& normal) {
  if (k < 0 || k >= normals.getNumVertices())
    throwError<RangeError>("void TriMesh<T>::setNormal(int,const Vector<T>&)",
                           "No normal at this position");
  Vector<T>& stored = normals[k];
  // The vector is stored as given, without being brought to unit length; passing the stored normal
  // itself changes nothing.
  if (&stored != &normal) stored = normal;
}

template <class T>
void TriMesh<T>::setVertexColors(TriMesh<int>* colors) {
  // Resetting to the pointer already held would delete the colours and keep a dangling pointer.
  if (colors == vertexColors.get()) return;
  if (colors && colors->getNumVertices() != this->getNumVertices())
    throwError<SizeError>("void TriMesh<T>::setVertexColors(TriMesh<int>*)",
                          "The number of colors differs from the number of vertices");
  // The mesh takes ownership here, so after the SizeError above the caller still owns the colours.
  // Null drops the present ones.
  vertexColors.reset(colors);
}

template <class T>
void TriMesh<T>::clear() {
  // The vertices stay; everything built on them goes, and each vertex gets an empty star.
  triangles.clear();
  triangleIndexes.clear();
  faces.clear();
  normals = Vertices<T>();
  stars.assign(std::size_t(this->getNumVertices()), {});
  vertexColors.reset();
}

// Normals and neighbours.

template <class T>
void TriMesh<T>::computeNormals() {
  // For int nothing is done and the normals stay as they are.
  if constexpr (!std::is_integral_v<T>) {
    const char* where = "void TriMesh<T>::computeNormals()";
    const int n = this->getNumVertices();
    const int space = this->getSpace();
    // Without triangles any dimension passes and the normals become zero vectors.
    if (space != 3 && hasTriangles())
      throwError<SizeError>(vectorProductWhere, "At least one vector have a size different from 3");
    // The normals' own pool is zeroed in place when nothing else shares it, else replaced.
    const VertexServer<T>* own = normals.getServer();
    bool reuse = own && own->getRefs() == 1 && own->getSpace() == space && own->getSize() == n &&
                 normals.getNumVertices() == n;
    // Position i must name slot i: were two positions to share a slot, their sums would run
    // together.
    for (int i = 0; reuse && i < n; ++i) reuse = normals.getIndex(i) == i;
    if (reuse)
      for (int i = 0; i < n; ++i) normals[i].setZeros();
    else
      normals = Vertices<T>(space, n, 0, 0);
    using Pi = std::conditional_t<std::is_same_v<T, float>, double, T>;
    const Pi pi = Pi(3.141592653589793);
    forEachTriangle(
        space, where, [&](int t, const Vector<T>& a, const Vector<T>& b, const Vector<T>& c) {
          // Two sources meet here: the side lengths and angles come from the mesh's vertices at
          // the positions, the plane's normal from the triangle's own slots. They agree as long as
          // both name the same vertices.
          const int* p = positions(t, where);
          const T* pa = (*this)[p[0]].data();
          const T* pb = (*this)[p[1]].data();
          const T* pc = (*this)[p[2]].data();
          T e1[3], e2[3], e3[3];
          difference(pb, pa, e1);
          difference(pc, pa, e2);
          difference(pc, pb, e3);
          const T l1 = norm3(e1), l2 = norm3(e2), l3 = norm3(e3);
          // A side of no length has no corner angles.
          if (!(l1 > T(0) && l2 > T(0) && l3 > T(0))) return;
          T unit[3];
          faceNormal(a.data(), b.data(), c.data(), unit);
          normalize3(unit);
          // At B the sides e1 and e3 run on from each other, so the corner's angle is pi less
          // theirs. For (0, 0, 0), (1, 0, 0), (0, 1, 0) the weights are 90, 180 - 135 = 45 and 45
          // degrees. Weighting by angle makes the sum independent of how a flat face is cut: a
          // cube's corner gets 90 degrees from each face, in one triangle or in two.
          const T weight[3] = {angle3(e1, l1, e2, l2), T(pi - Pi(angle3(e1, l1, e3, l3))),
                               angle3(e2, l2, e3, l3)};
          for (int corner = 0; corner < 3; ++corner) {
            T* sum = normals[p[corner]].data();
            for (int k = 0; k < 3; ++k) sum[k] += unit[k] * weight[corner];
          }
        });
    // A vertex without a usable triangle still has a zero sum and keeps the zero vector.
    for (int i = 0; i < n; ++i) normals[i].normalize();
  }
}

template <class T>
void TriMesh<T>::smoothNormals(int iterations) {
  // Smoothing starts from freshly computed normals, so repeated calls do not add up.
  computeNormals();
  if (iterations < 1) return;
  const int n = this->getNumVertices();
  // This happens for int, where computeNormals makes no normals.
  if (normals.getNumVertices() != n)
    throwError<UsageError>("void TriMesh<T>::smoothNormals(int)", "The mesh has no normals");
  std::vector<int> around;
  for (int iteration = 0; iteration < iterations; ++iteration) {
    Vertices<T> next(normals);
    // The new values need a pool of their own: each round must read the normals of the round
    // before, or the result would depend on the order of the vertices.
    next.detach();
    for (int i = 0; i < n; ++i) {
      collectNeighbours(i, around);
      if (around.empty()) continue;
      // The sum starts as the vertex's own normal, which therefore weighs as much as each
      // neighbour's.
      Vector<T>& sum = next[i];
      for (int j : around) sum += normals[j];
      sum.normalize();
    }
    normals = next;
  }
}

template <class T>
void TriMesh<T>::collectNeighbours(int v, std::vector<int>& into) const {
  // The caller's vector is reused, which spares smoothNormals an allocation per vertex.
  into.clear();
  if (std::size_t(v) >= stars.size()) return;
  for (int t : stars[v]) {
    const int* corners = positions(t, "std::vector<int> TriMesh<T>::neighbours(int) const");
    for (int k = 0; k < 3; ++k)
      if (corners[k] != v) into.push_back(corners[k]);
  }
  // Triangles that share an edge both name its far end. Around vertex 0, (0, 1, 2) and (0, 2, 3)
  // collect 1, 2, 2, 3, which sorting and unique reduce to 1, 2, 3.
  std::sort(into.begin(), into.end());
  into.erase(std::unique(into.begin(), into.end()), into.end());
}

template <class T>
std::vector<int> TriMesh<T>::neighbours(int v) const {
  requirePosition(v, "std::vector<int> TriMesh<T>::neighbours(int) const");
  std::vector<int> around;
  collectNeighbours(v, around);
  return around;
}

// Measures.

template <class T>
T TriMesh<T>::area() const {
  if (this->getSpace() != 3 && hasTriangles())
    throwError<SizeError>(vectorProductWhere, "At least one vector have a size different from 3");
  T sum = T(0);
  forEachTriangle(3, "T TriMesh<T>::area() const",
                  [&](int, const Vector<T>& a, const Vector<T>& b, const Vector<T>& c) {
                    if constexpr (std::is_integral_v<T>) {
                      // The refusal comes with the first triangle visited; an int mesh without
                      // triangles has area 0.
                      refuseType<T>("T Vector<T>::norm() const");
                    } else {
                      T u[3], w[3], n[3];
                      difference(b.data(), a.data(), u);
                      difference(c.data(), a.data(), w);
                      crossProduct(u, w, n);
                      sum += norm3(n);
                    }
                  });
  // Each term is twice a triangle's area, so one halving at the end suffices: the unit cube sums
  // 12 terms of 1 and gives 6.
  return sum / T(2);
}

template <class T>
T TriMesh<T>::volume() const {
  const char* where = "T TriMesh<T>::volume() const";
  // The volume is summed from tetrahedra between this centre and each triangle. On a closed mesh
  // any apex gives the same sum; one amid the vertices keeps the terms small.
  const Vector<T> centre = this->cog();
  if (this->getSpace() != 3 && hasTriangles()) throwError<SizeError>(where, notThreeDimensional);
  Signed<T> sum = 0;
  T g[3] = {};
  // The centre may have fewer or more than three coordinates when there is no triangle; missing
  // ones stay 0.
  std::copy_n(centre.data(), std::min(3, centre.getSize()), g);
  forEachTriangle(3, where, [&](int, const Vector<T>& a, const Vector<T>& b, const Vector<T>& c) {
    sum += tripleProduct<Signed<T>>(a.data(), b.data(), c.data(), g);
  });
  // The sign tells only whether the triangles are wound outward or inward, so it is dropped. It
  // must stay on the single terms, where parts outside a hollow shape cancel.
  if (sum < 0) sum = -sum;
  // The sum is six times the volume: 6 for the unit cube, giving 1. For int the quotient is capped
  // at INT_MAX and its fraction cut off.
  if constexpr (std::is_integral_v<T>)
    return T(std::min(double(sum) / 6, double(INT_MAX)));
  else
    return sum / T(6);
}

template <class T>
T TriMesh<T>::equivalentRadius() const {
  if (this->getSpace() != 3) throw 1;
  const T v = volume();
  // A sphere of radius r has the volume 4/3 pi r^3, so r is the cube root of 3 V / (4 pi).
  return T(std::pow(std::fabs(v) * 3.0 / 12.566370614359172, 0.3333333333333333));
}

template <class T>
Vector<T> TriMesh<T>::centerOfGravity() const {
  const char* where = "Vector<T> TriMesh<T>::centerOfGravity() const";
  const Vector<T> centre = this->cog();
  // Unlike volume, this needs three dimensions even without triangles, since three coordinates of
  // the centre are read next.
  if (this->getSpace() != 3) throwError<SizeError>(where, notThreeDimensional);
  const T g[3] = {centre[0], centre[1], centre[2]};
  Signed<T> total = 0;
  Moment<T> moment[3] = {0, 0, 0};
  forEachTriangle(3, where, [&](int, const Vector<T>& a, const Vector<T>& b, const Vector<T>& c) {
    // The weight keeps its sign. Inward winding turns the signs of moment and total alike, so
    // their quotient is the same.
    const Signed<T> w = tripleProduct<Signed<T>>(a.data(), b.data(), c.data(), g);
    total += w;
    // The tetrahedron's centroid (G + A + B + C) / 4, the division left to the end for int.
    for (int k = 0; k < 3; ++k) {
      const Moment<T> corners =
          Moment<T>(g[k]) + Moment<T>(a[k]) + Moment<T>(b[k]) + Moment<T>(c[k]);
      if constexpr (std::is_integral_v<T>)
        moment[k] += Moment<T>(w) * corners;
      else
        moment[k] += w * (corners / T(4));
    }
  });
  // A mesh without triangles ends here too, before the division by zero.
  if (total == 0) throwError<MathError>(where, "The mesh encloses no volume");
  Vector<T> result(3);
  for (int k = 0; k < 3; ++k) {
    // The int moments still carry the factor 4 of the centroid, which is divided out here; the
    // result is cut toward zero and held within the range of int.
    if constexpr (std::is_integral_v<T>)
      result[k] = T(std::clamp(std::trunc(moment[k] / (4 * (long double)total)),
                               (long double)INT_MIN, (long double)INT_MAX));
    else
      result[k] = moment[k] / total;
  }
  return result;
}

// Queries.

template <class T>
T TriMesh<T>::closestPoint(const Vector<T>& p, Vector<T>& q) const {
  if constexpr (std::is_integral_v<T>) {
    refuseType<T>("closestPoint(const Vectori&,Vectori&) const");
  } else {
    const char* where = "T TriMesh<T>::closestPoint(const Vector<T>&,Vector<T>&) const";
    if (this->getNumVertices() == 0) throwError<SizeError>(where, "This shape contains no vertex");
    const Vector<T>& first = (*this)[0];
    // Vertex 0 is the first candidate, so a mesh without triangles answers with it.
    T best = first.distance(p);
    const int d = first.getSize();
    q.setSize(d);
    std::vector<T> nearest(first.data(), first.data() + d);
    std::vector<T> point(d);
    forEachTriangle(d, where, [&](int, const Vector<T>& a, const Vector<T>& b, const Vector<T>& c) {
      const T distance = Triangle<T>::nearestPoint(a, b, c, p, point.data());
      // Only a strictly smaller distance replaces the candidate, so the first of equally near
      // points wins. The swap saves a copy; the next call overwrites the old values in point.
      if (best > distance) {
        best = distance;
        nearest.swap(point);
      }
    });
    std::copy(nearest.begin(), nearest.end(), q.data());
    return best;
  }
}

template <class T>
bool TriMesh<T>::contains(const Vector<T>& p) const {
  if constexpr (std::is_integral_v<T>) {
    refuseType<T>("bool TriMesh<T>::contains(const Vector<T>&) const");
  } else {
    const char* where = "bool TriMesh<T>::contains(const Vector<T>&) const";
    if (this->getNumVertices() == 0) throwError<SizeError>(where, "This shape contains no vertex");
    if (this->getSpace() != 3) throwError<SizeError>(where, notThreeDimensional);
    if (p.getSize() != 3) throwError<SizeError>(where, "The two vectors have different sizes");
    // A point outside the bounding box needs no ray. For the others, an edge from p to a point
    // outside the box is crossed with the triangles, and the parity of the crossings decides.
    const BoundingBox<T> box = this->boundingBox();
    if (!box.contains(p)) return false;
    const Vector<T>& low = box.getVertex1();
    Edge<T> edge(3);
    edge[0] = p;
    Vector<T>& end = edge[1];
    Vector<T> crossing(3);
    T normal[3];
    // n is a view of the array normal, so what faceNormal writes below reaches contains and
    // intersects through it.
    const Vector<T> n(3, normal);
    const Vector<T>* corner[3];
    int count = 0;
    for (int attempt = 0; attempt < 10000; ++attempt) {
      // The far end lies more than 1 below the box's first vertex on each axis, hence outside the
      // mesh. The unequal steps turn the edge at each attempt: the offsets are (1.1, 1.11, 1.111),
      // then (2.1, 3.21, 4.211).
      const double offsets[3] = {1.1 + attempt, 1.11 + 2.1 * attempt, 1.111 + 3.1 * attempt};
      T lower[3], upper[3];
      for (int k = 0; k < 3; ++k) {
        end[k] = T(low[k] - offsets[k]);
        lower[k] = std::min(p[k], end[k]);
        upper[k] = std::max(p[k], end[k]);
      }
      count = 0;
      bool abandoned = false;
      for (int t = 0; t < getNumTriangles() && !abandoned; ++t) {
        if (!corners(t, 3, where, corner)) continue;
        // Triangles whose extent misses that of the edge on some axis are skipped cheaply. A
        // triangle that holds p is not lost, since p is an end of the edge.
        bool apart = false;
        for (int k = 0; k < 3 && !apart; ++k) {
          const T a = (*corner[0])[k], b = (*corner[1])[k], c = (*corner[2])[k];
          apart = std::min({a, b, c}) > upper[k] || lower[k] > std::max({a, b, c});
        }
        if (apart) continue;
        const Triangle<T>& face = *triangles[t];
        faceNormal(corner[0]->data(), corner[1]->data(), corner[2]->data(), normal);
        // A point on the surface counts as contained.
        if (face.contains(p, n)) return true;
        const int meeting = face.intersects(edge, crossing, n);
        // Only a crossing strictly inside a triangle counts. One on a side would also be met by
        // the neighbouring triangle and spoil the parity, so this edge is given up and the next
        // direction tried with a new count.
        if (meeting == 1) ++count;
        abandoned = meeting == 2;
      }
      if (!abandoned) break;
    }
    // Going out from an inner point passes the surface an odd number of times.
    return count % 2 == 1;
  }
}

// Files.

template <class T>
int TriMesh<T>::read(std::istream& in) {
  const char* where = "int TriMesh<T>::read(istream&)";
  // Everything is read into local objects first: vertices, triangle count and corners, normals
  // flag, normals.
  Vertices<T> vertices;
  const int code = vertices.read(in);
  const int n = vertices.getNumVertices();
  const int space = vertices.getSpace();
  // Counts and positions are integers whatever T is, hence the reader of the int mesh.
  typename TriMesh<int>::FileReader integers(in, where);
  requireMarker(in, where);
  const int m = integers.count();
  std::vector<int> corners;
  try {
    integers.vertices(m, 3, corners);
  } catch (FileFormatError& error) {
    // The reader's error is renamed to say what was being read, then rethrown as the same object.
    error.setWhat("Missing or invalid triangle in shape file");
    throw;
  }
  // pushTriangle does not test positions, so they have to be tested here.
  for (int v : corners)
    if (v < 0 || v >= n)
      throwError<FileFormatError>(where, "Triangle vertex position out of range in shape file");
  requireMarker(in, where);
  const int flag = integers.header();
  if (flag != 0 && flag != 1)
    throwError<FileFormatError>(where, "Invalid normals flag in shape file");
  TriMesh loaded(vertices);
  Vector<int> triangle(3);
  for (int t = 0; t < m; ++t) {
    std::copy_n(corners.data() + 3 * std::size_t(t), 3, triangle.data());
    loaded.pushTriangle(triangle);
  }
  if (flag == 1) {
    std::vector<T> values;
    typename Shape<T>::FileReader reals(in, where);
    try {
      reals.vertices(n, space, values);
    } catch (FileFormatError& error) {
      error.setWhat("Missing or invalid normal coordinate in shape file");
      throw;
    }
    loaded.normals = Vertices<T>(space, n, 0, 0);
    for (int k = 0; k < n; ++k) {
      Vector<T>& normal = loaded.normals[k];
      std::copy_n(values.data() + std::size_t(k) * space, space, normal.data());
      // The printed digits need not give unit length exactly.
      normal.normalize();
    }
  } else {
    loaded.computeNormals();
  }
  // This mesh is untouched up to here, so an error in the file leaves it as it was. The triangles
  // are then swapped in instead of copied.
  Vertices<T>::assign(loaded);
  triangles.swap(loaded.triangles);
  triangleIndexes.swap(loaded.triangleIndexes);
  faces.swap(loaded.faces);
  stars.swap(loaded.stars);
  normals = loaded.normals;
  // The colours belonged to the vertices just replaced.
  vertexColors.reset();
  return code;
}

template <class T>
void TriMesh<T>::write(std::ostream& out) const {
  const char* where = "void TriMesh<T>::write(ostream&) const";
  const int n = this->getNumVertices();
  const int space = this->getSpace();
  // Collecting the lines first tests all positions before any output and gives the count for the
  // header. Removed triangles are left out, so the later ones get lower numbers when the file is
  // read.
  std::vector<const int*> lines;
  for (int t = 0; t < getNumTriangles(); ++t)
    if (faces[t].pool) lines.push_back(positions(t, where));
  {
    typename Shape<T>::FileWriter file(out, where);
    file.header(TriMeshShape);
    file.header(space);
    file.header(n);
    for (int i = 0; i < n; ++i) file.vertex((*this)[i], space);
    file.header((long long)lines.size());
    file.finish();
  }
  {
    typename TriMesh<int>::FileWriter file(out, where);
    Vector<int> line(3);
    for (const int* corners : lines) {
      std::copy_n(corners, 3, line.data());
      file.vertex(line, 3);
    }
    // Each writer is finished before the next one starts on the same stream, which keeps the
    // sections in order.
    file.finish();
  }
  typename Shape<T>::FileWriter file(out, where);
  // Normals are written only when there is one for each vertex; otherwise the flag 0 makes read
  // compute them.
  const bool withNormals = n > 0 && normals.getNumVertices() == n;
  file.header(withNormals ? 1 : 0);
  for (int k = 0; withNormals && k < n; ++k) file.vertex(normals[k], space);
  file.finish();
}

template <class T>
void TriMesh<T>::export2AsciiSTL(std::ostream& out) const {
  const char* where = "void TriMesh<T>::export2AsciiSTL(ostream&) const";
  if (this->getSpace() != 3 && hasTriangles()) throwError<SizeError>(where, notThreeDimensional);
  TextOutput output(out, where);
  std::string& text = output.text();
  text += "solid " + this->getName();
  output.endLine();
  // Sending the first line at once lets an unwritable stream fail before the facets are worked
  // out.
  output.send();
  forEachTriangle(3, where, [&](int, const Vector<T>& a, const Vector<T>& b, const Vector<T>& c) {
    T normal[3];
    // The facet normal comes from the corner order, not from the mesh's vertex normals; a
    // degenerate triangle prints zeros.
    faceNormal(a.data(), b.data(), c.data(), normal);
    normalize3(normal);
    text += "  facet normal";
    for (T component : normal) appendStlNumber(text, component, out);
    output.endLine();
    text += "    outer loop";
    output.endLine();
    for (const Vector<T>* corner : {&a, &b, &c}) {
      text += "      vertex";
      for (int k = 0; k < 3; ++k) appendStlNumber(text, (*corner)[k], out);
      output.endLine();
    }
    text += "    endloop";
    output.endLine();
    text += "  endfacet";
    output.endLine();
  });
  text += "endsolid " + this->getName();
  output.endLine();
  // The text still below the threshold of endLine goes out here.
  output.send();
}

#define VELLORA_TRI_MESH(T) template class TriMesh<T>;
VELLORA_FOR_EACH_COORDINATE_TYPE(VELLORA_TRI_MESH)
#undef VELLORA_TRI_MESH
