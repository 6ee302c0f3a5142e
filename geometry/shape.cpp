/*
 * Implements what the kinds of shape have in common on top of a walk over their vertices: in-place
 * arithmetic, distances and neighbours, moments and registration, and the text format. Operations
 * that only read take the walk as it comes, so a vertex listed twice counts twice; those that
 * change vertices first collect the distinct ones and change each once. Saving renders the whole
 * text in memory before it touches the file. Loading by name reads the type code, picks the kind
 * and lets that kind read the file from its start.
 */
#include "geometry/shape.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <sstream>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/fileformaterror.h"
#include "core/fileinfo.h"
#include "core/filereaderror.h"
#include "core/filewriteerror.h"
#include "core/matherror.h"
#include "core/numberformat.h"
#include "core/sizeerror.h"
#include "core/throwerror.h"
#include "core/usageerror.h"
#include "core/valueerror.h"
#include "core/wholefile.h"
#include "geometry/constvertexiterator.h"
#include "geometry/curve.h"
#include "geometry/curvestack.h"
#include "geometry/quadmesh.h"
#include "geometry/trimesh.h"
#include "geometry/vertexiterator.h"
#include "geometry/vertexstack.h"
#include "geometry/vertices.h"

namespace {

// A vertex of a changing walk and its position in the walk.
template <class T>
struct Visit {
  // Counts from 0 without gaps in a full walk; withoutRepeats relies on this when it uses
  // positions as indices into an array of flags.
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
  // Bounds the flag array by the size of the walk: with 10 vertices the highest slot may be 104,
  // while 105 or a negative slot answers "maybe". That answer costs only the sort in
  // withoutRepeats, never a wrong result.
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
  // Equal addresses end up side by side with the earliest position in front. std::less orders
  // pointers into separate allocations, for which the plain operator promises no consistent order.
  std::sort(byVertex.begin(), byVertex.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return std::less<Vector<T>*>()(a.first, b.first);
    return a.second < b.second;
  });
  std::vector<char> first(visits.size(), 0);
  // For a walk A, B, A, C the sorted pairs are A0, A2, B1, C3 if the addresses rise in that order,
  // so positions 0, 1 and 3 are flagged.
  for (std::size_t i = 0; i < byVertex.size(); ++i)
    if (i == 0 || byVertex[i].first != byVertex[i - 1].first) first[byVertex[i].second] = 1;
  std::vector<Visit<T>> kept;
  // Filtering the original list, not the sorted one, restores walk order, which pairWithWalk needs
  // because its second iterator only moves forward.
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
  // A negative size would turn into a huge unsigned number in reserve, hence the lower bound of 0.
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
  // A repeated vertex takes only the partner of its first position: for A, B, A against p, q, r, A
  // is combined with p, B with q, and r is not used.
  for (const Visit<T>& visit : firstVisits(shape)) {
    // Catches up over the positions that firstVisits dropped: after positions 0 and 1, a visit at
    // 3 moves the other walk past its vertex 2, so that 3 meets 3.
    for (; position < visit.position && it.current(); ++position) it++;
    const Vector<T>* paired = it.current();
    if (!paired) return;
    apply(*visit.vertex, *paired);
  }
}

// Indexed by type code like the suffixes, so both tables must keep the order of the ShapeType
// values; their users check the range 0 to 8 before indexing.
const char* const typeNames[] = {"ClosedCurve",    "OpenCurve",      "ClosedCurveStack",
                                 "OpenCurveStack", "ClosedQuadMesh", "OpenQuadMesh",
                                 "Vertices",       "VertexStack",    "TriMesh"};

// The suffix that save gives each kind, by type code.
const char* const suffixes[] = {"cv", "cv", "cs", "cs", "qm", "qm", "vx", "vs", "tm"};

const char* const loadFileWhere = "Shape<T>* Shape<T>::loadFile(const string&)";

// The one place where a type code becomes a kind: the kind's file constructor reads the whole
// file.
template <class T>
Shape<T>* newShapeFromFile(int code, const std::string& file) {
  // Closed and open codes of a kind share one constructor, which is given the file name alone and
  // so has to find the closure in the file itself.
  switch (code) {
    case ClosedCurveShape:
    case OpenCurveShape:
      return new Curve<T>(file);
    case ClosedCurveStackShape:
    case OpenCurveStackShape:
      return new CurveStack<T>(file);
    case ClosedQuadMeshShape:
    case OpenQuadMeshShape:
      return new QuadMesh<T>(file);
    case VerticesShape:
      return new Vertices<T>(file);
    case VertexStackShape:
      return new VertexStack<T>(file);
    case TriMeshShape:
      return new TriMesh<T>(file);
    default:
      throwFileError<FileFormatError>(loadFileWhere, "Unknown shape type", file);
  }
}

// A header token: one marker character and an integer, with or without blanks between them.
// False when either is missing or the integer is malformed.
bool readMarkedInteger(std::istream& in, std::string& word, char& marker, int& value,
                       bool& inRange) {
  // Both "#4" and "# 4" give marker '#' and value 4: in the second, the first word is empty once
  // its marker is gone and the next word is read. "#4x" fails because the number does not use up
  // the word. The marker is handed back unchecked, so the caller decides which characters it
  // accepts.
  if (!(in >> word)) return false;
  marker = word[0];
  word.erase(0, 1);
  if (word.empty() && !(in >> word)) return false;
  return parseNumber(word.c_str(), value, inRange) == word.size();
}

// A coordinate as shape files and deformation tables write it: integers in decimal, reals at six
// significant digits, float widened to double.
template <class T>
void appendCoordinate(std::string& text, T value) {
  // Reals lose precision on their way through a file: at six significant digits 123456.7 is
  // written as 123457.
  if constexpr (std::is_integral_v<T>)
    appendNumber(text, (long long)value);
  else if constexpr (std::is_same_v<T, float>)
    appendNumber(text, double(value), 6);
  else
    appendNumber(text, value, 6);
}

// Calls visit with each vertex of a shape in walk order: straight over the slot lists of a
// vertex set or of a stack's levels, through the iterator for any other kind.
template <class T, class Visit>
void forEachVertex(const Shape<T>& shape, Visit visit) {
  const auto overList = [&](const Vertices<T>& set) {
    const int n = set.getNumVertices();
    for (int i = 0; i < n; ++i) visit(set[i]);
  };
  // The two direct paths are shortcuts and must visit in the same order as the iterator, because
  // nearestNeighbors matches positions in walkOf, filled from here, with positions in locatorsOf,
  // filled by the iterator.
  if (const auto* set = dynamic_cast<const Vertices<T>*>(&shape)) {
    overList(*set);
  } else if (const auto* stack = dynamic_cast<const VertexStack<T>*>(&shape)) {
    for (int k = 0; k < stack->getHeight(); ++k) overList((*stack)[k]);
  } else {
    for (ConstVertexIterator<T> it(shape); const Vector<T>* v = it.current(); it++) visit(*v);
  }
}

// The vertices of a shape in walk order.
template <class T>
std::vector<const Vector<T>*> walkOf(const Shape<T>& shape) {
  // The pointers borrow the shape's own vectors, so the list is valid only while the shape lives
  // and its vertex storage stays in place.
  std::vector<const Vector<T>*> vertices;
  vertices.reserve(std::max(shape.getSize(), 0));
  forEachVertex(shape, [&](const Vector<T>& v) { vertices.push_back(&v); });
  return vertices;
}

// The position and square distance of the first nearest of the candidates to v, the
// candidate at `skip` left out; at least one other candidate is required.
template <class T>
std::pair<std::size_t, T> nearestCandidate(const Vector<T>& v,
                                           const std::vector<const Vector<T>*>& candidates,
                                           std::size_t skip = std::size_t(-1)) {
  // The search starts at the first candidate that is not skipped, and the strict comparison below
  // keeps the earlier of two equals: square distances 4, 1, 1 give index 1. The default skip
  // equals no index, so nothing is left out.
  std::size_t nearest = skip == 0 ? 1 : 0;
  T best = v.sdistance(*candidates[nearest]);
  for (std::size_t j = nearest + 1; j < candidates.size(); ++j) {
    if (j == skip) continue;
    const T d = v.sdistance(*candidates[j]);
    if (d < best) {
      best = d;
      nearest = j;
    }
  }
  return {nearest, best};
}

// The locators of a shape's vertices in walk order.
template <class T>
std::vector<Vector<unsigned int>> locatorsOf(const Shape<T>& shape) {
  std::vector<Vector<unsigned int>> locators;
  locators.reserve(std::max(shape.getSize(), 0));
  for (ConstVertexIterator<T> it(shape); it.current(); it++) locators.push_back(it.locator());
  return locators;
}

// The sum over pairs of (v - a)(w - b)^T, vertex v of the shape in walk order paired with
// partner(i); a partner of another dimension fails as adding outer products would.
template <class T, class Partner>
SquareMatrix<T> crossCovariance(const Shape<T>& shape, const Vector<T>& a, const Vector<T>& b,
                                Partner partner) {
  using Ops = ElementArithmetic<T>;
  const int d = shape.getSpace();
  SquareMatrix<T> H;
  H.setZeros(d);
  Vector<T> x(d);
  int i = 0;
  forEachVertex(shape, [&](const Vector<T>& v) {
    // The partner is asked for exactly once per vertex, with i counting up in walk order.
    const Vector<T>& w = partner(i++);
    // Tested for each pair, since partners can come from a lookup in another shape; the coordinate
    // loops below index up to d without a check of their own.
    if (w.getSize() != d || b.getSize() != d)
      throwError<SizeError>("void Matrix<T>::operator+=(const Matrix&)",
                            "The dimensions of the two matrices differ");
    for (int r = 0; r < d; ++r) x[r] = Ops::sub(v[r], a[r]);
    // Adds one outer product: x = (1, 2) with w - b = (3, 4) adds 3, 4 to row 0 and 6, 8 to row 1.
    for (int c = 0; c < d; ++c) {
      const T y = Ops::sub(w[c], b[c]);
      for (int r = 0; r < d; ++r) H[r][c] = Ops::add(H[r][c], Ops::mul(x[r], y));
    }
  });
  return H;
}

// The rotation R = V U^T nearest to the cross-covariance H = U S V^T; when V U^T is a
// reflection, the left singular direction of the smallest singular value is flipped.
template <class T>
SquareMatrix<T> leastSquaresRotation(const SquareMatrix<T>& H) {
  SquareMatrix<T> Ut;
  SquareMatrix<T> V;
  // The left factor comes back transposed, so V * Ut needs no further transposition and the left
  // singular directions are the rows of Ut.
  const Vector<T> values = H.svd(&Ut, &V);
  SquareMatrix<T> R(V * Ut);
  // The product of two orthogonal matrices has determinant 1 or -1, and -1 is a reflection.
  // Flipping the direction of the smallest singular value costs the least agreement: with values
  // 5, 3, 1 the sum falls from 9 to 7, whereas flipping the largest would leave -1.
  if (R.det() < T(0)) {
    int smallest = 0;
    // Searches for the smallest value instead of assuming that svd returns them sorted.
    for (int k = 1; k < values.getSize(); ++k)
      if (values[k] < values[smallest]) smallest = k;
    Ut[smallest] *= T(-1);
    R = SquareMatrix<T>(V * Ut);
  }
  return R;
}

// A writer's failure: the kind's default message unless one is given, no signature when none is.
[[noreturn]] void failWrite(const char* where, const char* what = nullptr) {
  FileWriteError error;
  if (where) error.setWhere(where);
  if (what) error.setWhat(what);
  throw error;
}

// Buffered text is handed to the stream in pieces of about this size.
constexpr std::size_t writePiece = 1 << 16;

}  // namespace

template <class T>
Shape<T>::FileWriter::FileWriter(std::ostream& out, const char* where)
    : out(out), where(where), mask(out.exceptions()) {
  // Setting the mask throws at once on a stream that has already failed, so such a stream is
  // reported before any text is collected. From here on stream errors arrive as exceptions, which
  // send and finish turn into FileWriteError.
  try {
    out.exceptions(std::ios_base::badbit | std::ios_base::failbit | std::ios_base::eofbit);
  } catch (const std::ios_base::failure&) {
    // The stream was failed already; it stays so under its former mask.
    try {
      // The destructor does not run when a constructor throws, so the caller's mask has to be put
      // back here. Doing so can throw again if that mask covers the present state; this second
      // exception is dropped in favour of the one from failWrite.
      out.exceptions(mask);
    } catch (const std::ios_base::failure&) {
    }
    failWrite(where);
  }
  // Text is sent only after a complete line, so the buffer can pass the piece size by the length
  // of one line; the extra 256 characters usually save a reallocation then.
  text.reserve(writePiece + 256);
}

template <class T>
Shape<T>::FileWriter::~FileWriter() {
  // Only the mask is restored here. Text still in the buffer is not sent, so a writer must call
  // finish or lose its last lines. An exception leaving a destructor would end the program, hence
  // the catch.
  try {
    out.exceptions(mask);
  } catch (const std::ios_base::failure&) {
    // The stream stays failed; its former mask asked for an exception we cannot throw here.
  }
}

template <class T>
void Shape<T>::FileWriter::header(long long value) {
  text += "# ";
  appendNumber(text, value);
  endLine();
}

template <class T>
void Shape<T>::FileWriter::emptyLine() {
  endLine();
}

template <class T>
void Shape<T>::FileWriter::vertex(const Vector<T>& v, int space) {
  // Tested before anything is appended, so a refused vertex leaves no partial line in the buffer.
  // Coordinates beyond the space dimension are not written.
  if (v.getSize() < space)
    failWrite(where, "A vertex has fewer coordinates than the space dimension");
  for (int k = 0; k < space; ++k) {
    if (k > 0) text += ' ';
    appendCoordinate(text, v[k]);
  }
  endLine();
}

template <class T>
void Shape<T>::FileWriter::endLine() {
  text += '\n';
  if (text.size() >= writePiece) send();
}

template <class T>
void Shape<T>::FileWriter::finish() {
  // Sends the remainder, which is less than one piece. The flush belongs to the checked part
  // because a stream with its own buffer may report a full disk only then.
  send();
  try {
    out.flush();
  } catch (const std::ios_base::failure&) {
    failWrite(where);
  }
}

template <class T>
void Shape<T>::FileWriter::send() {
  try {
    out.write(text.data(), std::streamsize(text.size()));
  } catch (const std::ios_base::failure&) {
    failWrite(where);
  }
  text.clear();
}

template <class T>
void Shape<T>::FileReader::fail(const char* what) const {
  throwError<FileFormatError>(where, what);
}

template <class T>
int Shape<T>::FileReader::header() {
  char marker;
  int value = 0;
  bool inRange = false;
  if (!readMarkedInteger(in, word, marker, value, inRange) || !inRange)
    fail("Invalid shape file header");
  return value;
}

template <class T>
int Shape<T>::FileReader::count() {
  const int value = header();
  if (value < 0) fail("Negative number in shape file header");
  return value;
}

template <class T>
int Shape<T>::FileReader::space() {
  // Going through count refuses negative dimensions first, so the result lies between 0 and
  // maxSpace.
  const int value = count();
  if (value > maxSpace) fail("Space dimension above 3 in shape file");
  return value;
}

template <class T>
void Shape<T>::FileReader::vertices(int count, int space, std::vector<T>& into) {
  // With space 0 the loop below would read nothing and accept any number of vertices, so this
  // combination is refused.
  if (count > 0 && space <= 0) fail("Vertices without coordinates in shape file");
  // The product is formed in long long: 2,000,000,000 vertices of space 3 make 6,000,000,000
  // numbers, too many for a 32-bit int. Values are appended one by one without reserving, so a
  // wrong count in the header ends in a missing coordinate and not in a huge allocation.
  for (long long k = 0, n = (long long)count * space; k < n; ++k) {
    T value;
    bool inRange = false;
    const bool read = bool(in >> word);
    // The number must use up its word, so "1.5x" is refused; a failed read gives 0 characters used
    // and takes the same path.
    const std::size_t used = read ? parseNumber(word.c_str(), value, inRange) : 0;
    // Reals out of range read as the C library gives them (infinities, subnormals).
    if (used == 0 || used != word.size() || (std::is_integral_v<T> && !inRange))
      fail("Missing or invalid vertex coordinate in shape file");
    into.push_back(value);
  }
}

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
  // Closed and open variants have different type codes, so they do not count as compatible even
  // when their sizes agree.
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
  // Sums over walk positions, so a vertex that is listed twice has double weight in the centre.
  forEachVertex(*this, [&](const Vector<T>& v) { sum += v; });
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
  // Refused before the first vertex changes, which leaves the shape untouched on an error.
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
  // Nothing is checked for a shape without vertices: any matrix is accepted and has no effect.
  if (visits.empty()) return;
  const int size = visits.front().vertex->getSize();
  if (m.getSize2() != size)
    throwError<SizeError>("Vector<T> Matrix<T>::operator*(const Vector<T>&)",
                          "Incompatible vector and matrix dimensions");
  // A vertex keeps its number of coordinates, so the matrix must be square as well as fit the
  // vertex.
  if (m.getSize1() != size)
    throwError<SizeError>("void Shape<T>::multiply(const Matrix<T>&)",
                          "The matrix rows differ from the space dimension");
  // Each row needs the old coordinates, so the result is gathered apart from the vertex. Rows (0,
  // -1) and (1, 0) take (2, 3) to (-3, 2); written in place, the second row would read the new -3
  // and give (-3, -3).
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
  // Only integer division by zero is an error; floating types follow their usual arithmetic and
  // yield infinities or NaN.
  if constexpr (std::is_integral_v<T>)
    if (x == 0) throwError<MathError>("void Shape<T>::operator/=(const T)", "Division by zero");
  for (const Visit<T>& visit : firstVisits(*this)) *visit.vertex /= x;
  // Extensions, such as the caps of a quad mesh, are divided by the same operator and so pass the
  // division on to their own extensions. The recursion ends only if no shape reaches itself
  // through these sets. Null entries are skipped.
  for (int i = 0; i < extensions.getSize(); ++i)
    if (Shape* extension = extensions[i]) *extension /= x;
}

template <class T>
Vector<T> Shape<T>::toVector() const {
  const int d = getSpace();
  Vector<T> flat(getNumVertices() * d);
  // The length comes from getNumVertices but the filling from the walk: positions the walk does
  // not reach stay zero, and the test against end stops a longer walk from writing outside the
  // vector.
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
  // Position p owns the entries from p * d on, so position 2 in three dimensions reads entries 6
  // to 8. For a vertex listed twice only the entries of its first position count.
  for (const Visit<T>& visit : firstVisits(*this))
    std::copy_n(v.data() + std::size_t(visit.position) * d, d, visit.vertex->data());
}

template <class T>
BoundingBox<T> Shape<T>::boundingBox() const {
  ConstVertexIterator<T> it(*this);
  const Vector<T>* first = it.current();
  BoundingBox<T> box;
  // An empty shape gives a box with both corners at the origin, the same as for a single vertex
  // there, so a caller that cares must ask for the size.
  if (!first) {
    Vector<T> zeros(getSpace());
    zeros.setZeros();
    box.setVertex1(zeros);
    box.setVertex2(zeros);
    return box;
  }
  // Guards the coordinate loop when the first vertex holds fewer numbers than the space dimension,
  // since low and high are copies of it.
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

template <class T>
const Vector<T>* Shape<T>::nearestVertex(const Vector<T>& point) const {
  // Null doubles as the mark that no distance is known yet and as the result for an empty shape.
  // Otherwise the result points into this shape, and the first of equally near vertices wins.
  const Vector<T>* best = nullptr;
  T bestDistance = T(0);
  for (ConstVertexIterator<T> it(*this); const Vector<T>* v = it.current(); it++) {
    const T d = v->sdistance(point);
    if (!best || d < bestDistance) {
      best = v;
      bestDistance = d;
    }
  }
  return best;
}

template <class T>
Vector<T> Shape<T>::squareDistances(const Shape& other) const {
  const char* where = "Vector<T> Shape<T>::squareDistances(const Shape<T>&) const";
  // The comparison is by address: a copy with equal vertices is accepted and gives zeros.
  if (&other == this) throwError<ValueError>(where, "Argument shape is equal to this");
  if (getSize() != other.getSize())
    throwError<SizeError>(where, "The two shapes have distinct sizes");
  // The second walk is dereferenced without a test, which the equal sizes just checked allow.
  Vector<T> result(getSize());
  ConstVertexIterator<T> there(other);
  int i = 0;
  for (ConstVertexIterator<T> it(*this); const Vector<T>* v = it.current(); it++, there++)
    result[i++] = v->sdistance(*there.current());
  return result;
}

template <class T>
T Shape<T>::rmsDistance(const Shape& other) const {
  const T mean = squareDistances(other).mean();
  // Integer types return the mean of the squares itself, without a root. For floating types
  // distances 3 and 4 give a mean of 12.5 and a result of about 3.54.
  if constexpr (std::is_integral_v<T>)
    return mean;
  else
    return std::sqrt(mean);
}

template <class T>
Vector<T> Shape<T>::squareNearestNeighborDistances() const {
  const std::vector<const Vector<T>*> vertices = walkOf(*this);
  const int n = int(vertices.size());
  Vector<T> result(n);
  // A lone vertex has no neighbour to offer nearestCandidate, which needs a second candidate; its
  // distance is set to 0 instead. Coincident vertices also give 0, as only the position itself is
  // skipped. The cost grows with the square of the vertex count.
  if (n == 1) result[0] = T(0);
  for (int i = 0; n > 1 && i < n; ++i)
    result[i] = nearestCandidate(*vertices[i], vertices, std::size_t(i)).second;
  return result;
}

template <class T>
Vector<T> Shape<T>::squareNearestNeighborDistances(const Shape& other) const {
  if (&other == this)
    throwError<ValueError>(
        "Vector<T> Shape<T>::squareNearestNeighborDistances(const Shape<T>&) const",
        "Argument s is equal to this");
  const std::vector<const Vector<T>*> vertices = walkOf(*this);
  Vector<T> result(int(vertices.size()));
  // Comes before the test of the other shape, so an empty shape gets an empty result even when the
  // other is empty too.
  if (vertices.empty()) return result;
  const std::vector<const Vector<T>*> candidates = walkOf(other);
  if (candidates.empty())
    throwError<SizeError>("T Vector<T>::min() const", "This vector is empty.");
  for (std::size_t i = 0; i < vertices.size(); ++i)
    result[int(i)] = nearestCandidate(*vertices[i], candidates).second;
  return result;
}

template <class T>
Vector<T> Shape<T>::nearestNeighborDistances(const Shape& other) const {
  if constexpr (std::is_integral_v<T>) {
    refuseType<T>("Vector<T> Shape<T>::nearestNeighborDistances(const Shape&) const");
  } else {
    Vector<T> result = squareNearestNeighborDistances(other);
    for (int i = 0; i < result.getSize(); ++i) result[i] = std::sqrt(result[i]);
    return result;
  }
}

template <class T>
std::vector<Vector<unsigned int>> Shape<T>::nearestNeighbors() const {
  const std::vector<const Vector<T>*> vertices = walkOf(*this);
  const std::vector<Vector<unsigned int>> locators = locatorsOf(*this);
  std::vector<Vector<unsigned int>> result(vertices.size());
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    T best = std::numeric_limits<T>::max();
    for (std::size_t j = 0; j < vertices.size(); ++j) {
      const T d = vertices[i]->sdistance(*vertices[j]);
      // A distance of zero excludes the vertex itself and also any vertex that coincides with it.
      // For positions 0, 0, 3 on a line, entries 0 and 1 name the third vertex and entry 2 the
      // first. Without a vertex at another place the entry stays a default-constructed vector.
      if (d > T(0) && d < best) {
        best = d;
        result[i] = locators[j];
      }
    }
  }
  return result;
}

template <class T>
std::vector<Vector<unsigned int>> Shape<T>::nearestNeighbors(const Shape& other) const {
  const std::vector<const Vector<T>*> vertices = walkOf(*this);
  const std::vector<const Vector<T>*> candidates = walkOf(other);
  std::vector<Vector<unsigned int>> result(vertices.size());
  // Without candidates the entries stay default-constructed, one per vertex of this shape. Unlike
  // the overload without argument, a coincident vertex of the other shape is a valid neighbour
  // here.
  if (candidates.empty()) return result;
  const std::vector<Vector<unsigned int>> locators = locatorsOf(other);
  for (std::size_t i = 0; i < vertices.size(); ++i)
    result[i] = locators[nearestCandidate(*vertices[i], candidates).first];
  return result;
}

template <class T>
void Shape<T>::stats(T& mean, T& maximum) {
  // Both results describe the vertices' norms, that is their distances from the origin and not
  // from the centre. They are set first so that an empty shape returns zeros and skips the
  // division.
  mean = T(0);
  maximum = T(0);
  if (getSize() == 0) return;
  for (VertexIterator<T> it(*this); Vector<T>* v = it.current(); it++) {
    const T norm = v->norm();
    if (norm > maximum) maximum = norm;
    mean += norm;
  }
  mean /= T(getSize());
}

template <class T>
SquareMatrix<T> Shape<T>::inertia(Vector<T>& c) const {
  using Ops = ElementArithmetic<T>;
  // The caller's vector receives the centre of gravity; cog throws for an empty shape, so the sums
  // below have at least one vertex.
  c = cog();
  const int d = getSpace();
  SquareMatrix<T> M;
  M.setZeros(d);
  Vector<T> x(d);
  // One walk fills the lower triangle; each element sums over the vertices in walk order.
  for (ConstVertexIterator<T> it(*this); const Vector<T>* v = it.current(); it++) {
    for (int i = 0; i < d; ++i) x[i] = Ops::sub((*v)[i], c[i]);
    // The matrix is a plain sum of outer products, not divided by the count: vertices (1, 0) and
    // (-1, 0) give 2 at [0][0] and 0 elsewhere. By symmetry 6 of 9 products are enough in three
    // dimensions, and the rest is mirrored afterwards.
    for (int i = 0; i < d; ++i)
      for (int j = 0; j <= i; ++j) M[i][j] = Ops::add(M[i][j], Ops::mul(x[i], x[j]));
  }
  for (int i = 0; i < d; ++i)
    for (int j = 0; j < i; ++j) M[j][i] = M[i][j];
  return M;
}

template <class T>
SquareMatrix<T> Shape<T>::inertia() const {
  Vector<T> c;
  return inertia(c);
}

template <class T>
SquareMatrix<T> Shape<T>::principalAxes(Vector<T>& variances) const {
  SquareMatrix<T> covariance = inertia();
  // Dividing by the count turns the eigenvalues into variances, 1 along the first axis for the
  // vertices (1, 0) and (-1, 0). The count is not zero, since inertia has thrown for an empty
  // shape by now.
  covariance /= T(getSize());
  SquareMatrix<T> axes;
  covariance.eigenJacobi(variances, axes, true);
  return axes;
}

template <class T>
SquareMatrix<T> Shape<T>::principalAxes() const {
  Vector<T> variances;
  return principalAxes(variances);
}

template <class T>
void Shape<T>::computePAT(Vector<T>& t, SquareMatrix<T>& R) const {
  // The sums are used undivided because scaling a matrix does not change its eigenvectors; t holds
  // the centre of gravity until it is negated at the end.
  const SquareMatrix<T> M = inertia(t);
  Vector<T> values;
  SquareMatrix<T> axes;
  M.eigenJacobi(values, axes, true);
  R = SquareMatrix<T>(axes.transpose());
  // The translation belongs before the rotation, as in applyPAT. In computeLSRegistration the
  // order is the reverse: rotate first, then translate.
  t = -t;
}

template <class T>
void Shape<T>::applyPAT() {
  Vector<T> t;
  SquareMatrix<T> R;
  // Both parts are computed before the first vertex moves. Multiplying first would turn the shape
  // about the origin and make t wrong.
  computePAT(t, R);
  translate(t);
  multiply(R);
}

template <class T>
void Shape<T>::computeLSRegistration(Vector<T>& t, SquareMatrix<T>& R, const Shape& target) const {
  const Vector<T> a = cog();
  const Vector<T> b = target.cog();
  if (target.getSize() < getSize())
    throwError<SizeError>(
        "void Shape<T>::computeLSRegistration(Vector<T>&,SquareMatrix<T>&,const Shape<T>&) const",
        "The target shape has fewer vertices than this shape");
  const std::vector<const Vector<T>*> partners = walkOf(target);
  const SquareMatrix<T> H =
      crossCovariance(*this, a, b, [&](int i) -> const Vector<T>& { return *partners[i]; });
  R = leastSquaresRotation(H);
  // Chosen so that R * a + t = b. For the quarter turn with rows (0, -1) and (1, 0), a = (1, 0)
  // and b = (5, 5), R * a is (0, 1) and t is (5, 4).
  t = b - R * a;
}

template <class T>
void Shape<T>::computeLSRegistration(
    Vector<T>& t, SquareMatrix<T>& R, const Shape& target,
    const std::vector<Vector<unsigned int>>& correspondences) const {
  const Vector<T> a = cog();
  const Vector<T> b = target.cog();
  // Entry i is the locator in the target of the partner of vertex i in walk order, the layout that
  // nearestNeighbors(target) returns. Surplus entries are ignored.
  if (correspondences.size() < std::size_t(getSize()))
    throwError<SizeError>(
        "void Shape<T>::computeLSRegistration(Vector<T>&,SquareMatrix<T>&,const Shape<T>&,const "
        "vector<Vector<unsigned int> >&) const",
        "The correspondence list is shorter than this shape");
  const SquareMatrix<T> H = crossCovariance(
      *this, a, b, [&](int i) -> const Vector<T>& { return target[correspondences[i]]; });
  R = leastSquaresRotation(H);
  t = b - R * a;
}

template <class T>
void Shape<T>::saveDeformations(Shape& other, const std::string& file, bool overwrite) {
  const char* where = "void Shape<T>::saveDeformations(const Shape&,const string&) const";
  if (getSpace() != other.getSpace() || getSize() != other.getSize())
    throwError<SizeError>(where, "Space or size mismatch between shapes");
  if (!overwrite && FileInfo::fileExists(file))
    throwError<FileWriteError>(where, "File " + file + " already exists");
  const int d = getSpace();
  std::string text;
  ConstVertexIterator<T> there(other);
  // One line per vertex: its d coordinates, then the d differences to the other shape, each
  // followed by a tab, the last one included. (1, 2) against (1.5, 2) gives 1, 2, 0.5, 0. The
  // differences are taken before rounding to six digits.
  for (ConstVertexIterator<T> it(*this); const Vector<T>* v = it.current(); it++, there++) {
    const Vector<T>& w = *there.current();
    for (int j = 0; j < d; ++j) {
      appendCoordinate(text, (*v)[j]);
      text += '\t';
    }
    for (int j = 0; j < d; ++j) {
      appendCoordinate(text, ElementArithmetic<T>::sub(w[j], (*v)[j]));
      text += '\t';
    }
    text += '\n';
  }
  writeWholeFile(file, text, where, "Cannot open file for writing", "Cannot write file");
}

template <class T>
CurveStack<T> Shape<T>::deformations(Shape& other) {
  if (getSpace() != other.getSpace() || getSize() != other.getSize())
    throwError<SizeError>("CurveStack<T> Shape<T>::deformations(Shape&)",
                          "Space or size mismatch between shapes");
  const int n = getSize();
  // One open level of two vertices for each vertex of this shape, running from it to its partner.
  CurveStack<T> stack(getSpace(), n, 2, 0, 0, true);
  ConstVertexIterator<T> there(other);
  int k = 0;
  for (ConstVertexIterator<T> it(*this); const Vector<T>* v = it.current(); it++, there++, ++k) {
    // The stack has exactly n levels, so a walk that went on longer must not index beyond them.
    if (k == n) break;
    stack[k][0] = *v;
    stack[k][1] = *there.current();
  }
  return stack;
}

template <class T>
std::string Shape<T>::fileNameWithSuffix(const std::string& file) const {
  const int code = getShapeType();
  // The suffix is added unless it is already the right one: for a quad mesh "head.qm" stays, while
  // "head.cv" becomes "head.cv.qm".
  if (code < 0 || code > 8 || FileInfo::suffixName(file) == suffixes[code]) return file;
  return file + "." + suffixes[code];
}

template <class T>
void Shape<T>::save(const std::string& file, bool overwrite) const {
  const char* where = "void Shape::save(const string&,const bool) const";
  const std::string name = fileNameWithSuffix(file);
  if (!overwrite && FileInfo::fileExists(name))
    throwFileError<FileWriteError>(where, "File already exists", name);
  // An exception from write leaves an existing file as it was, because the file is opened only
  // once the text is complete.
  std::ostringstream text;
  write(text);
  writeWholeFile(name, text.str(), where, "Cannot open file for writing", "Cannot write file");
}

template <class T>
void Shape<T>::load(const std::string& file) {
  std::ifstream in(file);
  if (!in)
    throwFileError<FileReadError>("Shape<T>::load(const string&)", "Cannot open file for reading",
                                  file);
  try {
    read(in);
  } catch (FileFormatError& error) {
    // The reader sees only a stream and cannot know the file name, so it is added here unless an
    // inner call has set it. Catching by reference makes the bare throw carry the change.
    if (error.getFilename().empty()) error.setFilename(file);
    throw;
  }
}

template <class T>
Shape<T>* Shape<T>::loadFile(const std::string& file) {
  int code = 0;
  {
    // The inner block closes the file before the constructor of the kind opens it again.
    std::ifstream in(file);
    if (!in) throwFileError<FileReadError>(loadFileWhere, "Cannot open file for reading", file);
    std::string word;
    char marker = 0;
    bool inRange = false;
    if (!readMarkedInteger(in, word, marker, code, inRange) || marker != '#')
      throwFileError<FileFormatError>(loadFileWhere, "Invalid shape description format", file);
    // A well-formed number too large for an int is an unknown type, not a malformed header, which
    // keeps the two messages apart.
    if (!inRange) throwFileError<FileFormatError>(loadFileWhere, "Unknown shape type", file);
  }
  // Holds the shape while it is being named, so that an exception there frees it; release then
  // passes ownership to the caller.
  std::unique_ptr<Shape> shape(newShapeFromFile<T>(code, file));
  shape->setName(FileInfo::baseName(file));
  return shape.release();
}

#define VELLORA_SHAPE(T) template class Shape<T>;
// The member definitions live in this source file, so a coordinate type missing from the macro's
// list compiles elsewhere but fails to link.
VELLORA_FOR_EACH_COORDINATE_TYPE(VELLORA_SHAPE)
#undef VELLORA_SHAPE
