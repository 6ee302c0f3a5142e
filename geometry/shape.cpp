#include "geometry/shape.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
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
#include "geometry/constvertexiterator.h"
#include "geometry/vertexiterator.h"
#include "geometry/vertexstack.h"
#include "geometry/vertices.h"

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

// The suffix that save gives each kind, by type code.
const char* const suffixes[] = {"cv", "cv", "cs", "cs", "qm", "qm", "vx", "vs", "tm"};

const char* const loadFileWhere = "Shape<T>* Shape<T>::loadFile(const string&)";

// The one place where a type code becomes a kind: the kind's file constructor reads the whole
// file.
template <class T>
Shape<T>* newShapeFromFile(int code, const std::string& file) {
  switch (code) {
    case VerticesShape:
      return new Vertices<T>(file);
    case VertexStackShape:
      return new VertexStack<T>(file);
    default:
      throwFileError<FileFormatError>(
          loadFileWhere, std::string("Shape kind '") + typeNames[code] + "' cannot be loaded yet",
          file);
  }
}

// A header token: one marker character and an integer, with or without blanks between them.
// False when either is missing or the integer is malformed.
bool readMarkedInteger(std::istream& in, std::string& word, char& marker, int& value,
                       bool& inRange) {
  if (!(in >> word)) return false;
  marker = word[0];
  word.erase(0, 1);
  if (word.empty() && !(in >> word)) return false;
  return parseNumber(word.c_str(), value, inRange) == word.size();
}

// Buffered text is handed to the stream in pieces of about this size.
constexpr std::size_t writePiece = 1 << 16;

}  // namespace

template <class T>
Shape<T>::FileWriter::FileWriter(std::ostream& out, const char* where)
    : out(out), where(where), mask(out.exceptions()) {
  try {
    out.exceptions(std::ios_base::badbit | std::ios_base::failbit | std::ios_base::eofbit);
  } catch (const std::ios_base::failure&) {
    out.clear(out.rdstate() & ~(std::ios_base::badbit | std::ios_base::failbit));
    out.exceptions(mask);
    out.setstate(std::ios_base::failbit);
    FileWriteError error;
    if (where) error.setWhere(where);
    throw error;
  }
  text.reserve(writePiece + 256);
}

template <class T>
Shape<T>::FileWriter::~FileWriter() {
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
  if (v.getSize() < space) {
    FileWriteError error;
    if (where) error.setWhere(where);
    error.setWhat("A vertex has fewer coordinates than the space dimension");
    throw error;
  }
  for (int k = 0; k < space; ++k) {
    if (k > 0) text += ' ';
    if constexpr (std::is_integral_v<T>)
      appendNumber(text, (long long)v[k]);
    else if constexpr (std::is_same_v<T, float>)
      appendNumber(text, double(v[k]), 6);
    else
      appendNumber(text, v[k], 6);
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
  send();
  try {
    out.flush();
  } catch (const std::ios_base::failure&) {
    FileWriteError error;
    if (where) error.setWhere(where);
    throw error;
  }
}

template <class T>
void Shape<T>::FileWriter::send() {
  try {
    out.write(text.data(), std::streamsize(text.size()));
  } catch (const std::ios_base::failure&) {
    FileWriteError error;
    if (where) error.setWhere(where);
    throw error;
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
void Shape<T>::FileReader::vertices(int count, int space, std::vector<T>& into) {
  if (count > 0 && space <= 0) fail("Vertices without coordinates in shape file");
  for (long long k = 0, n = (long long)count * space; k < n; ++k) {
    T value;
    bool inRange = false;
    const bool read = bool(in >> word);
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

template <class T>
std::string Shape<T>::fileNameWithSuffix(const std::string& file) const {
  const int code = getShapeType();
  if (code < 0 || code > 8 || FileInfo::suffixName(file) == suffixes[code]) return file;
  return file + "." + suffixes[code];
}

template <class T>
void Shape<T>::save(const std::string& file, bool overwrite) const {
  const char* where = "void Shape::save(const string&,const bool) const";
  const std::string name = fileNameWithSuffix(file);
  if (!overwrite && FileInfo::fileExists(name))
    throwFileError<FileWriteError>(where, "File already exists", name);
  std::ofstream out(name, std::ios_base::out | std::ios_base::trunc);
  if (!out) throwFileError<FileWriteError>(where, "Cannot open file for writing", name);
  try {
    write(out);
    out.close();
    if (!out) throwError<FileWriteError>(where, "Cannot write file");
  } catch (FileWriteError& error) {
    if (error.getFilename().empty()) error.setFilename(name);
    throw;
  }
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
    if (error.getFilename().empty()) error.setFilename(file);
    throw;
  }
}

template <class T>
Shape<T>* Shape<T>::loadFile(const std::string& file) {
  int code = 0;
  {
    std::ifstream in(file);
    if (!in) throwFileError<FileReadError>(loadFileWhere, "Cannot open file for reading", file);
    std::string word;
    char marker = 0;
    bool inRange = false;
    if (!readMarkedInteger(in, word, marker, code, inRange) || marker != '#')
      throwFileError<FileFormatError>(loadFileWhere, "Invalid shape description format", file);
    if (!inRange || unsigned(code) > 8u)
      throwFileError<FileFormatError>(loadFileWhere, "Unknown shape type", file);
  }
  std::unique_ptr<Shape> shape(newShapeFromFile<T>(code, file));
  shape->setName(FileInfo::baseName(file));
  return shape.release();
}

#define VELLORA_SHAPE(T) template class Shape<T>;
VELLORA_FOR_EACH_COORDINATE_TYPE(VELLORA_SHAPE)
#undef VELLORA_SHAPE
