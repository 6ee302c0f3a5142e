// A curve stack whose curves all have the same number of vertices (the width), so that vertices
// j and j + 1 of two consecutive levels form a quadrilateral: a tube when closed, a sheet when
// open. It owns two optional caps, meshes closing the tube beyond its first and its last level,
// which are also listed in its extension set (so that operations over extensions reach them),
// and an optional colour mesh of the same height and width, never listed there. Copies and
// assignments share the vertex storage of levels, caps and colours until detach(). The
// arithmetic and the mean pass errors on as plain Exception with their signature in the trail.
#pragma once

#include <string>
#include <vector>

#include "geometry/curvestack.h"

template <class T>
class TriMesh;

template <class T>
class QuadMesh : public CurveStack<T> {
 public:
  // No level, no cap, no colour, closed.
  QuadMesh() = default;
  // As the curve stack from counts.
  QuadMesh(int space, int height, int width, int capacity, int growth, bool open)
      : CurveStack<T>(space, height, width, capacity, growth, open) {}
  // A copy of the stack, sharing its pool; SizeError when the levels differ in size.
  explicit QuadMesh(const CurveStack<T>& stack);
  // Shares levels, copies the caps (listed in the copy's own extension set) and the colours.
  QuadMesh(const QuadMesh& other);
  // The shape file's levels (see Shape::load), closed unless its type code is 5; no cap, no
  // colour, no name.
  explicit QuadMesh(const std::string& file);
  ~QuadMesh() override;

  using CurveStack<T>::operator=;
  // The other mesh's levels and closure, copies of its caps and of its colour mesh (or none).
  QuadMesh& operator=(const QuadMesh& other);
  QuadMesh* clone() const override { return new QuadMesh(*this); }
  // OpenQuadMeshShape or ClosedQuadMeshShape.
  ShapeType getShapeType() const override;
  // One private pool for the levels, then the caps and the colours detach.
  void detach() override;
  // Level by level, then the cap at each end when both meshes have one (a cap the other mesh
  // lacks is destroyed); std::bad_cast for a shape that is no mesh, SizeError for another
  // height.
  void operator+=(const Shape<T>& other) override;
  void operator-=(const Shape<T>& other) override;
  // The stack body; open exactly when the file's type code is 5. Caps and colours stay.
  // FileFormatError "Levels of different widths in quadrilateral mesh file", the mesh unchanged.
  int read(std::istream& in) override;

  // The vertex count of level 0 (0 without levels).
  int getWidth() const;
  bool hasBeginCap() const { return beginCap != nullptr; }
  bool hasEndCap() const { return endCap != nullptr; }
  bool hasAnyCap() const { return hasBeginCap() || hasEndCap(); }
  bool hasAllCaps() const { return hasBeginCap() && hasEndCap(); }
  bool hasVertexColors() const { return vertexColors != nullptr; }
  QuadMesh* getBeginCap() { return beginCap; }
  const QuadMesh* getBeginCap() const { return beginCap; }
  QuadMesh* getEndCap() { return endCap; }
  const QuadMesh* getEndCap() const { return endCap; }
  QuadMesh<int>* getVertexColors() { return vertexColors; }
  const QuadMesh<int>* getVertexColors() const { return vertexColors; }

  // Adding a level of the mesh's width (any width to an empty mesh), else SizeError "Incompatible
  // curve size"; the cap at the end the level joins is destroyed. Nothing changes on an error.
  using CurveStack<T>::prepend;
  using CurveStack<T>::append;
  using CurveStack<T>::insert;
  void prepend(const Curve<T>& curve);
  void append(const Curve<T>& curve);
  void insert(int position, const Curve<T>& curve);

  void destroyBeginCap();
  void destroyEndCap();
  void destroyCaps();

  // Caps of a closed mesh: 10 closed rings of the mesh's width from the end level, ring 0 a copy
  // of it, to a tip at 1 % of its size around its centre of gravity, ring i at the step
  // 1 - sqrt((9 - i) / 9) of the way. Each cap owns its vertices and is listed in the extension
  // set. SizeError "This mesh contains no contour" without levels; an open mesh gets no cap. A
  // failed build (a level without vertices, the int instance) leaves the previous cap in place.
  void buildBeginCap();
  void buildEndCap();
  void buildCaps();
  // Fills the cap's levels from the curve as above (its height instead of 10, at least 2) and
  // lists the cap in the extension set. TypeError "Method undefined for type 'int'" for int.
  void buildCap(const Curve<T>& curve, QuadMesh& cap);
  // The rings of the caps become levels: the begin cap's from its tip down to the ring next to
  // the mesh before level 0, the end cap's after the last level up to its tip; the caps are then
  // destroyed. A cap whose rings differ from the mesh in closure (TypeError "Closure mismatch")
  // or in width (SizeError "Incompatible curve size") is refused before any level is added.
  void extendToCaps();

  // Takes ownership of a colour mesh of the mesh's height and width and releases the previous
  // one; null releases the colours, the colours held already change nothing. A mesh of other
  // dimensions is refused with SizeError and stays the caller's; the colours held stay.
  void setVertexColors(QuadMesh<int>* colors);

  // Per-vertex maps. A closed colour mesh of space 3 with one level per row of the values and one
  // vertex per column: entry v takes the colormap's levels at floor((v - min) / (max - min) x
  // 255), the extremes taken over the numbers among the values (for int the quotient is
  // truncated, so only the maximum takes 255); a NaN entry, and every entry when all are equal,
  // take entry 0. The colormap is any table with getSize() and getRed(), getGreen(), getBlue()
  // arrays of unsigned char (as Colormap); SizeError below 256 entries or for an empty matrix.
  template <class Palette>
  static QuadMesh<int> buildVertexColors(const Matrix<T>& values, const Palette& colormap) {
    return colorMesh(values, colormap.getSize(), colormap.getRed(), colormap.getGreen(),
                     colormap.getBlue());
  }
  // At each vertex (level, position) of the mean mesh, the mean over the list of the squared
  // distances from the listed meshes' vertex there; for the floating types an empty list gives
  // NaN. SizeError for a listed mesh that is null or smaller than the mean mesh (or a mean mesh
  // of narrower levels), MathError for an empty list of int meshes.
  static Matrix<T> varianceMap(const QuadMesh& mean, const std::vector<const QuadMesh*>& meshes);
  // For each vertex, the level and position of the other mesh's nearest vertex (the first in
  // level order among equals), as a closed 2-D int mesh of this mesh's height and width.
  using CurveStack<T>::closestPointMap;
  QuadMesh<int> closestPointMap(const QuadMesh& other) const;

  // The cyclic shift s, 0 <= s < width, for which vertex (l, (j + s) mod width) here best
  // matches the other mesh's vertex (l, j): the largest sum over all levels and positions of
  // their scalar products, the smallest shift among equal sums. Scores come from one FFT
  // cross-correlation; the shifts within its rounding bound of the best are scored again
  // exactly (int) or in long double. SizeError "Incompatible mesh dimensions" for another height
  // or width, TypeError "Cannot match open meshes" when either mesh is open.
  unsigned int findMatch(const QuadMesh& other) const;
  // Turns every level, the caps' levels and the colour mesh's levels (and its caps') so that
  // their vertex s comes first; returns s. Only index lists change.
  unsigned int match(const QuadMesh& other);
  // The vertex-by-vertex mean of the meshes on a pool of its own, with the caps that all of them
  // have and no colours; an empty mesh for an empty list.
  static QuadMesh mean(const std::vector<const QuadMesh*>& meshes);
  // The levels' vertices (vertex (l, j) at position l x width + j) with each quadrilateral of
  // two consecutive levels split along its diagonal from (l, j + 1) to (l + 1, j) into two
  // triangles of one orientation, the seam included when closed: 2 W (H - 1) triangles closed,
  // 2 (W - 1) (H - 1) open. No caps, colours or normals. The flag has no effect. SizeError for a
  // vertex that is not three-dimensional, TypeError for int. Include geometry/trimesh.h to call.
  TriMesh<T> toTriMesh(const bool flag) const;

 private:
  // Shared by the two arithmetic operators: apply(level, other level) on every level and on
  // both caps.
  template <class Apply>
  void combine(const Shape<T>& other, const char* where, Apply apply);
  // A copy of the other cap listed in the extension set, or none.
  QuadMesh* copyCap(const QuadMesh* cap);
  void destroyCap(QuadMesh*& cap);
  // SizeError unless the curve may become a level.
  void requireWidth(const Curve<T>& curve, const char* where) const;
  // Levels of different vertex counts: a mesh has one width.
  const char* refusedLevels(const std::vector<int>& counts) const override;
  // Builds a cap from a level into a new mesh and, once filled, puts it in place of `cap`.
  void installCap(const Curve<T>& level, QuadMesh*& cap);
  // extendToCaps' checks of one cap.
  void requireFitting(const QuadMesh* cap) const;
  static QuadMesh<int> colorMesh(const Matrix<T>& values, int entries, const unsigned char* red,
                                 const unsigned char* green, const unsigned char* blue);

  QuadMesh<int>* vertexColors = nullptr;
  QuadMesh* beginCap = nullptr;
  QuadMesh* endCap = nullptr;
};
