/*
 * Registers shape sets against each other and measures or warps the result. The registration loop
 * asks OtherMeans for the mean of the other sets, matches and fits the reference meshes of one set
 * to it, moves the whole set with moveRigidly and reports the move back to OtherMeans. Reference
 * meshes are the sets' own shapes, so moving a set moves its references as well. The lists of
 * sets, references, offsets and matrices share one index and must grow and shrink together. The
 * helpers compare or sum meshes vertex by vertex, which relies on holdersAt having checked that
 * the sizes agree.
 */
#include "geometry/fusion.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <type_traits>

#include "core/rangeerror.h"
#include "core/sizeerror.h"
#include "core/throwerror.h"
#include "core/usageerror.h"
#include "geometry/constvertexiterator.h"
#include "geometry/polynomialwarp.h"
#include "geometry/quadmesh.h"
#include "geometry/slotset.h"
#include "geometry/thinplatesplinewarp3d.h"
#include "geometry/vertexiterator.h"

namespace {

// Sums over many sets are kept one precision above the coordinates.
template <class T>
using Wide = std::conditional_t<std::is_same_v<T, float>, double, long double>;

template <class T>
const QuadMesh<T>* meshAt(const ShapeSet<T>& set, int c) {
  // An index past the end, a null entry and a shape that is not a QuadMesh all give null, so
  // callers need one test for the three cases.
  return c < set.getSize() ? dynamic_cast<const QuadMesh<T>*>(set[c]) : nullptr;
}

// With the pointer overload below, this lets holdersAt take a vector of sets as well as a vector
// of pointers to sets.
template <class T>
const ShapeSet<T>& deref(const ShapeSet<T>& set) {
  return set;
}

template <class T>
const ShapeSet<T>& deref(const ShapeSet<T>* set) {
  return *set;
}

// The positions in `sets` of the sets that hold a mesh at entry c; SizeError at `where` unless
// those meshes agree in height, width and space.
template <class Sets>
std::vector<int> holdersAt(const Sets& sets, int c, const char* where) {
  std::vector<int> holders;
  const auto meshOf = [&](int k) { return meshAt(deref(sets[std::size_t(k)]), c); };
  for (int k = 0; k < int(sets.size()); ++k) {
    const auto* mesh = meshOf(k);
    if (!mesh) continue;
    // Comparing with the first holder is enough: meshes that each equal it in size equal one
    // another.
    if (!holders.empty()) {
      const auto* first = meshOf(holders.front());
      if (mesh->getHeight() != first->getHeight() || mesh->getWidth() != first->getWidth() ||
          mesh->getSpace() != first->getSpace())
        throwError<SizeError>(where, "The meshes at one index differ in size");
    }
    holders.push_back(k);
  }
  return holders;
}

// f(r, vertex) for the vertices of the mesh (const or not), r counting along the levels one
// after another.
template <class Mesh, class F>
void forEachVertex(Mesh& mesh, F f) {
  // Vertices are numbered row by row: with width 4, vertex 1 of level 2 gets r = 9. The sums in
  // this file are laid out by that number.
  const int width = mesh.getWidth();
  for (int l = 0; l < mesh.getHeight(); ++l) {
    auto& curve = mesh[l];
    for (int w = 0; w < width; ++w) f(l * width + w, curve[w]);
  }
}

// into += sign * the mesh's coordinates, vertex after vertex.
template <class T>
void accumulate(std::vector<Wide<T>>& into, const QuadMesh<T>& mesh, int sign) {
  const int d = mesh.getSpace();
  forEachVertex(mesh, [&](int r, const Vector<T>& v) {
    // The buffer needs one entry per coordinate of each vertex; with d = 3, vertex 9 starts at
    // entry 27.
    Wide<T>* sum = into.data() + std::size_t(r) * d;
    for (int k = 0; k < d; ++k) sum[k] += sign * Wide<T>(v[k]);
  });
}

// The slots of every vertex of the set's non-null entries, tagged with `tag` where new; calls
// met(tag held) for slots that were there already.
template <class T, class Met>
void gatherSlots(const ShapeSet<T>& set, int tag, SlotSet& slots, Met met) {
  for (int k = 0; k < set.getSize(); ++k) {
    if (!set[k]) continue;
    for (ConstVertexIterator<T> it(*set[k]); const Vector<T>* v = it.current(); it++) {
      // An insert that finds the slot present leaves its first tag in place and hands that tag to
      // met, so the caller can tell a repeat within one set from a slot shared by two.
      const auto [held, added] = slots.insert(v, tag);
      if (!added) met(held);
    }
  }
}

// The vertices that the set's non-null entries name.
template <class T>
std::size_t namings(const ShapeSet<T>& set) {
  // A slot named by several curves counts each time, so the result is an upper bound on the number
  // of distinct slots.
  std::size_t count = 0;
  for (int k = 0; k < set.getSize(); ++k)
    if (set[k]) count += std::size_t(set[k]->getSize());
  return count;
}

// Every distinct slot of the set's non-null entries moves once, x -> R x + t, or with
// translateFirst x -> R (x + t), with the checks and the arithmetic of Shape::multiply and
// Shape::translate.
template <class T>
void moveRigidly(ShapeSet<T>& set, const Matrix<T>& R, const Vector<T>& t, bool translateFirst) {
  const int d = R.getSize1();
  // Scratch for one result: each row of the product reads all the old coordinates, so writing
  // straight into x would spoil the later rows.
  Vector<T> moved(d);
  SlotSet done(namings(set));
  for (int k = 0; k < set.getSize(); ++k) {
    if (!set[k]) continue;
    for (VertexIterator<T> it(*set[k]); Vector<T>* v = it.current(); it++) {
      // Without this test, a slot named by two curves would be moved twice.
      if (!done.insert(v).second) continue;
      if (v->getSize() != R.getSize2())
        throwError<SizeError>("Vector<T> Matrix<T>::operator*(const Vector<T>&)",
                              "Incompatible vector and matrix dimensions");
      if (v->getSize() != d)
        throwError<SizeError>("void Shape<T>::multiply(const Matrix<T>&)",
                              "The matrix rows differ from the space dimension");
      if (t.getSize() != d)
        throwError<SizeError>("void Vector<T>::operator+=(const Vector&)",
                              "The two vectors have different sizes");
      T* x = v->data();
      // The order matters: with R a quarter turn taking (1, 0) to (0, 1), x = (1, 0) and t = (1,
      // 0), translating first gives (0, 2) and translating last gives (1, 1).
      if (translateFirst)
        for (int c = 0; c < d; ++c) x[c] += t[c];
      for (int r = 0; r < d; ++r) {
        const T* row = R[r].data();
        T product = 0;
        for (int c = 0; c < d; ++c) product += row[c] * x[c];
        moved[r] = translateFirst ? product : product + t[r];
      }
      std::copy_n(moved.data(), d, x);
    }
  }
}

// The curves of the set's meshes, entry after entry, as one stack on the meshes' pools.
template <class T>
VertexStack<T> meshCurves(const ShapeSet<T>& set) {
  VertexStack<T> curves;
  for (int c = 0; c < set.getSize(); ++c)
    if (const QuadMesh<T>* mesh = meshAt(set, c)) curves.append(*mesh);
  return curves;
}

// Clears the set, deleting its shapes, when it goes.
template <class T>
struct ClearedOnExit {
  // Held by reference, so the set must be declared before this guard; destruction in reverse order
  // then clears the set while it still exists, also when an exception leaves the scope.
  ShapeSet<T>& set;
  ~ClearedOnExit() { set.clear(); }
};

// The means of the reference meshes of all sets but one, index by index, from running sums:
// the sum at an index less the set's own mesh, divided by the number of other sets holding a
// mesh there (a null entry when none does). The sums follow each set's move; when moving or
// matching one set could change another set's meshes (shared slots), they are taken afresh for
// every set instead.
template <class T>
class OtherMeans {
 public:
  OtherMeans(const std::vector<ShapeSet<T>>& references, const std::vector<ShapeSet<T>*>& sets,
             const char* where);

  // The sums from the meshes' current coordinates.
  void recount();
  // The mean of every set but i; valid until the next call.
  const ShapeSet<T>& without(int i);
  // Set i, last passed to without, has moved.
  void moved(int i);

 private:
  // One entry position across the reference sets. `sum` covers every holder, `others` is what
  // without leaves after taking one set out, and `mean` is a mesh made once and refilled on each
  // call.
  struct Index {
    std::vector<int> holders;
    std::vector<Wide<T>> sum;
    std::vector<Wide<T>> others;
    std::unique_ptr<QuadMesh<T>> mean;
  };

  bool sharesSlots(const std::vector<ShapeSet<T>*>& sets) const;

  const std::vector<ShapeSet<T>>& references;
  std::vector<Index> indexes;
  ShapeSet<T> meanSet;
  // True when sets share slots: without then recounts on every call and moved does nothing.
  bool fresh;
};

template <class T>
OtherMeans<T>::OtherMeans(const std::vector<ShapeSet<T>>& references,
                          const std::vector<ShapeSet<T>*>& sets, const char* where)
    : references(references) {
  // Needs at least one reference set; vornRegistration makes this object after returning early for
  // fewer than two.
  const int entries = references.front().getSize();
  for (const ShapeSet<T>& set : references)
    if (set.getSize() != entries)
      throwError<SizeError>(where, "The reference sets differ in their number of shapes");
  indexes.resize(std::size_t(entries));
  for (int c = 0; c < entries; ++c) {
    Index& index = indexes[std::size_t(c)];
    index.holders = holdersAt(references, c, where);
    // With no holder the mean stays null, and without adds a null entry at this position to keep
    // the indexes aligned.
    if (index.holders.empty()) continue;
    const QuadMesh<T>* first = meshAt(references[std::size_t(index.holders.front())], c);
    index.mean = std::make_unique<QuadMesh<T>>(first->getSpace(), first->getHeight(),
                                               first->getWidth(), 0, 0, first->isOpen());
    index.sum.resize(std::size_t(first->getSize()) * std::size_t(first->getSpace()));
  }
  fresh = sharesSlots(sets);
}

template <class T>
bool OtherMeans<T>::sharesSlots(const std::vector<ShapeSet<T>*>& sets) const {
  // First tags each reference slot with its set, then looks for those slots in the full sets. Both
  // steps count, because matching changes a set's reference meshes while moving changes all its
  // shapes, which may name a slot of another set's reference mesh. Repeats within one set are
  // harmless. A set registered twice shares its slots with itself under two indexes and so ends up
  // with fresh sums.
  SlotSet owners;
  bool shared = false;
  for (int k = 0; k < int(references.size()); ++k)
    gatherSlots(references[std::size_t(k)], k, owners, [&](int held) { shared |= held != k; });
  for (int k = 0; k < int(sets.size()) && !shared; ++k)
    for (int c = 0; c < sets[std::size_t(k)]->getSize() && !shared; ++c) {
      const Shape<T>* shape = (*sets[std::size_t(k)])[c];
      if (!shape) continue;
      for (ConstVertexIterator<T> it(*shape); const Vector<T>* v = it.current(); it++) {
        const int owner = owners.find(v);
        if (owner >= 0 && owner != k) shared = true;
      }
    }
  return shared;
}

template <class T>
void OtherMeans<T>::recount() {
  for (std::size_t c = 0; c < indexes.size(); ++c) {
    Index& index = indexes[c];
    // The old sums have to go first, as accumulate adds to what is there. Starting each pass from
    // zero also sheds the rounding that repeated subtraction and addition leave behind.
    std::fill(index.sum.begin(), index.sum.end(), Wide<T>(0));
    for (int k : index.holders)
      accumulate(index.sum, *meshAt(references[std::size_t(k)], int(c)), 1);
  }
}

template <class T>
const ShapeSet<T>& OtherMeans<T>::without(int i) {
  if (fresh) recount();
  meanSet = ShapeSet<T>();
  for (std::size_t c = 0; c < indexes.size(); ++c) {
    Index& index = indexes[c];
    const QuadMesh<T>* own = meshAt(references[std::size_t(i)], int(c));
    // The full sum is copied and set i taken out of the copy, so `others` holds the other sets
    // alone, which moved needs later.
    index.others = index.sum;
    if (own) accumulate(index.others, *own, -1);
    // With four holders including set i the divisor is 3; if set i holds no mesh here it is 4.
    const int count = int(index.holders.size()) - (own ? 1 : 0);
    if (count == 0) {
      meanSet.addShape(nullptr, false);
      continue;
    }
    QuadMesh<T>& mean = *index.mean;
    const int d = mean.getSpace();
    forEachVertex(mean, [&](int r, Vector<T>& v) {
      const Wide<T>* sum = index.others.data() + std::size_t(r) * d;
      for (int k = 0; k < d; ++k) v[k] = T(sum[k] / count);
    });
    // The first holder other than i lends its open flag and reference flag to the mean. If i is
    // holders[0], a second holder exists, because count is not 0.
    const int first = index.holders[0] == i ? index.holders[1] : index.holders[0];
    const QuadMesh<T>& model = *meshAt(references[std::size_t(first)], int(c));
    if (model.isOpen() != mean.isOpen()) mean.setOpen(model.isOpen());
    meanSet.addShape(&mean, references[std::size_t(first)].isReference(int(c)));
  }
  return meanSet;
}

// Puts set i back into the sums at its new place, using what without left in `others`. For one
// coordinate with sum 10 and own value 4, `others` is 6; if the value becomes 5, the sum becomes
// 11. A call to without for another set in between would leave the wrong remainder.
template <class T>
void OtherMeans<T>::moved(int i) {
  if (fresh) return;
  for (std::size_t c = 0; c < indexes.size(); ++c) {
    const QuadMesh<T>* own = meshAt(references[std::size_t(i)], int(c));
    if (!own) continue;
    Index& index = indexes[c];
    // Swapping avoids a copy; the stale values now in `others` are overwritten by the next call to
    // without.
    index.sum.swap(index.others);
    accumulate(index.sum, *own, 1);
  }
}

// The root mean square distance between corresponding mesh vertices over all pairs of sets:
// the sum over pairs of squared distances is n times the sum of squared distances to the mean,
// which takes one pass over the sets instead of one per pair.
template <class T>
T pairwiseRms(const std::vector<const ShapeSet<T>*>& sets, const char* where) {
  const int n = int(sets.size());
  const ShapeSet<T>& first = *sets.front();
  Wide<T> total = 0;
  int vertices = 0;
  std::vector<Wide<T>> mean;
  for (int c = 0; c < first.getSize(); ++c) {
    const QuadMesh<T>* model = meshAt(first, c);
    if (!model) continue;
    // Each index where the first set holds a mesh must have one in every other set too, or the
    // pairs would not cover the same vertices.
    if (holdersAt(sets, c, where).size() != sets.size())
      throwError<SizeError>("T Vector<T>::sum() const", "This vector is empty.");
    vertices += model->getSize();
    std::vector<const QuadMesh<T>*> meshes;
    for (const ShapeSet<T>* set : sets) meshes.push_back(meshAt(*set, c));
    const int d = model->getSpace();
    mean.assign(std::size_t(model->getSize()) * d, Wide<T>(0));
    for (const QuadMesh<T>* mesh : meshes) accumulate(mean, *mesh, 1);
    for (Wide<T>& m : mean) m /= n;
    Wide<T> spread = 0;
    for (const QuadMesh<T>* mesh : meshes)
      forEachVertex(*mesh, [&](int r, const Vector<T>& v) {
        const Wide<T>* m = mean.data() + std::size_t(r) * d;
        for (int k = 0; k < d; ++k) {
          const Wide<T> e = Wide<T>(v[k]) - m[k];
          spread += e * e;
        }
      });
    // For one coordinate at 0, 3 and 6 the squared differences of the pairs are 9, 9 and 36,
    // together 54; the squared distances to the mean 3 add up to 18, and 3 times 18 is 54.
    total += n * spread;
  }
  const Wide<T> pairs = Wide<T>((unsigned(n) * unsigned(n - 1)) / 2);
  // `vertices` counts each position once, not once per set, so the divisor is the number of pairs
  // times the number of vertices, one term for each distance summed.
  return T(std::sqrt(total / pairs / Wide<T>(vertices)));
}

// A set that deletes itself and its shapes.
template <class T>
struct OwnedSet {
  void operator()(ShapeSet<T>* set) const {
    // Has to come before the delete, since it is what deletes the shapes.
    set->clear();
    delete set;
  }
};

}  // namespace

template <class T>
void Fusion<T>::addShapeSet(ShapeSet<T>* set) {
  if (!set)
    throwError<UsageError>("void Fusion<T>::addShapeSet(ShapeSet<T>*)", "The shape set is null");
  // The snapshot, the zero shifts and the identity are prepared before any list grows, so a
  // failure while making them leaves the lists in step.
  ShapeSet<T> references = set->referenceShapeSet();
  Vector<int> shifts(references.getSize());
  shifts.setZeros();
  SquareMatrix<T> identity;
  identity.setIdentity(4);
  shapeSets.push_back(set);
  buildCorrespondences();
  transformMatrices.push_back(std::move(identity));
  referenceShapeSets.push_back(std::move(references));
  offsets.push_back(std::move(shifts));
}

template <class T>
void Fusion<T>::removeShapeSet(ShapeSet<T>* set) {
  const auto found = std::find(shapeSets.begin(), shapeSets.end(), set);
  if (found != shapeSets.end()) {
    // The position is taken before the erase, which invalidates the iterator, and then used for
    // the three parallel lists.
    const auto i = found - shapeSets.begin();
    shapeSets.erase(found);
    transformMatrices.erase(transformMatrices.begin() + i);
    offsets.erase(offsets.begin() + i);
    referenceShapeSets.erase(referenceShapeSets.begin() + i);
  }
  buildCorrespondences();
}

template <class T>
void Fusion<T>::buildCorrespondences() {
  const unsigned n = unsigned(shapeSets.size());
  // For four sets there are 4 * 3 / 2 = 6 records: (0,1), (0,2), (0,3), (1,2), (1,3), (2,3). With
  // no set, n - 1 wraps round, but the product with 0 is still 0.
  correspondences.resize((n * (n - 1u)) / 2u);
  std::size_t k = 0;
  for (unsigned i = 0; i + 1 < n; ++i)
    for (unsigned j = i + 1; j < n; ++j, ++k) {
      correspondences[k].setFirstShapeSet(i);
      correspondences[k].setSecondShapeSet(j);
    }
}

template <class T>
void Fusion<T>::requireIndex(unsigned int index, const char* where) const {
  // The index is unsigned, so a negative int passed by a caller arrives as a huge value and is
  // refused here as well.
  if (index >= unsigned(shapeSets.size()))
    throwError<RangeError>(where, "No shape set is registered at this index");
}

template <class T>
void Fusion<T>::combineOffsets(unsigned int index, const Vector<int>& shifts) {
  requireIndex(index, "void Fusion<T>::combineOffsets(unsigned int,const Vector<int>&)");
  offsets[index] += shifts;
}

template <class T>
void Fusion<T>::combineTransformMatrix(unsigned int index, const Vector<T>& translation,
                                       const SquareMatrix<T>& rotation) {
  const char* where =
      "void Fusion<T>::combineTransformMatrix(unsigned int,const Vector<T>&,const "
      "SquareMatrix<T>&)";
  requireIndex(index, where);
  SquareMatrix<T> motion;
  // Starting from the identity keeps the last row at 0 0 0 1 for a 3 x 3 rotation, and for a 2 x 2
  // rotation leaves the third coordinate unchanged.
  motion.setIdentity(4);
  motion.paste(0, 0, rotation);
  if (translation.getSize() < std::min(rotation.getSize1(), 3))
    throwError<SizeError>(where, "The translation is shorter than the space dimension");
  for (int k = 0; k < std::min(translation.getSize(), 3); ++k) motion[k][3] = translation[k];
  combineTransformMatrix(index, motion);
}

template <class T>
void Fusion<T>::combineTransformMatrix(unsigned int index, const SquareMatrix<T>& motion) {
  requireIndex(index,
               "void Fusion<T>::combineTransformMatrix(unsigned int,const SquareMatrix<T>&)");
  // The new motion stands on the left because it acts on points that the earlier ones have already
  // moved.
  transformMatrices[index] = SquareMatrix<T>(motion * transformMatrices[index]);
}

template <class T>
void Fusion<T>::vornRegistration(int iterations, bool initialMatch, bool useICP) {
  const char* where = "void Fusion<T>::vornRegistration(int,bool,bool)";
  const int n = getSize();
  // Sent even when there are too few sets, so that an observer sees a start paired with a finish.
  this->notifyStarted("");
  if (n < 2) {
    this->notifyFinished("");
    return;
  }
  if (this->isCanceled()) {
    this->notifyCanceled("");
    return;
  }
  // Made first: it refuses unequal arrangements before the matching turns any mesh.
  std::optional<OtherMeans<T>> means;
  // With no iterations the means are not needed, and the agreement of the reference sets is then
  // not checked here.
  if (iterations > 0) means.emplace(referenceShapeSets, shapeSets, where);
  if (initialMatch)
    for (int k = 2; k < n; ++k)
      combineOffsets(unsigned(k),
                     referenceShapeSets[std::size_t(k)].matchSurfaces(referenceShapeSets[1]));
  // Within a pass the sets are handled one after another, so set i is fitted to a mean that
  // already contains the new positions of sets 0 to i - 1.
  for (int t = 0; t < iterations; ++t) {
    means->recount();
    for (int i = 0; i < n; ++i) {
      if (this->isCanceled()) {
        this->notifyCanceled("");
        // The sets moved so far keep their new places and their matrices agree with them; the
        // unfinished pass appends no error.
        return;
      }
      ShapeSet<T>& references = referenceShapeSets[std::size_t(i)];
      const ShapeSet<T>& mean = means->without(i);
      // Matching comes before the fit because computeLSRegistration pairs vertices in order, so a
      // cyclic shift between the curves would distort the rotation.
      combineOffsets(unsigned(i), references.matchSurfaces(mean));
      Vector<T> translation;
      SquareMatrix<T> rotation;
      if (useICP)
        references.computeICPLSRegistration(mean, translation, rotation);
      else
        references.computeLSRegistration(mean, translation, rotation);
      combineTransformMatrix(unsigned(i), translation, rotation);
      // Moves the full set rather than the references alone; the reference meshes follow because
      // they are shapes of that set.
      moveRigidly(*shapeSets[std::size_t(i)], rotation, translation, false);
      // Has to follow the move, as it reads the coordinates of the reference meshes afresh.
      means->moved(i);
    }
    computeGlobalRegistrationError(false);
    // With 3 sets and 5 iterations the first pass reports 3 of 15.
    this->notifyProgressed(n * (t + 1), n * iterations);
  }
  this->notifyFinished("");
}

template <class T>
void Fusion<T>::computeGlobalRegistrationError(bool matchFirst) {
  const int n = getSize();
  if (n < 2) return;
  std::vector<const ShapeSet<T>*> measured(shapeSets.begin(), shapeSets.end());
  // Owns the clones that `measured` points to, so it must live until the distances are computed.
  // Matching clones leaves the vertex order of the registered sets untouched.
  std::vector<std::unique_ptr<ShapeSet<T>, OwnedSet<T>>> clones;
  if (matchFirst)
    for (int i = 1; i < n; ++i) {
      clones.emplace_back(shapeSets[std::size_t(i)]->clone());
      clones.back()->matchSurfaces(*shapeSets[0]);
      measured[std::size_t(i)] = clones.back().get();
    }
  distances.push_back(
      pairwiseRms(measured, "void Fusion<T>::computeGlobalRegistrationError(bool)"));
}

template <class T>
void Fusion<T>::patAlignment() {
  for (int i = 0; i < getSize(); ++i) {
    Vector<T> translation;
    SquareMatrix<T> rotation;
    referenceShapeSets[std::size_t(i)].computePAT(translation, rotation);
    // R (x + T) equals R x + R T, so the translation stored in the matrix is R T, while the move
    // itself takes T and adds it first.
    combineTransformMatrix(unsigned(i), rotation * translation, rotation);
    moveRigidly(*shapeSets[std::size_t(i)], rotation, translation, true);
  }
}

template <class T>
std::vector<Matrix<T>> Fusion<T>::computeNormalizationError() const {
  const char* where = "std::vector<Matrix<T> > Fusion<T>::computeNormalizationError() const";
  if (shapeSets.empty()) return {};
  for (int c = 0; c < shapeSets.front()->getSize(); ++c) holdersAt(shapeSets, c, where);
  ShapeSet<T> mean =
      ShapeSet<T>::computeMean(std::vector<const ShapeSet<T>*>(shapeSets.begin(), shapeSets.end()));
  // Declared right after the mean so that its shapes are deleted on every way out, including an
  // exception.
  const ClearedOnExit<T> clearing{mean};
  std::vector<Matrix<T>> errors(std::size_t(mean.getSize()));
  for (int c = 0; c < mean.getSize(); ++c) {
    const QuadMesh<T>* centre = meshAt(mean, c);
    if (!centre) continue;
    std::vector<const QuadMesh<T>*> meshes;
    // Sets without a mesh here are skipped and not counted in the divisor, so they do not pull the
    // error down.
    for (const ShapeSet<T>* set : shapeSets)
      if (const QuadMesh<T>* mesh = meshAt(*set, c)) meshes.push_back(mesh);
    const int height = centre->getHeight();
    const int width = centre->getWidth();
    const int d = centre->getSpace();
    std::vector<Wide<T>> sums(std::size_t(height) * std::size_t(width), Wide<T>(0));
    for (const QuadMesh<T>* mesh : meshes)
      for (int l = 0; l < height; ++l)
        for (int w = 0; w < width; ++w) {
          const Vector<T>& v = (*mesh)[l][w];
          const Vector<T>& m = (*centre)[l][w];
          Wide<T>& sum = sums[std::size_t(l) * width + w];
          for (int k = 0; k < d; ++k) {
            const Wide<T> e = Wide<T>(v[k]) - Wide<T>(m[k]);
            sum += e * e;
          }
        }
    Matrix<T>& error = errors[std::size_t(c)];
    error.setSize(height, width);
    for (int l = 0; l < height; ++l)
      for (int w = 0; w < width; ++w)
        error[l][w] = T(std::sqrt(sums[std::size_t(l) * width + w] / Wide<T>(meshes.size())));
  }
  return errors;
}

template <class T>
template <class NewWarp, class Progress>
void Fusion<T>::warpOnto(const ShapeSet<T>& target, NewWarp newWarp, Progress progress) {
  // Collected once, since the target curves are the same for each set, while the curves of the
  // references are gathered anew after their matching.
  const VertexStack<T> targetCurves = meshCurves(target);
  for (int i = 0; i < getSize(); ++i) {
    ShapeSet<T>& references = referenceShapeSets[std::size_t(i)];
    references.matchSurfaces(target);
    auto warp = newWarp();
    // The warp is fitted on the reference curves alone and then carries the whole set. It is not a
    // rigid motion, so the set's transform matrix is left as it was.
    warp.fit(meshCurves(references), targetCurves);
    warp.apply(*shapeSets[std::size_t(i)]);
    progress(i);
  }
}

template <class T>
void Fusion<T>::polynomialWarping(const ShapeSet<T>& target, int degree) {
  const int n = getSize();
  this->notifyStarted("");
  // The first step is reported before any warp: with 3 sets the progress runs 1, 2, 3, 4 of 4.
  this->notifyProgressed(1, n + 1);
  warpOnto(
      target,
      [degree] {
        PolynomialWarp<T> warp;
        warp.setDegree(degree);
        return warp;
      },
      [&](int i) { this->notifyProgressed(i + 2, n + 1); });
  this->notifyFinished("");
}

template <class T>
void Fusion<T>::tpsWarping(const ShapeSet<T>& target) {
  // Shares the loop of the polynomial warping; the empty callable keeps it silent.
  warpOnto(
      target, [] { return ThinPlateSplineWarp3D<T>(); }, [](int) {});
}

// An explicit instantiation emits the members whose definitions are visible here, so
// computeColorMaps, defined with the imaging layer, is not among them.
template class Fusion<float>;
template class Fusion<double>;
template class Fusion<long double>;
