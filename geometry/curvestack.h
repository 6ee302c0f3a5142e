// A vertex stack whose levels are curves sharing one closure: all open or all closed. Levels may
// sit on different pools (an inserted curve keeps its own); the constructor from counts and the
// reader put every level on one new pool. Copies and assignments share the pools with new
// levels. The stack owns its levels; reaching a level that is no curve is a std::bad_cast.
#pragma once

#include <string>

#include "geometry/curve.h"
#include "geometry/vertexstack.h"

template <class T>
class QuadMesh;

template <class T>
class CurveStack : public VertexStack<T> {
 public:
  // No pool, no level, closed.
  CurveStack() : open(false) {}
  // height curves of width vertices on one new pool of height x width slots (capacity and
  // growth of 0 or less mean that many), level k naming slots k x width on.
  CurveStack(int space, int height, int width, int capacity, int growth, bool open);
  // The other stack's pool shared and each level copied (list and pool) into a curve of that
  // closure; any vertex stack will do.
  CurveStack(const VertexStack<T>& stack, bool open);
  CurveStack(const CurveStack& other);
  // The shape file's stack (see Shape::load), closed unless its type code is 3; no name.
  explicit CurveStack(const std::string& file);
  ~CurveStack() override = default;

  using VertexStack<T>::operator=;
  CurveStack& operator=(const CurveStack& other);
  // The other stack's pools, levels and closures; std::bad_cast for a shape that is no curve
  // stack.
  void assign(const VertexClient<T>& other) override;
  CurveStack* clone() const override { return new CurveStack(*this); }
  // OpenCurveStackShape or ClosedCurveStackShape.
  ShapeType getShapeType() const override;
  // The stack body; open exactly when the file's type code is 3.
  int read(std::istream& in) override;
  // A new empty curve of the stack's closure, owned by the caller.
  Curve<T>* newLevel() const override;

  bool isOpen() const { return open; }
  // Sets the closure of the stack and of every level.
  void setOpen(bool flag);

  // Levels as curves; positions are not tested.
  using VertexStack<T>::operator[];
  Curve<T>& operator[](int position) { return level(position); }
  const Curve<T>& operator[](int position) const { return level(position); }
  Curve<T>& level(int position);
  const Curve<T>& level(int position) const;
  // SizeError for an empty stack.
  Curve<T>& getFirstCurve();
  const Curve<T>& getFirstCurve() const;
  Curve<T>& getLastCurve();
  const Curve<T>& getLastCurve() const;

  // Whether two consecutive levels lie at exactly the same height, the third coordinate of
  // their first vertex; a level without vertices or of fewer than three dimensions has no
  // height and equals no other.
  bool isBranching() const;

  // A copy of the curve (same pool, same list) as level `position`, from 0 to the height; the
  // stack takes its pool when it has none. std::bad_cast for a vertex set that is no curve,
  // TypeError "Closure mismatch" for a curve of the other closure, SizeError for a position
  // outside the stack; nothing changes then. The unsigned base form adds a plain vertex set.
  using VertexStack<T>::insert;
  void insert(int position, const Vertices<T>& curve);
  using VertexStack<T>::append;
  using VertexStack<T>::prepend;
  // insert at the height (at 0).
  void append(const Vertices<T>& curve) override;
  void prepend(const Vertices<T>& curve) override;

  // For each vertex (level k, position i), the level and position of the nearest vertex of the
  // other stack, as a closed 2-D stack shaped like this one.
  CurveStack<int> closestPointMap(const CurveStack& other) const;

  // Resampling into meshes. The height of a level is the third coordinate of its first vertex.
  // Fills the mesh, keeping its height and width, and gives it this closure: each level is
  // resampled by arc length to the width and turned cyclically (Vertices::match) to line up with
  // the one below, then each column is resampled by arc length over the mesh's height, its ends
  // kept. The mesh's vertices are written in place (seen by every shape naming them).
  void resample(QuadMesh<T>& mesh) const;
  // A new mesh of this space and closure, height levels of width vertices, filled as above.
  QuadMesh<T> resample(int height, int width) const;
  // One level per level of this stack: the mesh, which must rise along every column, cut at the
  // level's height, walking from the previous cut. A vertex whose column does not reach that
  // height stays at zero, as does every vertex of a level without a height (no vertex, or fewer
  // than three coordinates). SizeError for a mesh of fewer than two levels, of another dimension
  // than 3 or of levels of other widths; TypeError for int at the first cut.
  QuadMesh<T> interpolate(const QuadMesh<T>& mesh) const;
  // Per level, the largest distance from one of its vertices to the nearest vertex of the whole
  // cut mesh. UsageError "The shape is empty" when the cut has no vertex, SizeError for a level
  // without vertices; TypeError (with the kind's own message) for int.
  Vector<T> resamplingError(const QuadMesh<T>& mesh) const;
  // Searches the smallest width, with the height matching its step along the first level (the
  // vertical extent over that step, rounded half to even, at least 2), whose resampling error
  // stays within the bound: widths double from the size of the largest level (the first of
  // equals, the first level when none has more than 3 vertices), then bisect. Writes both and
  // returns the error of the pair chosen. MathError when the step or the vertical extent is
  // zero, ValueError when the bound is not met within trial meshes of maxTrialVertices; for int
  // always TypeError.
  T optimalResampling(T maxError, unsigned int& height, unsigned int& width) const;
  static constexpr long long maxTrialVertices = 1 << 22;

 private:
  // The height of level k, the third coordinate of its first vertex; false when the level has
  // no vertex or fewer than three coordinates.
  bool levelHeight(int k, T& z) const;

  bool open;
};
