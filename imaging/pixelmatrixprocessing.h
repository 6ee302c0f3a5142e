// The interface of an operation applied in place to a PixelMatrix<T>, configured beforehand by
// the setters of the class that implements it. ProgressSubject is a virtual base, so an object
// that also filters voxel matrices holds one monitor list and one cancel flag for both.
#pragma once

#include "core/progresssubject.h"
#include "imaging/pixelmatrix.h"

template <class T>
class PixelMatrixProcessing : public virtual ProgressSubject {
 public:
  ~PixelMatrixProcessing() override;

  // The matrix keeps its sizes unless the operation says otherwise.
  virtual void apply(PixelMatrix<T>& m) = 0;
};
