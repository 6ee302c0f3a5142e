/*
 * Keeps a stack of curves of one common width, so that vertex j of a level joins vertex j of the
 * next, and adds end caps, vertex colours, value maps, cyclic matching and conversion to
 * triangles. Edits check the width, change the stack, then drop the cap of an end that changed.
 * Caps and colours are owned through raw pointers, and a cap is also registered in the mesh's
 * extensions, which must forget it before it is deleted. Matching copies both meshes into flat
 * arrays, estimates the score of every shift at once and scores the close ones again directly.
 */
#include "geometry/quadmesh.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "core/exception.h"
#include "core/matherror.h"
#include "core/sizeerror.h"
#include "core/throwerror.h"
#include "core/typeerror.h"
#include "geometry/shapeinterpolation.h"
#include "geometry/trimesh.h"
#include "linalg/fouriertransform.h"

namespace {

const char* const widthMessage = "Curve size is not constant along the curve stack";

// Cyclic matching scores of two meshes of H levels of W vertices of d coordinates: score(s) is
// the sum over levels l and positions j of vertex (l, (j + s) mod W) here . vertex (l, j) there.
template <class T>
class CyclicScores {
 public:
  // The precision of the cross-correlation, and of the scores that decide.
  using Real = std::conditional_t<std::is_same_v<T, long double>, long double, double>;
  using Exact = std::conditional_t<std::is_integral_v<T>, __int128, long double>;

  // The sizes come from here alone, so there needs at least as many levels; findMatch checks this
  // before it constructs the scores. A mesh without vertices gets space 0, and here[0][0] is then
  // not touched.
  CyclicScores(const QuadMesh<T>& here, const QuadMesh<T>& there, const char* where)
      : height(here.getHeight()), width(here.getWidth()),
        space(height > 0 && width > 0 ? here[0][0].getSize() : 0),
        mine(gather(here, where)), theirs(gather(there, where)) {}

  // The smallest shift of the largest score. The cross-correlation scores every shift within a
  // rounding bound; the shifts it cannot tell from the best are scored again one by one.
  unsigned int best() const {
    // With one vertex or none, 0 is the only shift, and max_element below needs a non-empty range.
    if (width < 2) return 0;
    const std::vector<Real> estimates = correlate();
    const Real top = *std::max_element(estimates.begin(), estimates.end());
    // Twice the bound, because the top estimate may be too high by one bound while the estimate of
    // the truly best shift is too low by another.
    const Real slack = 2 * errorBound();
    std::vector<int> candidates;
    // An overflow or a NaN makes top or slack useless for comparing, and then every shift is a
    // candidate. Otherwise the shift that gave top qualifies, so candidates is never empty.
    for (int s = 0; s < width; ++s)
      if (!(std::isfinite(top) && std::isfinite(slack)) || estimates[s] >= top - slack)
        candidates.push_back(s);
    int shift = candidates.front();
    Exact score = exact(shift);
    for (std::size_t c = 1; c < candidates.size(); ++c) {
      const Exact next = exact(candidates[c]);
      // Candidates ascend and only a strictly larger score replaces the current one, so the
      // smallest shift wins a tie: scores 5, 7, 7 for shifts 0, 1, 2 give 1.
      if (next > score) {
        score = next;
        shift = candidates[c];
      }
    }
    return unsigned(shift);
  }

 private:
  // Coordinates level after level, vertex after vertex; SizeError for a level of another width
  // or a vertex of another dimension.
  std::vector<T> gather(const QuadMesh<T>& mesh, const char* where) const {
    // Coordinate k of vertex j in level l lands at (l * width + j) * space + k; load and exact
    // rely on this layout. The cast comes first so that the product is formed in size_t.
    std::vector<T> flat(std::size_t(height) * width * space);
    T* out = flat.data();
    for (int l = 0; l < height; ++l) {
      const Curve<T>& level = mesh[l];
      if (level.getNumVertices() != width) throwError<SizeError>(where, widthMessage);
      for (int j = 0; j < width; ++j, out += space) {
        const Vector<T>& v = level[j];
        if (v.getSize() != space)
          throwError<SizeError>("T Vector<T>::scalarProduct(const Vector&) const",
                                "The two vectors have different sizes");
        std::copy_n(v.data(), space, out);
      }
    }
    return flat;
  }

  // Every shift's score by one cyclic cross-correlation: coordinates taken in pairs as complex
  // numbers z, score(s) = Re sum over levels and pairs of sum_j z[j + s] conj(w[j]).
  std::vector<Real> correlate() const {
    const FourierTransform<Real> transform;
    Vector<Real> sumReal(width), sumImaginary(width);
    sumReal.setZeros();
    sumImaginary.setZeros();
    Vector<Real> aReal(width), aImaginary(width), bReal(width), bImaginary(width);
    // The products are summed in the frequency domain, so one backward transform serves all levels
    // and coordinate pairs instead of one for each.
    for (int l = 0; l < height; ++l)
      for (int k = 0; k < space; k += 2) {
        load(mine, l, k, aReal, aImaginary);
        load(theirs, l, k, bReal, bImaginary);
        transform.computeForward(aReal, aImaginary);
        transform.computeForward(bReal, bImaginary);
        for (int f = 0; f < width; ++f) {
          // This is A times the conjugate of B: (a + ib)(c - id) = (ac + bd) + i(bc - ad). The
          // conjugate sits on theirs, which makes a positive s advance the index into mine, as
          // exact does.
          sumReal[f] += aReal[f] * bReal[f] + aImaginary[f] * bImaginary[f];
          sumImaginary[f] += aImaginary[f] * bReal[f] - aReal[f] * bImaginary[f];
        }
      }
    transform.computeBackward(sumReal, sumImaginary);
    std::vector<Real> scores(width);
    // Only the real part is the score; the imaginary part mixes the two coordinates of a pair. The
    // division by the width completes the inverse transform.
    for (int s = 0; s < width; ++s) scores[s] = sumReal[s] / Real(width);
    return scores;
  }

  // Coordinates k and k + 1 (0 past the last) of level l as real and imaginary parts.
  void load(const std::vector<T>& flat, int l, int k, Vector<Real>& real,
            Vector<Real>& imaginary) const {
    const T* v = flat.data() + std::size_t(l) * width * space;
    for (int j = 0; j < width; ++j, v += space) {
      // With z = x + iy and w = u + iv, the real part of z conj(w) is xu + yv, two terms of the
      // scalar product. For space 3 the pairs are (0, 1) and (2, none), and the zero imaginary
      // part adds nothing.
      real[j] = Real(v[k]);
      imaginary[j] = k + 1 < space ? Real(v[k + 1]) : Real(0);
    }
  }

  // A bound on the error of every correlated score: the transforms' (unit roundoff times the
  // logarithm and root of the length) and the sum over levels, relative to the Cauchy-Schwarz
  // bound of any score.
  Real errorBound() const {
    // A NaN or an overflow in these sums makes the bound non-finite, which best answers by scoring
    // every shift directly.
    Real a = 0, b = 0;
    for (T x : mine) a += Real(x) * Real(x);
    for (T x : theirs) b += Real(x) * Real(x);
    const Real unit = std::numeric_limits<Real>::epsilon();
    const Real terms = Real(height) * Real((space + 1) / 2);
    // The roots are taken separately because the product a * b could overflow or underflow where
    // the product of the roots does not.
    return unit * std::sqrt(a) * std::sqrt(b) *
           (16 * (std::log2(Real(width)) + 2) * std::sqrt(Real(width)) + 2 * terms);
  }

  // Scores one shift straight from the definition. Integer coordinates are widened to __int128
  // before multiplying, so neither the products nor their sum overflow; other types sum in long
  // double. The index wraps: width 4, s = 3 and j = 2 read vertex 1 of mine.
  Exact exact(int s) const {
    Exact sum = 0;
    for (int l = 0; l < height; ++l) {
      const T* a = mine.data() + std::size_t(l) * width * space;
      const T* b = theirs.data() + std::size_t(l) * width * space;
      for (int j = 0; j < width; ++j) {
        const T* u = a + std::size_t((j + s) % width) * space;
        const T* v = b + std::size_t(j) * space;
        for (int k = 0; k < space; ++k) sum += Exact(u[k]) * Exact(v[k]);
      }
    }
    return sum;
  }

  // The three sizes must stay declared before the two arrays: members are initialised in
  // declaration order, and gather reads the sizes while it fills mine and theirs.
  int height;
  int width;
  int space;
  std::vector<T> mine;
  std::vector<T> theirs;
};

// An error caught on its way out of an operation, passed on as a plain Exception with the
// operation's signature added to its trail.
template <class Call>
void passOn(Call&& call, const char* where, bool asWhere) {
  try {
    call();
  } catch (const Exception& error) {
    // The copy keeps only the Exception part, so a handler further out for a specific kind, such
    // as SizeError, does not match what leaves here.
    Exception plain(error);
    if (asWhere)
      plain.addWhere(where);
    else
      plain.addCall(where);
    throw plain;
  }
}

}  // namespace

template <class T>
QuadMesh<T>::QuadMesh(const CurveStack<T>& stack) : CurveStack<T>(stack) {
  // Level 0 sets the width, so a stack of one level or none passes.
  for (int k = 1; k < this->getHeight(); ++k)
    if ((*this)[k].getNumVertices() != (*this)[0].getNumVertices())
      throwError<SizeError>("QuadMesh<T>::QuadMesh(const Curvestack<T>&)", widthMessage);
}

template <class T>
QuadMesh<T>::QuadMesh(const QuadMesh& other) : CurveStack<T>(other) {
  // Caps and colours are copied in depth, so each mesh deletes its own.
  beginCap = copyCap(other.beginCap);
  endCap = copyCap(other.endCap);
  if (other.vertexColors) vertexColors = new QuadMesh<int>(*other.vertexColors);
}

template <class T>
QuadMesh<T>::QuadMesh(const std::string& file) {
  this->load(file);
}

template <class T>
QuadMesh<T>::~QuadMesh() {
  // The caps must go here, while the base part through which the extensions are reached still
  // exists.
  destroyCaps();
  delete vertexColors;
}

template <class T>
QuadMesh<T>& QuadMesh<T>::operator=(const QuadMesh& other) {
  // Without this test, self-assignment would destroy the caps before copying them.
  if (&other == this) return *this;
  this->assign(other);
  destroyCaps();
  beginCap = copyCap(other.beginCap);
  endCap = copyCap(other.endCap);
  // The new colours are complete before the old ones are deleted, so a copy that throws leaves
  // vertexColors pointing at a live mesh.
  QuadMesh<int>* colors = other.vertexColors ? new QuadMesh<int>(*other.vertexColors) : nullptr;
  delete vertexColors;
  vertexColors = colors;
  return *this;
}

template <class T>
QuadMesh<T>* QuadMesh<T>::copyCap(const QuadMesh* cap) {
  // Returns an owned copy that is registered in this mesh's extensions, or null for no cap.
  // destroyCap is the counterpart that undoes both steps.
  if (!cap) return nullptr;
  QuadMesh* copy = new QuadMesh(*cap);
  this->getExtensions()->addShape(copy, false);
  return copy;
}

template <class T>
ShapeType QuadMesh<T>::getShapeType() const {
  return this->isOpen() ? OpenQuadMeshShape : ClosedQuadMeshShape;
}

template <class T>
void QuadMesh<T>::detach() {
  CurveStack<T>::detach();
  if (beginCap) beginCap->detach();
  if (endCap) endCap->detach();
  if (vertexColors) vertexColors->detach();
}

template <class T>
template <class Apply>
void QuadMesh<T>::combine(const Shape<T>& other, const char* where, Apply apply) {
  // A shape that is no QuadMesh makes the reference cast throw std::bad_cast. The cast and the
  // height check stand outside passOn, so their errors keep their own types.
  const QuadMesh& mesh = dynamic_cast<const QuadMesh&>(other);
  if (mesh.getHeight() != this->getHeight())
    throwError<SizeError>(where, "Incompatible mesh heights");
  passOn(
      [&] {
        // Levels are combined in place one after the other, so an error at level l leaves the
        // levels before it already combined.
        for (int l = 0; l < this->getHeight(); ++l) apply((*this)[l], mesh[l]);
        // A cap survives only when both meshes have one at that end, since a cap left uncombined
        // would not fit the changed end level. A cap that only the other mesh has is ignored.
        const auto combineCap = [&](QuadMesh*& cap, const QuadMesh* with) {
          if (!cap) return;
          if (with)
            apply(*cap, *with);
          else
            destroyCap(cap);
        };
        combineCap(beginCap, mesh.beginCap);
        combineCap(endCap, mesh.endCap);
      },
      where, false);
}

template <class T>
void QuadMesh<T>::operator+=(const Shape<T>& other) {
  combine(other, "void QuadMesh<T>::operator+=(const QuadMesh&)",
          [](Shape<T>& level, const Shape<T>& with) { level += with; });
}

template <class T>
void QuadMesh<T>::operator-=(const Shape<T>& other) {
  combine(other, "void QuadMesh<T>::operator-=(const QuadMesh&)",
          [](Shape<T>& level, const Shape<T>& with) { level -= with; });
}

template <class T>
int QuadMesh<T>::read(std::istream& in) {
  const int code = CurveStack<T>::read(in);
  // The code just read decides the closure: any code other than OpenQuadMeshShape makes the mesh
  // closed.
  this->setOpen(code == OpenQuadMeshShape);
  return code;
}

template <class T>
const char* QuadMesh<T>::refusedLevels(const std::vector<int>& counts) const {
  // adjacent_find looks for the first two unequal neighbours, so reaching the end means one common
  // width: 8, 8, 6 stops at the pair 8, 6. Lists of one count or none pass, and null means
  // accepted.
  const bool even = std::adjacent_find(counts.begin(), counts.end(), std::not_equal_to<>()) == counts.end();
  return even ? nullptr : "Levels of different widths in quadrilateral mesh file";
}

template <class T>
int QuadMesh<T>::getWidth() const {
  return this->getHeight() > 0 ? (*this)[0].getNumVertices() : 0;
}

template <class T>
void QuadMesh<T>::requireWidth(const Curve<T>& curve, const char* where) const {
  // An empty mesh takes a curve of any size, and that curve then sets the width.
  if (this->getHeight() > 0 && curve.getNumVertices() != getWidth())
    throwError<SizeError>(where, "Incompatible curve size");
}

template <class T>
void QuadMesh<T>::prepend(const Curve<T>& curve) {
  // The check runs before the stack changes, so a curve of the wrong size leaves levels and cap
  // alone. After the insertion the old cap no longer adjoins the first level and is dropped.
  requireWidth(curve, "void QuadMesh<T>::prepend(const Curve<T>&)");
  CurveStack<T>::prepend(curve);
  destroyBeginCap();
}

template <class T>
void QuadMesh<T>::append(const Curve<T>& curve) {
  requireWidth(curve, "void QuadMesh<T>::append(const Curve<T>&)");
  CurveStack<T>::append(curve);
  destroyEndCap();
}

template <class T>
void QuadMesh<T>::insert(int position, const Curve<T>& curve) {
  requireWidth(curve, "void QuadMesh<T>::insert(const unsigned int,const Curve<T>&)");
  // Taken before the insertion, which raises the height. Inserting into an empty mesh at position
  // 0 counts as both ends.
  const bool last = position == this->getHeight();
  CurveStack<T>::insert(position, curve);
  if (position == 0) destroyBeginCap();
  if (last) destroyEndCap();
}

template <class T>
void QuadMesh<T>::destroyCap(QuadMesh*& cap) {
  if (!cap) return;
  // The extensions must forget the pointer before the delete, or they would keep a dangling one.
  // Resetting the caller's pointer makes a second call do nothing.
  this->getExtensions()->removeShape(cap);
  delete cap;
  cap = nullptr;
}

template <class T>
void QuadMesh<T>::destroyBeginCap() {
  destroyCap(beginCap);
}

template <class T>
void QuadMesh<T>::destroyEndCap() {
  destroyCap(endCap);
}

template <class T>
void QuadMesh<T>::destroyCaps() {
  destroyBeginCap();
  destroyEndCap();
}

// Caps.

namespace {

// The rings of a cap built at an end of a mesh, and the size of its tip beside the end level.
constexpr int capHeight = 10;
constexpr double tipScale = 0.01;

}  // namespace

template <class T>
void QuadMesh<T>::buildBeginCap() {
  if (this->getHeight() == 0)
    throwError<SizeError>("void QuadMesh<T>::buildBeginCap()", "This mesh contains no contour");
  // An open mesh gets no cap and raises no error.
  if (!this->isOpen()) installCap(this->getFirstCurve(), beginCap);
}

template <class T>
void QuadMesh<T>::buildEndCap() {
  if (this->getHeight() == 0)
    throwError<SizeError>("void QuadMesh<T>::buildEndCap()", "This mesh contains no contour");
  if (!this->isOpen()) installCap(this->getLastCurve(), endCap);
}

template <class T>
void QuadMesh<T>::buildCaps() {
  buildBeginCap();
  buildEndCap();
}

template <class T>
void QuadMesh<T>::installCap(const Curve<T>& level, QuadMesh*& cap) {
  // The new cap is built completely before the old one is destroyed, so an error in buildCap keeps
  // the old cap. buildCap registers the address in the extensions, and release then hands that
  // same object to the member.
  auto built = std::make_unique<QuadMesh>(this->getSpace(), capHeight, getWidth(), 0, 0, false);
  buildCap(level, *built);
  destroyCap(cap);
  cap = built.release();
}

template <class T>
void QuadMesh<T>::buildCap(const Curve<T>& curve, QuadMesh& cap) {
  const char* where = "void QuadMesh<T>::buildCap(const Curve<T>&, QuadMesh&)";
  // The other branch is not instantiated for integer types, for which this method only throws.
  if constexpr (std::is_integral_v<T>) {
    throwError<TypeError>(concreteSignature(where, typeName<T>),
                          std::string("Method undefined for type '") + typeName<T> + "'");
  } else {
    const int h = cap.getHeight();
    if (h < 2) throwError<SizeError>(where, "A cap needs two levels or more");
    // Kept because center and the scaling below lose the position; translate puts the tip back
    // around this point.
    const Vector<T> c = curve.cog();
    // The rings detach from a copy of the curve's own vertices, not from the whole mesh's pool.
    Curve<T> ring(curve.getSpace(), 0, curve.getNumVertices(), 0, curve.isOpen());
    ring.append(curve);
    Curve<T> tip(ring);
    // The tip needs vertices of its own before it is scaled in place, because ring must keep its
    // size as the other end of the interpolation.
    tip.detach();
    tip.center();
    tip *= T(tipScale);
    tip.translate(c);
    ShapeInterpolation<T> interpolation;
    interpolation.setSourceShape(ring);
    interpolation.setTargetShape(tip);
    cap[0] = ring;
    cap[h - 1] = tip;
    const int m = h - 1;
    // The parameter would be 0 at ring 0 and 1 at ring m, the two rings set above. With m = 9 it
    // is about 0.06 for i = 1, 0.33 for i = 5 and 0.67 for i = 8, so the steps widen towards the
    // tip.
    for (int i = 1; i < m; ++i) interpolation.apply(T(1) - std::sqrt(T(m - i) / T(m)), cap[i]);
    cap.detach();
    this->getExtensions()->addShape(&cap, false);
  }
}

template <class T>
void QuadMesh<T>::requireFitting(const QuadMesh* cap) const {
  if (!cap) return;
  // Ring 0 is skipped because it repeats the mesh's end level and extendToCaps does not insert it.
  for (int k = 1; k < cap->getHeight(); ++k) {
    const Curve<T>& ring = (*cap)[k];
    if (ring.isOpen() != this->isOpen())
      throwError<TypeError>("void CurveStack<T>::insert(...)", "Closure mismatch");
    if (this->getHeight() > 0 && ring.getNumVertices() != getWidth())
      throwError<SizeError>("void QuadMesh<T>::extendToCaps()", "Incompatible curve size");
  }
}

template <class T>
void QuadMesh<T>::extendToCaps() {
  // Both caps are checked before any level is added, so a cap that does not fit leaves the mesh
  // unchanged.
  requireFitting(beginCap);
  requireFitting(endCap);
  // The base class's prepend is named because this class's own would destroy the cap being read.
  // Prepending rings 1, 2 and so on leaves the tip outermost. Two caps of 10 rings turn 5 levels
  // into 23.
  if (beginCap)
    for (int k = 1; k < beginCap->getHeight(); ++k) CurveStack<T>::prepend((*beginCap)[k]);
  if (endCap)
    for (int k = 1; k < endCap->getHeight(); ++k) CurveStack<T>::append((*endCap)[k]);
  destroyCaps();
}

template <class T>
void QuadMesh<T>::setVertexColors(QuadMesh<int>* colors) {
  // Passing the current colours again must not reach the delete below. Otherwise the mesh takes
  // ownership of the argument, and null just removes the colours. When the size check throws, the
  // caller still owns the argument.
  if (colors == vertexColors) return;
  if (colors && (colors->getHeight() != this->getHeight() || colors->getWidth() != getWidth()))
    throwError<SizeError>("void QuadMesh<T>::setVertexColors(...)",
                          "Incompatible color array dimensions");
  delete vertexColors;
  vertexColors = colors;
}

// Maps.

namespace {

// The colour index of a value between the extremes of the numbers of a matrix: the floor of
// (v - min) / (max - min) x 255, the quotient in T (truncated for int), the product in double or
// long double; 0 where that is no index (a NaN value, all values equal).
template <class T>
class ColorScale {
 public:
  explicit ColorScale(const Matrix<T>& values) {
    bool found = false;
    for (int r = 0; r < values.getSize1(); ++r)
      for (int c = 0; c < values.getSize2(); ++c) {
        const T v = values(r, c);
        // A NaN taken as the first value would stay in low and high, since no comparison with it
        // is true. A matrix of nothing but NaN leaves both at 0.
        if constexpr (std::is_floating_point_v<T>)
          if (std::isnan(v)) continue;
        if (!found || v < low) low = v;
        if (!found || v > high) high = v;
        found = true;
      }
  }

  int index(T v) const {
    if constexpr (std::is_integral_v<T>) {
      // The range of two ints may exceed int, so the differences are formed in long long. The
      // quotient is 1 only for the maximum: among values from 0 to 10, 9 gives index 0 and 10
      // gives 255.
      const long long range = (long long)high - low;
      return range > 0 ? int(((long long)v - low) / range) * 255 : 0;
    } else {
      using Wide = std::conditional_t<std::is_same_v<T, long double>, long double, double>;
      // For example, low 2, high 6 and v 3 give 0.25 x 255 = 63.75, hence index 63. Equal extremes
      // give 0 / 0, a NaN that fails both comparisons below and yields 0.
      const Wide x = Wide(T((v - low) / (high - low))) * Wide(255);
      return x >= 0 && x <= 255 ? int(std::floor(x)) : 0;
    }
  }

 private:
  T low = T(0);
  T high = T(0);
};

}  // namespace

template <class T>
QuadMesh<int> QuadMesh<T>::colorMesh(const Matrix<T>& values, int entries,
                                     const unsigned char* red, const unsigned char* green,
                                     const unsigned char* blue) {
  const char* where =
      "QuadMesh<int> QuadMesh<T>::buildVertexColors(const Matrix<T>&, const Colormap&)";
  // index returns 0 to 255, and the three tables are read at that index without a further check.
  if (entries < 256) throwError<SizeError>(where, "The colormap holds fewer than 256 entries");
  const int rows = values.getSize1();
  const int columns = values.getSize2();
  if (rows == 0 || columns == 0) throwError<SizeError>(where, "The value matrix is empty");
  const ColorScale<T> scale(values);
  // One level for each row and one vertex for each column, which are the dimensions
  // setVertexColors compares with its mesh.
  QuadMesh<int> colors(3, rows, columns, 0, 0, false);
  for (int r = 0; r < rows; ++r) {
    Curve<int>& level = colors[r];
    for (int c = 0; c < columns; ++c) {
      const int k = scale.index(values(r, c));
      Vector<int>& color = level[c];
      color[0] = red[k];
      color[1] = green[k];
      color[2] = blue[k];
    }
  }
  return colors;
}

template <class T>
Matrix<T> QuadMesh<T>::varianceMap(const QuadMesh& mean,
                                   const std::vector<const QuadMesh*>& meshes) {
  const char* where =
      "Matrix<T> QuadMesh<T>::varianceMap(const QuadMesh&, const std::vector<const QuadMesh*>&)";
  const int height = mean.getHeight();
  const int width = mean.getWidth();
  // An integer division by a count of zero would be undefined, so these types are refused before
  // the work starts.
  if (std::is_integral_v<T> && meshes.empty())
    throwError<MathError>(where, "Division by zero: the list of meshes is empty");
  // A listed mesh may be larger than the mean, its extra levels and vertices being left out; a
  // null entry counts as too small. The mean passes the same test, which catches a level narrower
  // than its first.
  const auto covers = [&](const QuadMesh* mesh) {
    if (!mesh || mesh->getHeight() < height) return false;
    for (int l = 0; l < height; ++l)
      if ((*mesh)[l].getNumVertices() < width) return false;
    return true;
  };
  if (!covers(&mean)) throwError<SizeError>(where, widthMessage);
  for (const QuadMesh* mesh : meshes)
    if (!covers(mesh)) throwError<SizeError>(where, "A listed mesh is smaller than the mean mesh");
  Matrix<T> sums(height, width);
  sums.setZeros();
  for (const QuadMesh* mesh : meshes)
    for (int l = 0; l < height; ++l) {
      const Curve<T>& a = mean[l];
      const Curve<T>& b = (*mesh)[l];
      for (int j = 0; j < width; ++j)
        sums(l, j) = ElementArithmetic<T>::add(sums(l, j), b[j].sdistance(a[j]));
    }
  // Divides by the number of meshes, not by one less: entries of 1 and 3 from two meshes give 2.
  sums /= T(meshes.size());
  return sums;
}

template <class T>
QuadMesh<int> QuadMesh<T>::closestPointMap(const QuadMesh& other) const {
  // The converting constructor checks again that the levels of the resulting stack share one
  // width.
  return QuadMesh<int>(CurveStack<T>::closestPointMap(other));
}

template <class T>
unsigned int QuadMesh<T>::findMatch(const QuadMesh& other) const {
  if (other.getHeight() != this->getHeight() || other.getWidth() != getWidth())
    throwError<SizeError>("unsigned int QuadMesh::findMatch(const QuadMesh&) const",
                          "Incompatible mesh dimensions");
  const char* where = "unsigned int QuadMesh<T>::findMatch(const QuadMesh&) const";
  if (this->isOpen() || other.isOpen()) throwError<TypeError>(where, "Cannot match open meshes");
  // Turning a closed mesh does not change the sum of its squared coordinates, so the largest
  // scalar product is also the smallest sum of squared distances between paired vertices. The
  // equal dimensions checked above let CyclicScores take its sizes from one mesh.
  return CyclicScores<T>(*this, other, where).best();
}

namespace {

// Turns every level of a stack so that its vertex s comes first.
template <class Stack>
void turn(Stack* stack, unsigned int s) {
  // Caps are optional, so match passes null for a missing one.
  if (!stack) return;
  for (int l = 0; l < stack->getHeight(); ++l) (*stack)[l].setOrigin(int(s));
}

}  // namespace

template <class T>
unsigned int QuadMesh<T>::match(const QuadMesh& other) {
  // Throws for meshes that cannot be matched before anything has been turned.
  const unsigned int s = findMatch(other);
  turn(this, s);
  turn(beginCap, s);
  turn(endCap, s);
  // Colours correspond to vertices by index, so they turn by the same s; otherwise vertex j would
  // show another vertex's colour.
  if (vertexColors) {
    turn(vertexColors, s);
    turn(vertexColors->getBeginCap(), s);
    turn(vertexColors->getEndCap(), s);
  }
  return s;
}

template <class T>
QuadMesh<T> QuadMesh<T>::mean(const std::vector<const QuadMesh*>& meshes) {
  QuadMesh result;
  if (meshes.empty()) return result;
  result = *meshes.front();
  result.setVertexColors(nullptr);
  // The sums below are written in place, so the result must first stop sharing vertices with the
  // first mesh.
  result.detach();
  passOn(
      [&] {
        // Through operator+=, a cap stays in the mean only if every listed mesh has one at that
        // end.
        for (std::size_t i = 1; i < meshes.size(); ++i) result += *meshes[i];
      },
      "QuadMesh<T> QuadMesh<T>::mean(...)", true);
  result /= T(meshes.size());
  return result;
}

template <class T>
TriMesh<T> QuadMesh<T>::toTriMesh(const bool) const {
  const std::string where = "TriMesh<T> QuadMesh<T>::toTriMesh(const bool) const";
  if constexpr (std::is_integral_v<T>) {
    throwError<TypeError>(concreteSignature(where, typeName<T>), "Method undefined for type 'int'");
  } else {
    const int height = this->getHeight();
    const int width = getWidth();
    TriMesh<T> result(3, this->getNumVertices(), 0, 0);
    for (int l = 0; l < height; ++l)
      for (int j = 0; j < width; ++j) {
        const Vector<T>& vertex = (*this)[l][j];
        if (vertex.getSize() != 3)
          throwError<SizeError>(where, "Only three-dimensional meshes convert to triangular meshes");
        result[l * width + j] = vertex;
      }
    // A strip of quadrilaterals joins level l to level l + 1, so a single level gives vertices but
    // no triangles.
    for (int l = 0; l + 1 < height && width > 0; ++l) {
      const int d = l * width;
      for (int j = 0; j + 1 < width; ++j) {
        // The quadrilateral is split along the diagonal from d + j + 1 to d + width + j, which the
        // two triangles run through in opposite directions, so their orientation agrees. For width
        // 4, l = 0 and j = 0 they are (0, 1, 4) and (4, 1, 5).
        result.addTriangle(d + j, d + j + 1, d + width + j);
        result.addTriangle(d + width + j, d + j + 1, d + width + j + 1);
      }
      if (!this->isOpen()) {
        // The closing quadrilateral joins the last vertex back to the first in the same pattern:
        // for width 4 and l = 0, (3, 0, 7) and (7, 0, 4).
        result.addTriangle(d + width - 1, d, d + 2 * width - 1);
        result.addTriangle(d + 2 * width - 1, d, d + width);
      }
    }
    return result;
  }
}

// The member definitions live in this source file, so the class links only for the coordinate
// types instantiated here.
#define VELLORA_QUAD_MESH(T) template class QuadMesh<T>;
VELLORA_FOR_EACH_COORDINATE_TYPE(VELLORA_QUAD_MESH)
#undef VELLORA_QUAD_MESH
