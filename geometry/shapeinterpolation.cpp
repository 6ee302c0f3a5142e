/*
 * Moves a copy of one shape part of the way towards another. The argument checks and the plain
 * copy at t = 1 come first; after that the source supplies the output's structure and the target
 * only supplies vertex positions.
 */
#include "geometry/shapeinterpolation.h"

#include "core/programerror.h"
#include "core/sizeerror.h"
#include "core/throwerror.h"
#include "core/usageerror.h"
#include "geometry/constvertexiterator.h"
#include "geometry/vertexiterator.h"

template <class T>
void ShapeInterpolation<T>::apply(T t, Shape<T>& output) const {
  const char* where = "void ShapeInterpolation<T>::apply(const T, Shape<T>&)";
  if (!sourceShape || !targetShape)
    throwError<ProgramError>(where, "Missing source and/or target shape");
  // NaN fails both comparisons, so it passes here and later counts as not moving.
  if (t < T(0) || t > T(1)) throwError<UsageError>(where, "Interpolation step out of [0-1] range");
  if (t == T(1)) {
    output = *targetShape;
    output.detach();
    return;
  }
  const bool moves = t > T(0);
  if (moves && targetShape->getSize() < sourceShape->getSize())
    throwError<SizeError>(where, "The target shape has fewer vertices than the source shape");
  output = *sourceShape;
  output.detach();
  if (!moves) return;
  ConstVertexIterator<T> source(*sourceShape);
  ConstVertexIterator<T> target(*targetShape);
  // Only the output's iterator is tested for the end, which is why the target's size is checked
  // above. With source 2, target 6 and t = 0.25 a coordinate becomes 2 + 4 * 0.25 = 3.
  for (VertexIterator<T> it(output); Vector<T>* v = it.current(); it++, source++, target++)
    *v += (*target.current() - *source.current()) * t;
}

template class ShapeInterpolation<float>;
template class ShapeInterpolation<double>;
template class ShapeInterpolation<long double>;
