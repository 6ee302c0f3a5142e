// Builders shared by the geometry tests: small vertex sets from coordinate lists.
#pragma once

#include <initializer_list>
#include <vector>

#include "geometry/vertices.h"

template <class T>
Vector<T> point(std::initializer_list<T> coordinates) {
  return Vector<T>(std::vector<T>(coordinates));
}

// A set of vertices of one dimension on a pool of its own.
template <class T>
Vertices<T> vertexSet(std::initializer_list<std::initializer_list<T>> vertices, int space = 2) {
  Vertices<T> set(space, 0, 0, 0);
  for (auto coordinates : vertices) set.append(point<T>(coordinates));
  return set;
}

template <class T>
std::vector<int> slotsOf(const Vertices<T>& set) {
  std::vector<int> slots;
  for (int i = 0; i < set.getNumVertices(); ++i) slots.push_back(set.getIndex(i));
  return slots;
}

template <class T>
std::vector<T> coordinatesOf(const Shape<T>& shape) {
  const Vector<T> flat = shape.toVector();
  return std::vector<T>(flat.data(), flat.data() + flat.getSize());
}

// A kind without vertices that answers with a chosen type code and keeps the empty base
// iterators of Shape.
template <class T>
class CodedShape : public Shape<T> {
 public:
  explicit CodedShape(int code) : code(code) {}
  CodedShape* clone() const override { return new CodedShape(*this); }
  int getNumVertices() const override { return 0; }
  ShapeType getShapeType() const override { return ShapeType(code); }
  bool isComposite() const override { return false; }
  Vector<T>& operator[](const Vector<unsigned int>&) override { return none; }
  const Vector<T>& operator[](const Vector<unsigned int>&) const override { return none; }
  int read(std::istream&) override { return code; }
  void write(std::ostream&) const override {}

 private:
  int code;
  Vector<T> none;
};
