/*
 * Implements a vertex set as a list of slot numbers into a pool, so that reordering and removing
 * vertices changes the list alone and moves no coordinates. Adding a vertex claims a slot at the
 * pool's end through newSlot and records its number at the wanted place in the list. These list
 * changes run through underVertexLock, since sets may share a pool. The nearest-point and matching
 * searches first copy coordinates into one flat array per set, grouped by coordinate, and then
 * work through that array in tight loops.
 */
#include "geometry/vertices.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numeric>
#include <ostream>
#include <type_traits>

#include "core/programerror.h"
#include "core/sizeerror.h"
#include "core/throwerror.h"
#include "core/usageerror.h"

namespace {

template <class T>
using Ops = ElementArithmetic<T>;

// Runs a list change inside the process-wide critical section shared by all vertex sets; an
// exception is carried out of the section and rethrown once it is left.
template <class Change>
void underVertexLock(Change&& change) {
  // OpenMP requires an exception thrown inside a critical region to be caught within it, so it is
  // parked here. The section is not reentrant: a change that calls another locking method of any
  // vertex set would deadlock.
  std::exception_ptr failure;
#pragma omp critical(vertices_vertex_operation)
  {
    try {
      change();
    } catch (...) {
      failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
}

const char* const sdistanceWhere = "T Vector<T>::sdistance(const Vector&) const";

template <class T>
void requireSize(const Vector<T>& v, int d, const char* where = sdistanceWhere) {
  if (v.getSize() != d) throwError<SizeError>(where, "The two vectors have different sizes");
}

// The coordinates of a set, coordinate by coordinate: coordinate k of vertex i at k * length + i,
// the list repeated `copies` times and padded with zeros to `length` per coordinate. Every vertex
// must have d coordinates.
template <class T>
std::vector<T> coordinateColumns(const Vertices<T>& set, int d, int copies, int length,
                                 const char* where) {
  const int n = set.getNumVertices();
  // With d = 2, three vertices, two copies and length 8, coordinate 1 of vertex 2 in the second
  // copy lies at 1 * 8 + 1 * 3 + 2 = 13.
  std::vector<T> columns(std::size_t(d) * length, T(0));
  for (int i = 0; i < n; ++i) {
    const Vector<T>& v = set[i];
    requireSize(v, d, where);
    for (int c = 0; c < copies; ++c)
      for (int k = 0; k < d; ++k) columns[std::size_t(k) * length + c * n + i] = v[k];
  }
  return columns;
}

// The squared distances from a point to every vertex of a set held in columns (m per
// coordinate), each summed over the coordinates in order, as Vector::sdistance does.
template <class T>
void squaredDistances(const Vector<T>& point, const std::vector<T>& columns, int m,
                      std::vector<T>& distances) {
  // Callers reuse one buffer for many points, so the sums of the previous point must be cleared.
  std::fill(distances.begin(), distances.end(), T(0));
  T* out = distances.data();
  for (int k = 0; k < point.getSize(); ++k) {
    const T* column = columns.data() + std::size_t(k) * m;
    const T x = point[k];
    // The inner loop runs over neighbouring elements, one coordinate of all vertices at a time;
    // the sum for a vertex is complete only after the last coordinate.
    for (int b = 0; b < m; ++b) {
      const T difference = Ops<T>::sub(column[b], x);
      out[b] = Ops<T>::add(out[b], Ops<T>::mul(difference, difference));
    }
  }
}

// The first position of the strictly smallest distance.
template <class T>
int nearest(const std::vector<T>& distances, T& best) {
  int found = 0;
  // Starts from a real distance, so the vector must not be empty. Distances 5, 3, 3 give position
  // 1.
  best = distances[0];
  for (std::size_t b = 1; b < distances.size(); ++b)
    if (best > distances[b]) {
      best = distances[b];
      found = int(b);
    }
  return found;
}

}  // namespace

template <class T>
Vertices<T>::ConcreteIterator::ConcreteIterator(const Vertices& set)
    : vertexSet(const_cast<Vertices*>(&set)), position(0) {
  this->location.setSize(1);
  rewind();
}

template <class T>
const Vector<unsigned int>& Vertices<T>::ConcreteIterator::locator() const {
  this->location[0] = unsigned(position);
  return this->location;
}

template <class T>
int Vertices<T>::ConcreteIterator::currentServerIndex() const {
  // Gives the slot number in the pool, which differs from the position once the list has been
  // reordered or cut.
  return this->currentVertex ? vertexSet->indexes[position] : -1;
}

template <class T>
void Vertices<T>::ConcreteIterator::rewind() {
  position = 0;
  this->currentVertex = vertexSet->indexes.empty() ? nullptr : &(*vertexSet)[0];
}

template <class T>
void Vertices<T>::ConcreteIterator::step() {
  const int n = vertexSet->getNumVertices();
  // The position stops at the vertex count, so stepping on past the end keeps giving null.
  if (position < n) ++position;
  this->currentVertex = position < n ? &(*vertexSet)[position] : nullptr;
}

template <class T>
Vertices<T>::Vertices(int space, int n, int capacity, int growth)
    : Shape<T>(space, n, capacity, growth), indexes(std::max(n, 0)) {
  // Entry i names slot i; a negative n gives an empty list.
  std::iota(indexes.begin(), indexes.end(), 0);
}

template <class T>
Vertices<T>::Vertices(const std::string& file) {
  this->load(file);
}

template <class T>
Vertices<T>& Vertices<T>::operator=(const Vertices& other) {
  this->assign(other);
  return *this;
}

template <class T>
void Vertices<T>::assign(const VertexClient<T>& other) {
  if (&other == this) return;
  const Vertices* set = dynamic_cast<const Vertices*>(&other);
  if (!set)
    throwError<UsageError>("void Vertices<T>::assign(const VertexClient<T>&)",
                           "The shape is not a vertex set");
  VertexClient<T>::assign(other);
  // The slot numbers mean something only together with the pool taken over in the line above. Both
  // sets now name the same slots, so writing a coordinate through one shows in the other.
  indexes = set->indexes;
}

template <class T>
Vector<T>& Vertices<T>::operator[](const Vector<unsigned int>& locator) {
  return (*this)[int(locator[0])];
}

template <class T>
const Vector<T>& Vertices<T>::operator[](const Vector<unsigned int>& locator) const {
  return (*this)[int(locator[0])];
}

template <class T>
int Vertices<T>::read(std::istream& in) {
  typename Shape<T>::FileReader file(in, "int Vertices<T>::read(istream&)");
  const int code = file.header();
  const int space = file.space();
  const int n = file.count();
  std::vector<T> coordinates;
  // All vertices are read before the pool is made and the set changed, so an exception while
  // parsing leaves the set as it was.
  file.vertices(n, space, coordinates);
  auto* pool = new VertexServer<T>(space, n, 0, 0);
  for (int i = 0; i < n; ++i)
    std::copy_n(coordinates.data() + std::size_t(i) * space, space, (*pool)[i].data());
  this->setServer(*pool);
  indexes.resize(n);
  std::iota(indexes.begin(), indexes.end(), 0);
  return code;
}

template <class T>
void Vertices<T>::write(std::ostream& out) const {
  typename Shape<T>::FileWriter file(out, "void Vertices<T>::write(ostream&) const");
  const int space = this->getSpace();
  file.header(getShapeType());
  file.header(space);
  file.header(getNumVertices());
  // Follows the list and not the pool: slots the list does not name are left out, and a slot named
  // twice is written twice.
  for (int i = 0; i < getNumVertices(); ++i) file.vertex((*this)[i], space);
  file.finish();
}

template <class T>
void Vertices<T>::print(const std::string& title, std::ostream& out) const {
  Shape<T>::print(title, out);
  out << " Size = " << indexes.size() << std::endl;
  out << " Indexes = " << std::endl;
  for (int slot : indexes) out << "   " << slot << std::endl;
}

template <class T>
void Vertices<T>::setSize(int n, bool autoIndex) {
  const int c = getNumVertices();
  // Numbering goes on from the last entry: the list 4, 7 grown to five entries becomes 4, 7, 8, 9,
  // 10. This sets numbers only; the pool is not enlarged to hold them.
  const int next = c > 0 ? indexes[c - 1] + 1 : 0;
  // Without automatic numbering the added entries all name slot 0 until the caller sets them.
  indexes.resize(std::max(n, 0), 0);
  if (autoIndex)
    for (int k = c; k < n; ++k) indexes[k] = next + (k - c);
}

// Claims the pool's next slot for a copy of v and returns its number; the caller puts it in the
// list. Both checks come before the pool grows, so a refused vertex changes nothing. Must run
// under the vertex lock, because reading the size and raising it have to happen as one step.
template <class T>
int Vertices<T>::newSlot(const Vector<T>& v, const char* where) {
  VertexServer<T>* pool = this->getServer();
  if (!pool) throwError<UsageError>(where, "This vertex set has no vertex pool");
  if (v.getSize() != pool->getSpace())
    throwError<SizeError>(where, "The vertex size differs from the space dimension");
  const int slot = pool->getSize();
  pool->setSize(slot + 1);
  // v may itself lie in this pool: growth leaves existing vectors where they are, so the reference
  // still holds.
  Vector<T>& target = (*pool)[slot];
  // v can even be the claimed slot, if it was a spare slot above the size.
  if (&target != &v) target = v;
  return slot;
}

template <class T>
void Vertices<T>::append(const Vector<T>& v) {
  // The slot is claimed before the list is touched, so an exception from newSlot leaves the list
  // unchanged.
  underVertexLock(
      [&] { indexes.push_back(newSlot(v, "void Vertices<T>::append(const Vector<T>&)")); });
}

template <class T>
void Vertices<T>::prepend(const Vector<T>& v) {
  underVertexLock([&] {
    const int slot = newSlot(v, "void Vertices<T>::prepend(const Vector<T>&)");
    // Only the list entry goes to the front; the coordinates still sit at the end of the pool.
    indexes.insert(indexes.begin(), slot);
  });
}

template <class T>
void Vertices<T>::insert(int k, const Vector<T>& v) {
  underVertexLock([&] {
    const int slot = newSlot(v, "void Vertices<T>::insert(int,const Vector<T>&)");
    // k may run from 0 to the vertex count, where the count itself means the end.
    indexes.insert(indexes.begin() + k, slot);
  });
}

template <class T>
void Vertices<T>::append(const Vertices& other) {
  underVertexLock([&] {
    const int n = getNumVertices();
    const int m = other.getNumVertices();
    // On a common pool the slot numbers are enough, and both sets then share those vertices. Two
    // sets without any pool also take this branch.
    if (this->getServer() == other.getServer()) {
      indexes.resize(n + m);
      // Works for a set appended to itself, since m was read before the resize: 0, 1 becomes 0, 1,
      // 0, 1.
      for (int i = 0; i < m; ++i) indexes[n + i] = other.indexes[i];
      return;
    }
    if (m == 0) return;
    const char* where = "void Vertices<T>::append(const Vertices&)";
    VertexServer<T>* pool = this->getServer();
    if (!pool) throwError<UsageError>(where, "This vertex set has no vertex pool");
    // Checked before the pool or the list grows, so a mismatch leaves both as they were.
    if (other.getSpace() != pool->getSpace())
      throwError<SizeError>(where, "The vertex size differs from the space dimension");
    const int s = pool->getSize();
    // Numbers of another pool mean nothing here, so the vertices are copied into fresh slots: a
    // pool of size 10 takes three vertices as slots 10 to 12.
    pool->setSize(s + m);
    indexes.resize(n + m);
    for (int i = 0; i < m; ++i) {
      (*pool)[s + i] = other[i];
      indexes[n + i] = s + i;
    }
  });
}

template <class T>
void Vertices<T>::remove(int i) {
  // The slot stays in the pool with its coordinates, as other sets may name it.
  underVertexLock([&] { indexes.erase(indexes.begin() + i); });
}

template <class T>
void Vertices<T>::remove(int first, int last) {
  // last is included, hence the + 1: removing 1 to 2 from a, b, c, d leaves a, d.
  underVertexLock([&] { indexes.erase(indexes.begin() + first, indexes.begin() + last + 1); });
}

template <class T>
void Vertices<T>::removeOutside(int first, int last) {
  underVertexLock([&] {
    // An empty range keeps the whole list instead of clearing it.
    if (last < first) return;
    const int n = getNumVertices();
    // The tail goes first, while first and last still count from the original front: keeping 1 to
    // 3 of six entries drops 4 and 5, then 0. A negative last is raised to 0 and clears the list.
    if (last < n - 1) indexes.erase(indexes.begin() + std::max(last + 1, 0), indexes.end());
    // A first beyond the remaining entries is cut to their number and empties the list.
    if (first >= 1)
      indexes.erase(indexes.begin(),
                    indexes.begin() + std::min<std::size_t>(first, indexes.size()));
  });
}

template <class T>
void Vertices<T>::reverse() {
  underVertexLock([&] { std::reverse(indexes.begin(), indexes.end()); });
}

template <class T>
void Vertices<T>::setOrigin(int k) {
  underVertexLock([&] {
    // Entry k comes to the front and those before it follow at the end: a, b, c, d with k = 1
    // becomes b, c, d, a. A k outside the list changes nothing.
    if (k > 0 && k < getNumVertices())
      std::rotate(indexes.begin(), indexes.begin() + k, indexes.end());
  });
}

template <class T>
int Vertices<T>::findMax(int axis) const {
  // The strict comparison returns the first of equal vertices. An empty set also gives 0, so the
  // caller must check for that before using the result.
  int best = 0;
  for (int i = 1; i < getNumVertices(); ++i)
    if ((*this)[i][axis] > (*this)[best][axis]) best = i;
  return best;
}

template <class T>
int Vertices<T>::findMin(int axis) const {
  int best = 0;
  for (int i = 1; i < getNumVertices(); ++i)
    if ((*this)[i][axis] < (*this)[best][axis]) best = i;
  return best;
}

template <class T>
void Vertices<T>::closestPoints(const Vertices& other, int& i, int& j) const {
  const int n = getNumVertices();
  const int m = other.getNumVertices();
  if (n == 0 || m == 0)
    throwError<SizeError>("void Vertices<T>::closestPoints(const Vertices&,int&,int&) const",
                          "A vertex set is empty");
  // The first vertex fixes the dimension that every vertex of both sets is then held to.
  const int d = (*this)[0].getSize();
  const std::vector<T> columns = coordinateColumns(other, d, 1, m, sdistanceWhere);
  std::vector<T> distances(m);
  T best = T(0);
  i = j = 0;
  for (int a = 0; a < n; ++a) {
    requireSize((*this)[a], d);
    squaredDistances((*this)[a], columns, m, distances);
    // The first real distance seeds the search, as integer types have no infinity. Among equal
    // pairs the lowest i wins, then the lowest j.
    if (a == 0) best = distances[0];
    for (int b = 0; b < m; ++b)
      if (best > distances[b]) {
        best = distances[b];
        i = a;
        j = b;
      }
  }
}

template <class T>
Vector<int> Vertices<T>::closestPointMap(const Vertices& other) const {
  const int n = getNumVertices();
  const int m = other.getNumVertices();
  Vector<int> map(n);
  // Comes before the check of the other set, so two empty sets give an empty map and no exception.
  if (n == 0) return map;
  if (m == 0)
    throwError<SizeError>("Vector<int> Vertices<T>::closestPointMap(const Vertices&) const",
                          "The other vertex set is empty");
  const int d = (*this)[0].getSize();
  // Laid out once and used for every vertex of this set.
  const std::vector<T> columns = coordinateColumns(other, d, 1, m, sdistanceWhere);
  std::vector<T> distances(m);
  for (int a = 0; a < n; ++a) {
    requireSize((*this)[a], d);
    squaredDistances((*this)[a], columns, m, distances);
    T best;
    map[a] = nearest(distances, best);
  }
  return map;
}

template <class T>
int Vertices<T>::findMatch(const Vertices& other) const {
  const int n = getNumVertices();
  if (n != other.getNumVertices())
    throwError<SizeError>("int Vertices<T>::findMatch(const Vertices&) const", "Size mismatch");
  // With one vertex or none, 0 is the sole shift.
  if (n <= 1) return 0;
  // Score of shift s: the sum over t of vertex (s + t) mod n here . other's vertex t, each dot
  // product and the sum accumulated in order as Vector::scalarProduct does. A block of
  // consecutive shifts is scored at once over the list held twice.
  constexpr int block = 16;
  const char* where = "T Vector<T>::scalarProduct(const Vector&) const";
  const int d = (*this)[0].getSize();
  // The furthest element read is (n - 1) + (n - 1) + (block - 1) = 2n + 13, so the padding keeps
  // the last block inside its column.
  const int length = 2 * n + block;
  const std::vector<T> here = coordinateColumns(*this, d, 2, length, where);
  const std::vector<T> there = coordinateColumns(other, d, 1, n, where);
  T best = T(0);
  int result = 0;
  for (int s0 = 0; s0 < n; s0 += block) {
    T score[block] = {};
    for (int t = 0; t < n; ++t) {
      T dot[block] = {};
      for (int k = 0; k < d; ++k) {
        // Points at the partner of vertex t for shift s0, and a[j] at the one for shift s0 + j.
        // Holding the list twice replaces the modulo: with n = 5, t = 4 and shift 3, entry 7 is
        // vertex 2 again.
        const T* a = here.data() + std::size_t(k) * length + s0 + t;
        const T b = there[std::size_t(k) * n + t];
        for (int j = 0; j < block; ++j) dot[j] = Ops<T>::add(dot[j], Ops<T>::mul(a[j], b));
      }
      for (int j = 0; j < block; ++j) score[j] = Ops<T>::add(score[j], dot[j]);
    }
    // Drops the scores of shifts from n on: with n = 20 the second block keeps shifts 16 to 19.
    for (int j = 0; j < block && s0 + j < n; ++j) {
      // Shift 0 seeds the best score because all scores may be negative; later shifts must beat it
      // strictly, so the lowest shift wins a tie.
      if (s0 + j == 0)
        best = score[0];
      else if (score[j] > best) {
        best = score[j];
        result = s0 + j;
      }
    }
  }
  return result;
}

template <class T>
void Vertices<T>::match(const Vertices& other) {
  // The shift found is the index of the vertex that belongs opposite vertex 0 of the other set,
  // which is just what setOrigin brings to the front.
  setOrigin(findMatch(other));
}

template <class T>
Vector<T> Vertices<T>::meanDirection(const Vector<T>& origin, bool weighted) const {
  // The choice is made at compile time, so the trigonometry is not instantiated for integer
  // coordinates, which get a default-constructed vector.
  if constexpr (std::is_integral_v<T>) {
    return Vector<T>();
  } else {
    if (this->getSpace() != 2)
      throwError<ProgramError>("Vector<T> Vertices<T>::meanDirectionVector(...) const",
                               "Space dimension is not 2");
    T s = 0, c = 0, w = 0;
    for (int i = 0; i < getNumVertices(); ++i) {
      const Vector<T> d = (*this)[i] - origin;
      const T r = d.norm();
      // Doubling the angle makes opposite directions equal, so this averages axes and not arrows:
      // 0 and 180 degrees become 0 and 360 and reinforce each other, while 0 and 90 become 0 and
      // 180 and cancel.
      const T a = T(2) * std::atan2(d[1] / r, d[0] / r);
      // Weighted, a vertex counts by its distance from the origin; otherwise each counts as 1.
      const T weight = weighted ? r : T(1);
      s += std::sin(a) * weight;
      c += std::cos(a) * weight;
      w += weight;
    }
    const T cMean = c / w;
    const T sMean = s / w;
    // The length tells how well the axes agree: apart from rounding it runs from 0, when they
    // cancel, to 1, when they are all the same.
    const T length = std::sqrt(cMean * cMean + sMean * sMean);
    // Halving undoes the doubling, so the result points between -90 and 90 degrees.
    const T phi = T(0.5) * std::atan2(sMean, cMean);
    Vector<T> result(2);
    result[0] = length * std::cos(phi);
    result[1] = length * std::sin(phi);
    return result;
  }
}

template <class T>
Vector<T> Vertices<T>::meanDirection(bool weighted) const {
  return meanDirection(this->cog(), weighted);
}

#define VELLORA_VERTICES(T) template class Vertices<T>;
VELLORA_FOR_EACH_COORDINATE_TYPE(VELLORA_VERTICES)
#undef VELLORA_VERTICES
