#include "geometry/shape.h"

#include <algorithm>
#include <functional>
#include <ostream>
#include <utility>
#include <vector>

#include "core/matherror.h"
#include "core/sizeerror.h"
#include "core/throwerror.h"
#include "core/usageerror.h"
#include "geometry/constvertexiterator.h"
#include "geometry/vertexiterator.h"

namespace {

// A vertex of a changing walk and its position in the walk.
template <class T>
struct Visit {
  int position;
  Vector<T>* vertex;
};

// Whether some slot may be visited twice. Distinct slot numbers prove that no slot is (numbers
// are unique within a pool, and two pools' equal numbers only make this answer "maybe").
template <class T>
bool mayRepeat(const std::vector<Visit<T>>& visits, const std::vector<int>& slots) {
  const std::size_t n = visits.size();
  if (n < 2) return false;
  const auto [low, high] = std::minmax_element(slots.begin(), slots.end());
  if (*low < 0 || std::size_t(*high) > 4 * n + 64) return true;
  std::vector<char> seen(std::size_t(*high) + 1, 0);
  for (int slot : slots) {
    if (seen[slot]) return true;
    seen[slot] = 1;
  }
  return false;
}

// The visits that reach their coordinate vector for the first time, in walk order.
template <class T>
std::vector<Visit<T>> withoutRepeats(const std::vector<Visit<T>>& visits) {
  std::vector<std::pair<Vector<T>*, int>> byVertex;
  byVertex.reserve(visits.size());
  for (const Visit<T>& visit : visits) byVertex.emplace_back(visit.vertex, visit.position);
  std::sort(byVertex.begin(), byVertex.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return std::less<Vector<T>*>()(a.first, b.first);
    return a.second < b.second;
  });
  std::vector<char> first(visits.size(), 0);
  for (std::size_t i = 0; i < byVertex.size(); ++i)
    if (i == 0 || byVertex[i].first != byVertex[i - 1].first) first[byVertex[i].second] = 1;
  std::vector<Visit<T>> kept;
  for (const Visit<T>& visit : visits)
    if (first[visit.position]) kept.push_back(visit);
  return kept;
}

// The vertices that an in-place operation changes: each distinct pool slot once, at the first
// position where the walk reaches it.
template <class T>
std::vector<Visit<T>> firstVisits(Shape<T>& shape) {
  std::vector<Visit<T>> visits;
  std::vector<int> slots;
  visits.reserve(std::max(shape.getSize(), 0));
  slots.reserve(visits.capacity());
  int position = 0;
  for (VertexIterator<T> it(shape); Vector<T>* vertex = it.current(); it++, ++position) {
    visits.push_back({position, vertex});
    slots.push_back(it.currentServerIndex());
  }
  return mayRepeat(visits, slots) ? withoutRepeats(visits) : visits;
}

// Calls apply(vertex, position) for each first visit of this shape; the other shape's vertex at
// the same walk position comes with it, and the pairing stops where the other's walk ends.
template <class T, class Apply>
void pairWithWalk(Shape<T>& shape, const Shape<T>& other, Apply apply) {
  ConstVertexIterator<T> it(other);
  int position = 0;
  for (const Visit<T>& visit : firstVisits(shape)) {
    for (; position < visit.position && it.current(); ++position) it++;
    const Vector<T>* paired = it.current();
    if (!paired) return;
    apply(*visit.vertex, *paired);
  }
}

const char* const typeNames[] = {"ClosedCurve",    "OpenCurve",      "ClosedCurveStack",
                                 "OpenCurveStack", "ClosedQuadMesh", "OpenQuadMesh",
                                 "Vertices",       "VertexStack",    "TriMesh"};

}  // namespace

template <class T>
Shape<T>::Shape(int space, int size, int capacity, int growth)
    : VertexClient<T>(space, size, capacity, growth) {}

template <class T>
Shape<T>& Shape<T>::operator=(const Shape& other) {
  this->assign(other);
  return *this;
}

template <class T>
int Shape<T>::getSpace() const {
  const VertexServer<T>* pool = this->getServer();
  return pool ? pool->getSpace() : 0;
}

template <class T>
void Shape<T>::requireCompatible(const Shape& other, const char* where, const char* what) const {
  if (getShapeType() != other.getShapeType() || getSpace() != other.getSpace() ||
      getSize() != other.getSize())
    throwError<UsageError>(where, what);
}

template <class T>
void Shape<T>::operator+=(const Shape& other) {
  requireCompatible(other, "void Shape<T>::operator+=(const Shape&)",
                    "Shapes are not compatible for addition");
  pairWithWalk(*this, other, [](Vector<T>& v, const Vector<T>& w) { v += w; });
}

template <class T>
void Shape<T>::operator-=(const Shape& other) {
  requireCompatible(other, "void Shape<T>::operator-=(const Shape&)",
                    "Shapes are not compatible for subtraction");
  pairWithWalk(*this, other, [](Vector<T>& v, const Vector<T>& w) { v -= w; });
}

template <class T>
void Shape<T>::print(const std::string& title, std::ostream& out) const {
  if (!title.empty()) out << title << std::endl;
  VertexClient<T>::print("Shape: " + name, out);
}

template <class T>
std::string Shape<T>::getShapeTypeName() const {
  const int code = getShapeType();
  return code >= 0 && code <= 8 ? typeNames[code] : "UnkwownShape";
}

template <class T>
Vector<T> Shape<T>::cog() const {
  const int n = getSize();
  if (n == 0)
    throwError<SizeError>("Vector<T> Shape<T>::cog() const", "This shape contains no vertex");
  Vector<T> sum(getSpace());
  sum.setZeros();
  for (ConstVertexIterator<T> it(*this); const Vector<T>* v = it.current(); it++) sum += *v;
  sum /= T(n);
  return sum;
}

template <class T>
void Shape<T>::translate(const Vector<T>& v) {
  for (const Visit<T>& visit : firstVisits(*this)) *visit.vertex += v;
}

template <class T>
void Shape<T>::scale(const Vector<T>& scales) {
  const int d = getSpace();
  if (scales.getSize() != d)
    throwError<SizeError>("void Shape<T>::scale(const Vector<T>&)", "Incorrect number of scales");
  for (const Visit<T>& visit : firstVisits(*this)) {
    Vector<T>& v = *visit.vertex;
    for (int k = 0; k < d; ++k) v[k] = ElementArithmetic<T>::mul(v[k], scales[k]);
  }
}

template <class T>
void Shape<T>::scale(T factor) {
  Vector<T> scales(getSpace());
  scales.fill(factor);
  scale(scales);
}

template <class T>
void Shape<T>::multiply(const Matrix<T>& m) {
  const std::vector<Visit<T>> visits = firstVisits(*this);
  if (visits.empty()) return;
  const int size = visits.front().vertex->getSize();
  if (m.getSize2() != size)
    throwError<SizeError>("Vector<T> Matrix<T>::operator*(const Vector<T>&)",
                          "Incompatible vector and matrix dimensions");
  if (m.getSize1() != size)
    throwError<SizeError>("void Shape<T>::multiply(const Matrix<T>&)",
                          "The matrix rows differ from the space dimension");
  Vector<T> product(size);
  for (const Visit<T>& visit : visits) {
    Vector<T>& v = *visit.vertex;
    for (int i = 0; i < size; ++i) product[i] = m[i].scalarProduct(v);
    v = product;
  }
}

template <class T>
void Shape<T>::center() {
  translate(-cog());
}

template <class T>
void Shape<T>::operator*=(T x) {
  for (const Visit<T>& visit : firstVisits(*this)) *visit.vertex *= x;
}

template <class T>
void Shape<T>::operator/=(T x) {
  if constexpr (std::is_integral_v<T>)
    if (x == 0) throwError<MathError>("void Shape<T>::operator/=(const T)", "Division by zero");
  for (const Visit<T>& visit : firstVisits(*this)) *visit.vertex /= x;
  for (int i = 0; i < extensions.getSize(); ++i)
    if (Shape* extension = extensions[i]) *extension /= x;
}

template <class T>
Vector<T> Shape<T>::toVector() const {
  const int d = getSpace();
  Vector<T> flat(getNumVertices() * d);
  flat.setZeros();
  T* out = flat.data();
  const T* end = out + std::max(flat.getSize(), 0);
  for (ConstVertexIterator<T> it(*this); const Vector<T>* v = it.current(); it++, out += d) {
    if (out == end) break;
    std::copy_n(v->data(), d, out);
  }
  return flat;
}

template <class T>
void Shape<T>::fromVector(const Vector<T>& v) {
  const int d = getSpace();
  if (v.getSize() != getNumVertices() * d)
    throwError<UsageError>("void Shape<T>::fromVector(const Vector<T>&)",
                           "Size mismatch between this shape and the argument vector");
  for (const Visit<T>& visit : firstVisits(*this))
    std::copy_n(v.data() + std::size_t(visit.position) * d, d, visit.vertex->data());
}

template <class T>
BoundingBox<T> Shape<T>::boundingBox() const {
  ConstVertexIterator<T> it(*this);
  const Vector<T>* first = it.current();
  BoundingBox<T> box;
  if (!first) {
    Vector<T> zeros(getSpace());
    zeros.setZeros();
    box.setVertex1(zeros);
    box.setVertex2(zeros);
    return box;
  }
  const int d = std::min(getSpace(), first->getSize());
  Vector<T> low(*first);
  Vector<T> high(*first);
  for (it++; const Vector<T>* v = it.current(); it++)
    for (int i = 0; i < d; ++i) {
      const T x = (*v)[i];
      if (x < low[i]) low[i] = x;
      if (x > high[i]) high[i] = x;
    }
  box.setVertex1(low);
  box.setVertex2(high);
  return box;
}

#define VELLORA_SHAPE(T) template class Shape<T>;
VELLORA_FOR_EACH_COORDINATE_TYPE(VELLORA_SHAPE)
#undef VELLORA_SHAPE
