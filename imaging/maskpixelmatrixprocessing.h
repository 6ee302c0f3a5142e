// A pixel matrix operation that may be restricted to a region of interest: a mask matrix of the
// same element type and sizes, referred to and never copied or owned. The caller keeps the mask
// alive and unchanged for as long as the operation may apply with it. The plain base is
// virtual, so a class that reaches it both directly and through this one has one pixel
// interface.
#pragma once

#include "imaging/pixelmatrixprocessing.h"

// X(type) for each element type of the masked operations.
#define VELLORA_FOR_EACH_MASK_TYPE(X) \
  X(short) X(unsigned short) X(int) X(unsigned int) X(float) X(double) X(long double)

template <class T>
class MaskPixelMatrixProcessing : public virtual PixelMatrixProcessing<T> {
 public:
  ~MaskPixelMatrixProcessing() override;

  // Replaces any earlier mask.
  virtual void setMask(const PixelMatrix<T>& m) { mask = &m; }
  // UsageError when no mask is set.
  virtual const PixelMatrix<T>& getMask() const;
  // Forgets the mask; the matrix itself is not touched.
  virtual void unsetMask() { mask = nullptr; }
  bool hasMask() const { return mask != nullptr; }

 private:
  const PixelMatrix<T>* mask = nullptr;
};
