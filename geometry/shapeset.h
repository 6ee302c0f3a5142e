// A named, ordered list of shapes, each entry with a reference flag; also every shape's extension
// set. The set does not own its shapes: destroying or copying it leaves them alone (copies share
// them), and only `clear()` deletes them. Entries may be null or repeated.
#pragma once

#include <string>
#include <vector>

template <class T>
class Shape;

template <class T>
class ShapeSet {
 public:
  ShapeSet() = default;

  void setName(const std::string& text) { name = text; }
  const std::string& getName() const { return name; }

  int getSize() const { return int(shapes.size()); }
  int getNumShapes() const { return getSize(); }
  // No range test on the index.
  Shape<T>* operator[](int i) const { return shapes[i]; }
  bool isReference(int i) const { return referenceFlags[i]; }
  // At least one entry, all flagged.
  bool onlyReference() const;

  void addShape(Shape<T>* shape, bool reference);
  // Removes the first entry holding the shape, without deleting it.
  void removeShape(Shape<T>* shape);
  // Deletes every listed shape (once, however often listed), then empties the set; the name
  // stays.
  void clear();

  // The flagged entries, in order, all flagged, under an empty name; the shapes are shared.
  ShapeSet referenceShapeSet() const;

 private:
  std::string name;
  std::vector<Shape<T>*> shapes;
  std::vector<bool> referenceFlags;
};
