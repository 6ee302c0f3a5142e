// A mapping of points applied in place to every vertex of a shape, of every shape of a shape set
// or of every set of a group: the base of the registrations and warps. An application writes
// through the shared vertex pools without detaching, so every shape naming a moved slot sees it,
// and maps each distinct pool slot once, however often the shapes it reaches name it (a shape
// and its extension shapes, or the shapes of one set, are one application; each set of a group
// is one). Applying to a set notifies start, progress after each entry and finish; an error of
// the point mapping passes on, leaving what was mapped before it mapped and sending no finish.
#pragma once

#include "core/progresssubject.h"
#include "linalg/qavelvector.h"

template <class T>
class Shape;
template <class T>
class ShapeSet;
template <class T>
class ShapeSetGroup;
class SlotSet;

template <class T>
class ShapeTransform : public ProgressSubject {
 public:
  ShapeTransform() = default;
  ~ShapeTransform() override = default;

  // Maps one point in place; the fitted state stays as it is.
  virtual void apply(Vector<T>& point) const = 0;
  // The shape's vertices, then its extension set as a set (with that set's notifications).
  virtual void apply(Shape<T>& shape);
  // The n entries read once at the start: started, then (i + 1, n) after entry i (a null entry
  // is passed over), then finished.
  virtual void apply(ShapeSet<T>& set);
  // Each set of the group in turn, the count read again before each.
  virtual void apply(ShapeSetGroup<T>& group);
  // Whether the mapping preserves orientation at the point; true here.
  virtual bool isValidAt(const Vector<T>& point) const;

  // The vertices of the shape and of its extension set at which isValidAt is false, counted per
  // naming; the set form notifies like apply.
  int jacobianErrors(const Shape<T>& shape);
  int jacobianErrors(const ShapeSet<T>& set);

 private:
  void map(Shape<T>& shape, SlotSet& mapped);
  void mapSet(ShapeSet<T>& set, SlotSet& mapped);
};
