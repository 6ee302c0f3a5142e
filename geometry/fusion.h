// Brings many shape sets into register: each set is moved rigidly, again and again, onto the
// mean of the reference meshes of all the others. The sets stay the caller's (never deleted);
// the fusion keeps a snapshot of each set's reference entries (the very shapes), the cyclic
// shifts that matching has added to them, the cumulated rigid motion as a 4 x 4 homogeneous
// matrix (x -> R x + T, accumulated by left multiplication) and one global error per iteration.
// Moves write through the shared pools and move each distinct pool slot of a set once. For
// float, double and long double; one thread at a time.
#pragma once

#include <vector>

#include "core/progresssubject.h"
#include "geometry/quadmesh.h"
#include "geometry/shapeset.h"
#include "geometry/shapesetcorrespondence.h"
#include "linalg/qavelsquarematrix.h"

template <class T>
class Fusion : public ProgressSubject {
 public:
  Fusion() = default;
  ~Fusion() override = default;

  // Registers the set (not owned; UsageError for null) with the identity motion and zero
  // shifts; a set may be registered more than once, each time under a new index.
  void addShapeSet(ShapeSet<T>* set);
  // Removes the first registration of this very set, if any; the pairs are renumbered.
  void removeShapeSet(ShapeSet<T>* set);
  // One record per pair i < j of registered sets, in lexicographic order; kept records keep
  // their mapping and weights.
  void buildCorrespondences();

  // Adds shifts to the offsets of set `index` (RangeError for an index not registered).
  void combineOffsets(unsigned int index, const Vector<int>& shifts);
  // Accumulates x -> R x + T into the matrix of set `index`: R (at most 4 x 4) in the upper
  // left block, the first three values of T (at least as many as R has rows, up to three) in
  // the fourth column. SizeError, the matrix unchanged, when either does not fit.
  void combineTransformMatrix(unsigned int index, const Vector<T>& translation,
                              const SquareMatrix<T>& rotation);
  // The matrix of set `index` becomes motion times it.
  void combineTransformMatrix(unsigned int index, const SquareMatrix<T>& motion);

  // `iterations` passes; in each, every set in turn is matched cyclically against the mean of
  // the other sets' reference meshes, fitted onto it by least squares (vertices paired in
  // order, or each with its nearest mean vertex when useICP) and moved, all its shapes alike
  // (their own vertices; extension shapes stay), and then one global error is appended. initialMatch first matches sets 2 to n - 1 against
  // set 1. With fewer than two sets nothing is registered and no error appended. Notifies start,
  // progress (n (t + 1), n iterations) after pass t and finish; when the cancel flag is found
  // set (before the initial matching and before each set), notifies cancellation and stops.
  // The reference sets must agree in their number of entries and their meshes at each index in
  // size (else SizeError before anything moves).
  void vornRegistration(int iterations, bool initialMatch, bool useICP);
  // Appends the root mean square distance between corresponding vertices of the meshes of every
  // pair of sets, over the indexes where set 0 holds a mesh (NaN when it holds none); with
  // matchFirst, on clones of sets 1 to n - 1 matched cyclically to set 0. Nothing with fewer
  // than two sets. SizeError "This vector is empty." when another set holds no mesh at such an
  // index, SizeError when the meshes differ in size.
  void computeGlobalRegistrationError(bool matchFirst);

  // Moves every set onto the principal axes of its reference vertices, x -> R (x + T) with T
  // minus their centroid and the rows of R their axes by decreasing spread, and accumulates the
  // motion.
  void patAlignment();
  // Per entry index of the mean of the registered sets (all their entries): where the mean
  // holds a mesh, the root mean square distance of each vertex (curve, position) of the sets'
  // meshes at that index to the mean's, over the sets holding one; an empty matrix elsewhere.
  // SizeError, before anything is made, when the meshes at one index differ in size.
  std::vector<Matrix<T>> computeNormalizationError() const;
  // Warps every set onto the target: its reference meshes are matched cyclically to the
  // target's (offsets unchanged), a warp is fitted from their curves to the target's meshes'
  // curves (entry by entry, meshes only) and applied to the set, each distinct slot once. The
  // polynomial warping notifies start, progress (i + 2, n + 1) from (1, n + 1) on and finish;
  // the thin plate spline warping notifies nothing.
  void polynomialWarping(const ShapeSet<T>& target, int degree);
  void tpsWarping(const ShapeSet<T>& target);
  // One closed colour mesh per error matrix, a curve per row and a vertex per column holding
  // the red, green and blue of its error on the 256-entry cold-to-hot table, spread from the
  // smallest error to where 95 % of the errors lie, every error from there on the hottest; an
  // empty mesh for an empty matrix. NaN errors are left out of the spread and take the hottest
  // colour; when all errors are equal they take the coldest. Defined with the imaging layer,
  // which holds the colour tables: callers link vellora_imaging.
  std::vector<QuadMesh<int>> computeColorMaps(const std::vector<Matrix<T>>& errors) const;

  int getSize() const { return int(shapeSets.size()); }
  std::vector<ShapeSet<T>*>& getShapeSets() { return shapeSets; }
  const std::vector<ShapeSet<T>*>& getShapeSets() const { return shapeSets; }
  const std::vector<ShapeSetCorrespondence<T>>& getCorrespondences() const {
    return correspondences;
  }
  std::vector<T> getDistances() const { return distances; }
  const std::vector<Vector<int>>& getOffsets() const { return offsets; }
  const std::vector<SquareMatrix<T>>& getTransformMatrices() const { return transformMatrices; }

 private:
  void requireIndex(unsigned int index, const char* where) const;
  // Matches the reference meshes of every set to the target's and applies a warp fitted from
  // them, made for each set by newWarp; progress(i) after set i.
  template <class NewWarp, class Progress>
  void warpOnto(const ShapeSet<T>& target, NewWarp newWarp, Progress progress);

  std::vector<ShapeSet<T>*> shapeSets;
  std::vector<ShapeSet<T>> referenceShapeSets;
  std::vector<ShapeSetCorrespondence<T>> correspondences;
  std::vector<Vector<int>> offsets;
  std::vector<SquareMatrix<T>> transformMatrices;
  std::vector<T> distances;
};
