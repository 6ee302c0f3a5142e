#include "geometry/curvestack.h"

#include <memory>
#include <typeinfo>

#include "core/sizeerror.h"
#include "core/throwerror.h"
#include "core/typeerror.h"

namespace {

// Capacity and growth of 0 or less stand for the slot count.
int orCount(int value, int count) { return value > 0 ? value : count; }

}  // namespace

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
  const CurveStack& stack = dynamic_cast<const CurveStack&>(other);
  VertexStack<T>::assign(stack);
  open = stack.open;
  for (int k = 0; k < this->getHeight(); ++k) level(k).setOpen(stack.level(k).isOpen());
}

template <class T>
ShapeType CurveStack<T>::getShapeType() const {
  return open ? OpenCurveStackShape : ClosedCurveStackShape;
}

template <class T>
int CurveStack<T>::read(std::istream& in) {
  const int code = VertexStack<T>::read(in);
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
  return dynamic_cast<Curve<T>&>(VertexStack<T>::operator[](position));
}

template <class T>
const Curve<T>& CurveStack<T>::level(int position) const {
  return dynamic_cast<const Curve<T>&>(VertexStack<T>::operator[](position));
}

namespace {

template <class Stack>
void requireLevels(const Stack& stack, const char* where) {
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

template <class T>
bool CurveStack<T>::isBranching() const {
  const VertexStack<T>& stack = *this;
  const auto height = [&](int k, T& z) {
    const Vertices<T>& curve = stack[k];
    if (curve.getNumVertices() == 0 || curve[0].getSize() < 3) return false;
    z = curve[0][2];
    return true;
  };
  T below = T(0);
  bool hasBelow = this->getHeight() > 0 && height(0, below);
  for (int k = 1; k < this->getHeight(); ++k) {
    T z = T(0);
    const bool hasHeight = height(k, z);
    if (hasBelow && hasHeight && z == below) return true;
    below = z;
    hasBelow = hasHeight;
  }
  return false;
}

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
  return CurveStack<int>(VertexStack<T>::closestPointMap(other), false);
}

#define VELLORA_CURVE_STACK(T) template class CurveStack<T>;
VELLORA_FOR_EACH_COORDINATE_TYPE(VELLORA_CURVE_STACK)
#undef VELLORA_CURVE_STACK
