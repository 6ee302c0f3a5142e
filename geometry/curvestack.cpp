/*
 * Keeps a pile of curves with one closure flag and turns it into meshes of a chosen height and
 * width. The base stores the levels as vertex sets; a checked cast in level() hands them out as
 * curves. Resampling evens out the levels first and the columns afterwards. The error measure runs
 * the other way: interpolate cuts a mesh at the heights of the stack's own levels, and
 * resamplingError compares the stack's vertices with that cut. optimalResampling repeats both
 * through ResamplingTrials to find a mesh size for an error bound.
 */
#include "geometry/curvestack.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "core/matherror.h"
#include "core/numberformat.h"
#include "core/sizeerror.h"
#include "core/throwerror.h"
#include "core/typeerror.h"
#include "core/valueerror.h"
#include "geometry/edge.h"
#include "geometry/kdtree.h"
#include "geometry/quadmesh.h"

namespace {

// Capacity and growth of 0 or less stand for the slot count.
int orCount(int value, int count) { return value > 0 ? value : count; }

}  // namespace

// The pool gets all its slots at once and each curve is pointed at its own run of them: with width
// 4, position 1 of level 2 names slot 9. open is initialised before the body because newLevel()
// reads it.
template <class T>
CurveStack<T>::CurveStack(int space, int height, int width, int capacity, int growth, bool open)
    : VertexStack<T>(space, 0, 0, orCount(capacity, height * width), orCount(growth, height * width)),
      open(open) {
  VertexServer<T>& pool = *this->getServer();
  pool.setSize(height * width);
  for (int k = 0; k < height; ++k) {
    std::unique_ptr<Vertices<T>> curve(newLevel());
    curve->setServer(pool);
    curve->setSize(width, false);
    for (int j = 0; j < width; ++j) curve->setIndex(j, k * width + j);
    this->insertLevel(unsigned(k), std::move(curve));
  }
}

template <class T>
CurveStack<T>::CurveStack(const VertexStack<T>& stack, bool open) : open(open) {
  // The qualified call bypasses the override, whose cast to CurveStack would throw std::bad_cast
  // for a plain vertex stack.
  VertexStack<T>::assign(stack);
}

// Through the base's default construction: its copy would make plain vertex-set levels.
template <class T>
CurveStack<T>::CurveStack(const CurveStack& other) : VertexStack<T>(), open(other.open) {
  VertexStack<T>::assign(other);
}

template <class T>
CurveStack<T>::CurveStack(const std::string& file) : open(false) {
  this->load(file);
}

template <class T>
CurveStack<T>& CurveStack<T>::operator=(const CurveStack& other) {
  this->assign(other);
  return *this;
}

template <class T>
void CurveStack<T>::assign(const VertexClient<T>& other) {
  if (&other == this) return;
  // The cast comes before any change, so a shape of another kind leaves this stack as it was.
  const CurveStack& stack = dynamic_cast<const CurveStack&>(other);
  VertexStack<T>::assign(stack);
  open = stack.open;
  // Each level takes the closure of its source level, not the stack's flag, since a caller can
  // change a single level through level().
  for (int k = 0; k < this->getHeight(); ++k) level(k).setOpen(stack.level(k).isOpen());
}

template <class T>
ShapeType CurveStack<T>::getShapeType() const {
  return open ? OpenCurveStackShape : ClosedCurveStackShape;
}

template <class T>
int CurveStack<T>::read(std::istream& in) {
  const int code = VertexStack<T>::read(in);
  // Runs after the base has read the levels, because setOpen also writes the flag into each
  // existing level.
  setOpen(code == OpenCurveStackShape);
  return code;
}

template <class T>
Curve<T>* CurveStack<T>::newLevel() const {
  Curve<T>* curve = new Curve<T>();
  curve->setOpen(open);
  return curve;
}

template <class T>
void CurveStack<T>::setOpen(bool flag) {
  open = flag;
  for (int k = 0; k < this->getHeight(); ++k) level(k).setOpen(flag);
}

template <class T>
Curve<T>& CurveStack<T>::level(int position) {
  // The base operator is named explicitly: this class's operator[](int) calls level(), so an
  // unqualified call would recurse without end.
  return dynamic_cast<Curve<T>&>(VertexStack<T>::operator[](position));
}

template <class T>
const Curve<T>& CurveStack<T>::level(int position) const {
  return dynamic_cast<const Curve<T>&>(VertexStack<T>::operator[](position));
}

namespace {

template <class Stack>
void requireLevels(const Stack& stack, const char* where) {
  // Without this test getLastCurve would ask an empty stack for level -1.
  if (stack.getHeight() == 0) throwError<SizeError>(where, "This stack contains no curve");
}

}  // namespace

template <class T>
Curve<T>& CurveStack<T>::getFirstCurve() {
  requireLevels(*this, "Curve<T>& CurveStack<T>::getFirstCurve()");
  return level(0);
}

template <class T>
const Curve<T>& CurveStack<T>::getFirstCurve() const {
  requireLevels(*this, "const Curve<T>& CurveStack<T>::getFirstCurve() const");
  return level(0);
}

template <class T>
Curve<T>& CurveStack<T>::getLastCurve() {
  requireLevels(*this, "Curve<T>& CurveStack<T>::getLastCurve()");
  return level(this->getHeight() - 1);
}

template <class T>
const Curve<T>& CurveStack<T>::getLastCurve() const {
  requireLevels(*this, "const Curve<T>& CurveStack<T>::getLastCurve() const");
  return level(this->getHeight() - 1);
}

// Leaves z untouched when it returns false. Only the first vertex is read, so a level is taken to
// lie at that one height.
template <class T>
bool CurveStack<T>::levelHeight(int k, T& z) const {
  const Vertices<T>& curve = VertexStack<T>::operator[](k);
  if (curve.getNumVertices() == 0 || curve[0].getSize() < 3) return false;
  z = curve[0][2];
  return true;
}

// Compares neighbours only: heights 0, 1, 1 branch, while 1, 2, 1 do not. A level without a height
// breaks the chain, because hasBelow turns false and the 0 left in below is ignored.
template <class T>
bool CurveStack<T>::isBranching() const {
  T below = T(0);
  bool hasBelow = this->getHeight() > 0 && levelHeight(0, below);
  for (int k = 1; k < this->getHeight(); ++k) {
    T z = T(0);
    const bool hasHeight = levelHeight(k, z);
    if (hasBelow && hasHeight && z == below) return true;
    below = z;
    hasBelow = hasHeight;
  }
  return false;
}

// The tests precede the change, so a throw from them leaves the stack untouched. The copy is
// finished before insertLevel runs, so a level of this same stack may be passed.
template <class T>
void CurveStack<T>::insert(int position, const Vertices<T>& curve) {
  const Curve<T>& source = dynamic_cast<const Curve<T>&>(curve);
  if (source.isOpen() != open)
    throwError<TypeError>("void CurveStack<T>::insert(...)", "Closure mismatch");
  if (position < 0 || position > this->getHeight())
    throwError<SizeError>("void CurveStack<T>::insert(...)", "Level position out of range");
  this->insertLevel(unsigned(position), std::make_unique<Curve<T>>(source));
}

template <class T>
void CurveStack<T>::append(const Vertices<T>& curve) {
  insert(this->getHeight(), curve);
}

template <class T>
void CurveStack<T>::prepend(const Vertices<T>& curve) {
  insert(0, curve);
}

template <class T>
CurveStack<int> CurveStack<T>::closestPointMap(const CurveStack& other) const {
  // The base's result is rebuilt with curves as levels, closed even when this stack is open.
  return CurveStack<int>(VertexStack<T>::closestPointMap(other), false);
}

// Resampling into meshes.

namespace {

const char* const widthMessage = "Curve size is not constant along the curve stack";

// The mesh that interpolate cuts: its levels and the heights of its vertices column after
// column, with the walk of the bracket of two consecutive levels around a height.
template <class T>
class MeshColumns {
 public:
  // Stores the heights transposed, so that bracket walks a column in adjacent memory: with 5
  // levels, level 3 of column 2 sits at 2 * 5 + 3 = 13. The levels are pointers into the mesh,
  // which must outlive this object.
  MeshColumns(const QuadMesh<T>& mesh, const char* where)
      : height(mesh.getHeight()), width(mesh.getWidth()), heights(std::size_t(height) * width) {
    if (height < 2) throwError<SizeError>(where, "The mesh has fewer than two levels");
    for (int l = 0; l < height; ++l) {
      const Curve<T>& level = mesh[l];
      if (level.getNumVertices() != width) throwError<SizeError>(where, widthMessage);
      for (int j = 0; j < width; ++j) {
        const Vector<T>& v = level[j];
        if (v.getSize() != 3) throwError<SizeError>(where, "The mesh is not three-dimensional");
        heights[std::size_t(j) * height + l] = v[2];
      }
      levels.push_back(&level);
    }
  }

  int getWidth() const { return width; }
  const Vector<T>& vertex(int l, int j) const { return (*levels[l])[j]; }

  // The upper level d of the bracket (d - 1, d) for height z in column j, walked from the
  // bracket ending at level `from`: down while the lower level lies above z, else up while z
  // lies above the upper level, within the mesh.
  int bracket(int j, T z, int from) const {
    // With column heights 0, 1, 2, 3 and z = 2.5, a start at 1 walks up to 3; with z = 0.5, a
    // start at 3 walks down to 1. A z outside the column stops at the end bracket, 1 or height -
    // 1, so d - 1 and d stay valid levels if `from` lay within those limits.
    const T* column = heights.data() + std::size_t(j) * height;
    int d = from;
    if (d > 1 && column[d - 1] > z) {
      while (d > 1 && column[d - 1] > z) --d;
    } else {
      while (d < height - 1 && z > column[d]) ++d;
    }
    return d;
  }

 private:
  // Must stay declared before heights, whose initialiser uses height and width; members are
  // initialised in declaration order.
  int height;
  int width;
  std::vector<const Curve<T>*> levels;
  std::vector<T> heights;
};

// The trial meshes of optimalResampling: the number of levels that matches a width, and the
// error of a mesh of a height and a width.
template <class T>
class ResamplingTrials {
 public:
  ResamplingTrials(const CurveStack<T>& stack, T bound, const char* where)
      : stack(stack), bound(bound), where(where) {}

  // The vertical extent over the distance between the first two vertices of the curve
  // resampled to the width, rounded half to even, at least 2. The extent is measured on the
  // first call, after a first resampling (which refuses int).
  unsigned int height(const Curve<T>& curve, unsigned int width) {
    const Curve<T> samples = curve.resample(int(width));
    const T step = samples[0].distance(samples[1]);
    if (!measured) measureExtent();
    // The negated comparison refuses a NaN step as well.
    if (!(step > T(0))) throwError<MathError>(where, "The resampling step is zero");
    const T levels = std::nearbyint(extent / step);
    // Has to precede the cast, since converting an infinite, NaN or too large value to unsigned
    // int is undefined. An extent of 10 with a step of 4 gives 2.5 and so 2 levels; an extent of
    // 14 gives 3.5 and so 4.
    if (!(levels <= T(CurveStack<T>::maxTrialVertices))) tooLarge();
    return std::max(2u, (unsigned int)levels);
  }

  // The largest level error of the stack resampled to that mesh.
  T error(unsigned int height, unsigned int width) const {
    // Widened before multiplying: 65536 x 65536 would wrap to 0 in 32 bits and slip under the
    // limit.
    if ((long long)height * width > CurveStack<T>::maxTrialVertices) tooLarge();
    return stack.resamplingError(stack.resample(int(height), int(width))).max();
  }

  bool meets(T e) const { return e <= bound; }

 private:
  void measureExtent() {
    const BoundingBox<T> box = stack.boundingBox();
    if (box.getVertex1().getSize() < 3)
      throwError<SizeError>(where, "The stack is not three-dimensional");
    extent = box.width(2);
    if (!(extent > T(0))) throwError<MathError>(where, "The stack has no vertical extent");
    measured = true;
  }

  [[noreturn]] void tooLarge() const {
    throwError<ValueError>(where, "The error bound is not met by a mesh of up to " +
                                      formatNumber(CurveStack<T>::maxTrialVertices) +
                                      " vertices");
  }

  // The stack must outlive the trials and keep its vertices meanwhile, because the extent is
  // measured once and reused.
  const CurveStack<T>& stack;
  T bound;
  const char* where;
  bool measured = false;
  T extent = T(0);
};

}  // namespace

template <class T>
void CurveStack<T>::resample(QuadMesh<T>& mesh) const {
  const int width = mesh.getWidth();
  const int height = mesh.getHeight();
  std::vector<Curve<T>*> targets;
  // The widths are checked before the mesh is changed, so a refused mesh keeps its closure and
  // vertices.
  for (int l = 0; l < height; ++l) {
    targets.push_back(&mesh[l]);
    if (targets.back()->getNumVertices() != width)
      throwError<SizeError>("void CurveStack<T>::resample(QuadMesh<T>&) const", widthMessage);
  }
  mesh.setOpen(open);
  if (width == 0) return;
  const int n = this->getHeight();
  const int space = this->getSpace();
  // Every level to the width, each turned to line up with the one below.
  QuadMesh<T> rows(space, n, width, 0, 0, open);
  std::vector<const Curve<T>*> resampled;
  for (int k = 0; k < n; ++k) {
    Curve<T>& row = rows[k];
    level(k).resample(row);
    // Going upward, each row is matched to one already turned, so the alignment carries from the
    // bottom level to the top.
    if (k > 0) row.match(rows[k - 1]);
    resampled.push_back(&row);
  }
  // Every column, bottom to top, to the mesh's height.
  Curve<T> column(space, n, 0, 0, true);
  Curve<T> samples(space, height, 0, 0, true);
  for (int j = 0; j < width; ++j) {
    for (int k = 0; k < n; ++k) column[k] = (*resampled[k])[j];
    // column is open, so its length ends at the top level; a closed one would also run back from
    // top to bottom.
    column.resample(samples);
    for (int l = 0; l < height; ++l) (*targets[l])[j] = samples[l];
  }
}

template <class T>
QuadMesh<T> CurveStack<T>::resample(int height, int width) const {
  if (height < 0 || width < 0)
    throwError<SizeError>("QuadMesh<T> CurveStack<T>::resample(int, int) const",
                          "The mesh height and width must not be negative");
  QuadMesh<T> mesh(this->getSpace(), height, width, 0, 0, open);
  resample(mesh);
  return mesh;
}

template <class T>
QuadMesh<T> CurveStack<T>::interpolate(const QuadMesh<T>& mesh) const {
  const MeshColumns<T> columns(
      mesh, "QuadMesh<T> CurveStack<T>::interpolate(const QuadMesh<T>&) const");
  const int n = this->getHeight();
  const int width = columns.getWidth();
  QuadMesh<T> result(3, n, width, 0, 0, mesh.isOpen());
  Edge<T> edge(3);
  Vector<T> normal(3);
  normal.setCanonical(2);
  // Carried from vertex to vertex and level to level, so a walk is short when neighbouring cuts
  // are close. The start does not alter the cut of a rising column: a z equal to a vertex height
  // may end in either bracket touching that vertex, and both yield the vertex itself.
  int d = 1;
  for (int i = 0; i < n; ++i) {
    T z = T(0);
    if (!levelHeight(i, z)) continue;
    Curve<T>& cut = result[i];
    for (int j = 0; j < width; ++j) {
      d = columns.bracket(j, z, d);
      edge[0] = columns.vertex(d - 1, j);
      edge[1] = columns.vertex(d, j);
      // Writes cut[j] only when the edge reaches z: an edge from height 2 to 4 cut at 2.5 gives
      // the point a quarter of the way up.
      edge.intersects(normal, z, cut[j]);
    }
  }
  return result;
}

template <class T>
Vector<T> CurveStack<T>::resamplingError(const QuadMesh<T>& mesh) const {
  if constexpr (std::is_integral_v<T>) {
    throw TypeError();
  } else {
    QuadMesh<T> cut = interpolate(mesh);
    // The tree covers the vertices of all cut levels, so a curve vertex may find its nearest one
    // on another level than its own.
    KDTree<T> tree;
    tree.setShape(cut);
    tree.build();
    const int n = this->getHeight();
    Vector<T> errors(n);
    Vector<T> distances;
    for (int i = 0; i < n; ++i) {
      const Vertices<T>& curve = VertexStack<T>::operator[](i);
      distances.setSize(curve.getNumVertices());
      for (int k = 0; k < curve.getNumVertices(); ++k)
        distances[k] = curve[k].sdistance(tree.nearestVertex(curve[k]));
      // The maximum is taken over squared distances and the root drawn once per level: 4, 16 and 9
      // give 4.
      errors[i] = std::sqrt(distances.max());
    }
    return errors;
  }
}

// Grows the mesh until it passes, bisects the widths, then compares the last two candidates.
// height and width hold trial values on the way, so after a throw they may belong to an abandoned
// trial.
template <class T>
T CurveStack<T>::optimalResampling(T maxError, unsigned int& height, unsigned int& width) const {
  const char* where = "T CurveStack<T>::optimalResampling(T, unsigned int&, unsigned int&) const";
  const Curve<T>& first = getFirstCurve();
  int largest = 0;
  unsigned int lower = 3;
  unsigned int upper = lower;
  for (int k = 0; k < this->getHeight(); ++k)
    if (unsigned(level(k).getNumVertices()) > upper) {
      upper = unsigned(level(k).getNumVertices());
      largest = k;
    }
  ResamplingTrials<T> trials(*this, maxError, where);
  // Doubling from the largest level's size until the bound is met.
  height = trials.height(level(largest), upper);
  T e = trials.error(height, upper);
  // Each doubling quadruples the vertex count, so a bound that is never met ends in the ValueError
  // of trials.error: a start at 2 x 3 exceeds the limit at the tenth doubling.
  while (!trials.meets(e)) {
    lower = upper;
    upper *= 2;
    height *= 2;
    e = trials.error(height, upper);
  }
  // Equal only when the first trial passed at width 3. A first trial that passed at a larger size
  // leaves lower at the untested 3, and the bisection starts from there.
  if (upper == lower) {
    width = upper;
    return e;
  }
  // Bisection between the last failing width and the first passing one.
  while (upper - 1 > lower) {
    const unsigned int mid = (lower + upper) / 2;
    // Stored before the tests, since an exact hit returns at once with this pair.
    width = mid;
    height = trials.height(first, mid);
    e = trials.error(height, mid);
    if (e == maxError) return e;
    if (trials.meets(e))
      upper = mid;
    else
      lower = mid;
  }
  // The smaller error of the two neighbours, the smaller width on a tie.
  const unsigned int lowerHeight = trials.height(first, lower);
  const T lowerError = trials.error(lowerHeight, lower);
  // upper is measured again, because a pass during doubling used a height derived from the largest
  // level, whereas here the step of the first level decides.
  const unsigned int upperHeight = trials.height(first, upper);
  const T upperError = trials.error(upperHeight, upper);
  const bool up = lowerError > upperError;
  height = up ? upperHeight : lowerHeight;
  width = up ? upper : lower;
  return up ? upperError : lowerError;
}

// The member templates are defined in this source file, so other files link against the
// instantiations made here.
#define VELLORA_CURVE_STACK(T) template class CurveStack<T>;
VELLORA_FOR_EACH_COORDINATE_TYPE(VELLORA_CURVE_STACK)
#undef VELLORA_CURVE_STACK
