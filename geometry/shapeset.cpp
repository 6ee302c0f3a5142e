/*
 * Implements the operations on a list of borrowed shape pointers whose flags sit in a second list
 * under the same index. Operations that compare entry with entry first check the other set's
 * length, then walk both sets by index. Rigid alignment instead gathers the entries into one
 * vertex stack that shares their vertices, and lets that stack do the fitting or moving. Because a
 * set does not delete its shapes when destroyed, clone and computeMean call clear() on their
 * unfinished result before passing an exception on.
 */
#include "geometry/shapeset.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <set>

#include "core/fileinfo.h"
#include "core/sizeerror.h"
#include "core/throwerror.h"
#include "core/usageerror.h"
#include "core/valueerror.h"
#include "geometry/quadmesh.h"
#include "geometry/shape.h"
#include "geometry/vertexstack.h"

namespace {

// The other set of a per-index operation must hold an entry for every entry of this one.
template <class T>
void requireAsLong(const ShapeSet<T>& set, const ShapeSet<T>& other, const char* where) {
  // Only a shorter set is refused; the surplus entries of a longer one take no part in
  // index-by-index loops.
  if (other.getSize() < set.getSize())
    throwError<SizeError>(where, "The other set holds fewer shapes than this set");
}

// A null shape is refused like a shape of another kind, because dynamic_cast of a null pointer
// gives null. Callers that allow null entries must skip them first.
template <class T>
const VertexStack<T>& stackOf(const Shape<T>* shape, const char* where) {
  const auto* stack = dynamic_cast<const VertexStack<T>*>(shape);
  if (!stack) throwError<UsageError>(where, "A shape of the set is not a vertex stack");
  return *stack;
}

// The levels of every non-null entry, each a vertex stack, as one stack on the entries' pools.
template <class T>
VertexStack<T> gatheredStacks(const ShapeSet<T>& set, const char* where) {
  VertexStack<T> gathered;
  for (int i = 0; i < set.getSize(); ++i)
    if (set[i]) gathered.append(stackOf(set[i], where));
  return gathered;
}

}  // namespace

template <class T>
bool ShapeSet<T>::onlyReference() const {
  // The test for an empty list is needed because all_of is true on an empty range.
  return !referenceFlags.empty() &&
         std::all_of(referenceFlags.begin(), referenceFlags.end(), [](bool flag) { return flag; });
}

template <class T>
void ShapeSet<T>::addShape(Shape<T>* shape, bool reference) {
  // Both lists grow together: entry i of one belongs to entry i of the other, and every change
  // must keep them the same length.
  shapes.push_back(shape);
  referenceFlags.push_back(reference);
}

template <class T>
void ShapeSet<T>::removeShape(Shape<T>* shape) {
  const auto found = std::find(shapes.begin(), shapes.end(), shape);
  if (found == shapes.end()) return;
  // The flag goes first, while the iterator still gives the position; erasing from shapes
  // invalidates it. For a shape found at position 2, flag 2 is erased and then pointer 2.
  referenceFlags.erase(referenceFlags.begin() + (found - shapes.begin()));
  shapes.erase(found);
}

template <class T>
void ShapeSet<T>::clear() {
  // A shape listed twice is deleted once.
  std::vector<Shape<T>*> distinct(shapes);
  // Sorting brings equal pointers together, as unique drops only adjacent repeats: a, b, a becomes
  // a, a, b and then a, b. std::less guarantees a total order even for pointers to unrelated
  // objects, which the plain < does not.
  std::sort(distinct.begin(), distinct.end(), std::less<Shape<T>*>());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  // Null entries need no test, since deleting a null pointer does nothing.
  for (Shape<T>* shape : distinct) delete shape;
  shapes.clear();
  referenceFlags.clear();
}

template <class T>
ShapeSet<T> ShapeSet<T>::referenceShapeSet() const {
  ShapeSet result;
  for (std::size_t i = 0; i < shapes.size(); ++i)
    if (referenceFlags[i]) result.addShape(shapes[i], true);
  return result;
}

template <class T>
bool ShapeSet<T>::onlyShapeType(ShapeType code) const {
  return !shapes.empty() && std::all_of(shapes.begin(), shapes.end(), [&](const Shape<T>* shape) {
    // The null test must stand before the call. It also makes a single null entry turn the whole
    // answer to false, which average() relies on.
    return shape && shape->getShapeType() == code;
  });
}

template <class T>
int ShapeSet<T>::numVertices() const {
  int n = 0;
  for (const Shape<T>* shape : shapes)
    if (shape) n += shape->getSize();
  return n;
}

template <class T>
ShapeSet<T>* ShapeSet<T>::clone() const {
  auto copy = std::make_unique<ShapeSet>();
  copy->setName(name);
  try {
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      // The unique_ptr holds the clone until the new set lists it, so a failure while naming it
      // does not leak it.
      std::unique_ptr<Shape<T>> shape(shapes[i] ? shapes[i]->clone() : nullptr);
      if (shape) shape->setName(shapes[i]->getName());
      copy->addShape(shape.get(), referenceFlags[i]);
      shape.release();
    }
  } catch (...) {
    // Destroying the set would leave the clones already listed behind, so they are deleted here
    // before the exception goes on.
    copy->clear();
    throw;
  }
  return copy.release();
}

template <class T>
Shape<T>* ShapeSet<T>::average() const {
  if (shapes.empty()) return nullptr;
  // The first entry is tested before its type is read. onlyShapeType then rules out null entries
  // further on, so the sum below can dereference every pointer.
  if (!shapes[0] || !onlyShapeType(shapes[0]->getShapeType()))
    throwError<UsageError>("Shape<T>& ShapeSet<T>::average() const",
                           "Shapes in this set are not of the same type");
  // The first shape's clone serves as the running sum and gives the result its structure. It is
  // detached before anything is added, so that the sum does not run into the vertices of the first
  // shape. Coordinates 1, 2 and 6 add up to 9 and, divided by the 3 entries, give 3.
  std::unique_ptr<Shape<T>> mean(shapes[0]->clone());
  mean->detach();
  for (std::size_t i = 1; i < shapes.size(); ++i) *mean += *shapes[i];
  *mean /= T(shapes.size());
  return mean.release();
}

template <class T>
std::vector<Vector<T>> ShapeSet<T>::squareDistances(const ShapeSet& other) const {
  const char* where = "std::vector<Vector<T> > ShapeSet<T>::squareDistances(const ShapeSet&) const";
  requireAsLong(*this, other, where);
  std::vector<Vector<T>> result;
  for (int i = 0; i < getSize(); ++i) {
    // A null on either side ends the whole call with an exception, even when earlier entries were
    // already computed.
    if (!shapes[i] || !other[i]) throwError<UsageError>(where, "An entry of the two sets is null");
    result.push_back(shapes[i]->squareDistances(*other[i]));
  }
  return result;
}

template <class T>
Vector<T> ShapeSet<T>::rmsDistances(const ShapeSet& other) const {
  const char* where = "Vector<T> ShapeSet<T>::rmsDistances(const ShapeSet&) const";
  requireAsLong(*this, other, where);
  Vector<T> result(getSize());
  for (int i = 0; i < getSize(); ++i) {
    if (!shapes[i] || !other[i]) throwError<UsageError>(where, "An entry of the two sets is null");
    result[i] = shapes[i]->rmsDistance(*other[i]);
  }
  return result;
}

template <class T>
std::vector<std::vector<Vector<unsigned int>>> ShapeSet<T>::nearestNeighbors(
    const ShapeSet& other) const {
  requireAsLong(*this, other,
                "std::vector<std::vector<Vector<unsigned int> > > "
                "ShapeSet<T>::nearestNeighbors(const ShapeSet&) const");
  // Every index starts with an empty list, so pairs skipped for a null entry still keep their
  // place in the result.
  std::vector<std::vector<Vector<unsigned int>>> result(shapes.size());
  for (int i = 0; i < getSize(); ++i)
    if (shapes[i] && other[i]) result[i] = shapes[i]->nearestNeighbors(*other[i]);
  return result;
}

template <class T>
ShapeSet<T> ShapeSet<T>::computeMean(const std::vector<const ShapeSet*>& sets) {
  ShapeSet mean;
  mean.setName("mean");
  if (sets.empty() || sets[0]->getSize() == 0) return mean;
  const int n = sets[0]->getSize();
  // All lengths are checked before the first mesh is made, so the loops below can index every set
  // up to n - 1.
  for (const ShapeSet* set : sets)
    if (set->getSize() < n)
      throwError<SizeError>(
          "ShapeSet<T> ShapeSet<T>::computeMean(const vector<const ShapeSet<T>*>&)",
          "A listed set holds fewer shapes than the first");
  try {
    for (int i = 0; i < n; ++i) {
      std::vector<const QuadMesh<T>*> meshes;
      const Shape<T>* first = nullptr;
      bool reference = false;
      for (const ShapeSet* set : sets)
        if (const auto* mesh = dynamic_cast<const QuadMesh<T>*>((*set)[i])) {
          if (meshes.empty()) first = mesh, reference = set->isReference(i);
          meshes.push_back(mesh);
        }
      if (meshes.empty()) {
        // The null entry keeps later means at the index of their originals.
        mean.addShape(nullptr, false);
        continue;
      }
      auto average = std::make_unique<QuadMesh<T>>(QuadMesh<T>::mean(meshes));
      average->setName(first->getName());
      mean.addShape(average.get(), reference);
      average.release();
    }
  } catch (...) {
    // The means made so far are owned by nobody else, so they are deleted before the exception
    // goes on.
    mean.clear();
    throw;
  }
  return mean;
}

template <class T>
Vector<int> ShapeSet<T>::matchSurfaces(const ShapeSet& other) {
  const char* where = "Vector<int> ShapeSet<T>::matchSurfaces(const ShapeSet&)";
  requireAsLong(*this, other, where);
  // Gives the mesh at i only if it is closed and has a non-null partner, otherwise null. Both
  // passes below use it, so they agree on which entries are matched.
  const auto closedMesh = [&](int i) {
    auto* mesh = dynamic_cast<QuadMesh<T>*>(shapes[i]);
    return mesh && !mesh->isOpen() && other[i] ? mesh : nullptr;
  };
  // The partners are checked in a pass of their own because match() turns meshes. Checked during
  // the matching, a bad partner at index 3 would be found only after entries 0 to 2 had been
  // turned.
  for (int i = 0; i < getSize(); ++i)
    if (closedMesh(i) && !dynamic_cast<const QuadMesh<T>*>(other[i]))
      throwError<UsageError>(where, "The partner of a closed mesh is not a quadrilateral mesh");
  Vector<int> offsets(getSize());
  // Entries that are not matched are never assigned below and keep this 0.
  offsets.setZeros();
  for (int i = 0; i < getSize(); ++i)
    if (QuadMesh<T>* mesh = closedMesh(i))
      offsets[i] = int(mesh->match(*dynamic_cast<const QuadMesh<T>*>(other[i])));
  return offsets;
}

template <class T>
std::vector<Matrix<T>> ShapeSet<T>::sdistance(const ShapeSet& other) const {
  const char* where = "std::vector<Matrix<T> > ShapeSet<T>::sdistance(const ShapeSet&) const";
  requireAsLong(*this, other, where);
  std::vector<Matrix<T>> result(shapes.size());
  for (int i = 0; i < getSize(); ++i) {
    const auto* mesh = dynamic_cast<const QuadMesh<T>*>(shapes[i]);
    const auto* partner = dynamic_cast<const QuadMesh<T>*>(other[i]);
    if (!mesh || !partner) continue;
    const int height = mesh->getHeight();
    const int width = mesh->getWidth();
    // A larger partner is accepted and its surplus is not read: for a mesh of 3 levels by 4
    // against one of 5 by 4, only levels 0 to 2 are compared.
    if (partner->getHeight() < height || partner->getWidth() < width)
      throwError<SizeError>(where, "The other mesh is smaller than this mesh");
    result[i].setSize(height, width);
    for (int l = 0; l < height; ++l)
      for (int k = 0; k < width; ++k) result[i][l][k] = (*mesh)[l][k].sdistance((*partner)[l][k]);
  }
  return result;
}

template <class T>
void ShapeSet<T>::save(const std::string& directory, bool overwrite) const {
  const char* where = "void ShapeSet<T>::save(const string&,const bool) const";
  if (directory.empty()) throwError<ValueError>(where, "The directory name is empty");
  // Avoids a doubled slash: both "out" and "out/" lead to "out/<set name>-<shape name>".
  const std::string separator = directory.back() == '/' ? "" : "/";
  std::vector<std::string> files(shapes.size());
  std::set<std::string> taken;
  // This pass only settles names and the next one writes, so a refused name stops the call before
  // any file is touched. The set's name is tested along with each shape, so a set without shapes
  // is not refused for its name.
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    if (!shapes[i]) continue;
    if (!FileInfo::isPlainName(name) || !FileInfo::isPlainName(shapes[i]->getName()))
      throwError<ValueError>(where,
                             "A set or shape name holds a path separator or is \".\" or \"..\"");
    files[i] = directory + separator + name + "-" + shapes[i]->getName();
    // Clashes are looked for in the full file name, suffix included, while files[i] stays without
    // it, as that is what the shape's save is given.
    if (!taken.insert(shapes[i]->fileNameWithSuffix(files[i])).second)
      throwError<ValueError>(where, "Two shapes of the set would be saved to the same file");
  }
  for (std::size_t i = 0; i < shapes.size(); ++i)
    if (shapes[i]) shapes[i]->save(files[i], overwrite);
}

template <class T>
VertexStack<T> ShapeSet<T>::asVertexStack() const {
  const char* where = "VertexStack<T> ShapeSet<T>::asVertexStack() const";
  VertexStack<T> gathered;
  for (const Shape<T>* shape : shapes) {
    if (!shape) continue;
    if (shape->isComposite()) {
      gathered.append(stackOf(shape, where));
    } else {
      // A plain vertex set joins as a single new level at the end: with 3 levels gathered so far
      // it is inserted at index 3.
      const auto* set = dynamic_cast<const Vertices<T>*>(shape);
      if (!set) throwError<UsageError>(where, "A shape of the set is not a vertex set");
      gathered.insert(unsigned(gathered.getHeight()), *set);
    }
    // The call is recursive, so extensions of extension shapes follow too, directly behind the
    // shape they belong to.
    if (shape->hasExtensions()) gathered.append(shape->getExtensions()->asVertexStack());
  }
  return gathered;
}

template <class T>
void ShapeSet<T>::computePAT(Vector<T>& t, SquareMatrix<T>& R) const {
  gatheredStacks(*this, "void ShapeSet<T>::computePAT(Vector<T>&,SquareMatrix<T>&) const")
      .computePAT(t, R);
}

template <class T>
void ShapeSet<T>::applyPAT() {
  // Through one stack of all the entries, so that a vertex named twice moves once.
  VertexStack<T> gathered = gatheredStacks(*this, "void ShapeSet<T>::applyPAT()");
  Vector<T> t;
  SquareMatrix<T> R;
  // The transform is computed once, before anything moves, and then applied in the order R (v +
  // t). With R a quarter turn, v = (1, 0) and t = (1, 0), shifting first gives (2, 0) and then (0,
  // 2); turning first would end at (1, 1).
  gathered.computePAT(t, R);
  gathered.translate(t);
  gathered.multiply(R);
}

template <class T>
void ShapeSet<T>::computeLSRegistration(const ShapeSet& other, Vector<T>& t,
                                        SquareMatrix<T>& R) const {
  const char* where =
      "void ShapeSet<T>::computeLSRegistration(const ShapeSet&,Vector<T>&,SquareMatrix<T>&) const";
  // Null entries are left out on each side separately, so pairing follows the gathered vertices
  // and not the entry index. With entries A, null, B against P, Q, all of equal size, A is paired
  // with P and B with Q.
  const VertexStack<T> source = gatheredStacks(*this, where);
  const VertexStack<T> target = gatheredStacks(other, where);
  source.computeLSRegistration(t, R, target);
}

template <class T>
void ShapeSet<T>::computeICPLSRegistration(const ShapeSet& other, Vector<T>& t,
                                           SquareMatrix<T>& R) const {
  const char* where =
      "void ShapeSet<T>::computeICPLSRegistration(const ShapeSet&,Vector<T>&,SquareMatrix<T>&) "
      "const";
  requireAsLong(*this, other, where);
  VertexStack<T> source;
  VertexStack<T> target;
  // The target takes in all entries of the other set, including those past the end of this one.
  // They lie behind the paired levels and so do not disturb the level numbers counted below.
  for (int i = 0; i < other.getSize(); ++i) target.append(stackOf(other[i], where));
  std::vector<Vector<unsigned int>> correspondences;
  unsigned levelsBefore = 0;
  for (int i = 0; i < getSize(); ++i) {
    const VertexStack<T>& entry = stackOf(shapes[i], where);
    const VertexStack<T>& partner = stackOf(other[i], where);
    // Without a vertex in the partner there would be no nearest vertex to pair with; an entry that
    // is itself empty needs none.
    if (entry.getSize() > 0 && partner.getSize() == 0)
      throwError<SizeError>(where, "A partner shape holds no vertex");
    source.append(entry);
    // A locator counts levels within its own partner, while the fit needs them within the whole
    // target stack. If partner 0 has 2 levels, level 1 of partner 1 becomes level 3. The pairs are
    // added in the same entry order as the source levels, so the two stay in step.
    for (Vector<unsigned int>& locator : entry.nearestNeighbors(partner)) {
      locator[0] += levelsBefore;
      correspondences.push_back(std::move(locator));
    }
    // Advances by the partner's levels, not the entry's, because the locators point into the
    // target.
    levelsBefore += unsigned(partner.getHeight());
  }
  source.computeLSRegistration(t, R, target, correspondences);
}

template <class T>
Vertices<T> ShapeSet<T>::centroids() const {
  if (shapes.empty()) return Vertices<T>();
  // Checked before the result is built, as the first entry supplies its space and every entry is
  // dereferenced for its centre.
  for (const Shape<T>* shape : shapes)
    if (!shape)
      throwError<UsageError>("Vertices<T> ShapeSet<T>::centroids() const",
                             "An entry of the set is null");
  Vertices<T> result(shapes[0]->getSpace(), getSize(), 0, 0);
  for (int i = 0; i < getSize(); ++i) result[i] = shapes[i]->cog();
  return result;
}

#define VELLORA_SHAPE_SET(T) template class ShapeSet<T>;
// Instantiates the class once for each coordinate type that the list macro names.
VELLORA_FOR_EACH_COORDINATE_TYPE(VELLORA_SHAPE_SET)
#undef VELLORA_SHAPE_SET
