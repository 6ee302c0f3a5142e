/*
 * Keeps a slice's link to its stack and works out its position along the slice axis on demand.
 * Index and neighbours are asked from the stack at each call, so nothing stored here has to follow
 * when slices move. Two flags decide how the one stored number is read: ignored in favour of the
 * stack's default, as a distance, or as an absolute value. The setters change number and flags
 * together, and the getters resolve the chain through the preceding slices.
 */
#include "stack/stackslice.h"

#include <iostream>

#include "core/throwerror.h"
#include "core/usageerror.h"
#include "stack/stack.h"

StackSlice::StackSlice() = default;

// The stack pointer is left out of the list and so starts null. A copy in default mode reports a
// relative position of 0 until setStack gives it a stack.
StackSlice::StackSlice(const StackSlice& other)
    : Slice(other),
      ModelItemOwner(),
      thickness(other.thickness),
      position(other.position),
      relativePositionFlag(other.relativePositionFlag),
      defaultPositionFlag(other.defaultPositionFlag),
      registration(other.registration) {}

// The item check comes before the first change, so a refused assignment leaves the slice as it
// was. A successful one clears the stack pointer even if a stack still lists this slice; the
// caller then has to call setStack again.
StackSlice& StackSlice::operator=(const StackSlice& other) {
  if (&other == this) return *this;
  if (getNumItems() > 0)
    throwError<UsageError>("StackSlice& StackSlice::operator=(const StackSlice&)",
                           "Cannot assign to a slice that holds items");
  Slice::operator=(other);
  stack = nullptr;
  thickness = other.thickness;
  position = other.position;
  relativePositionFlag = other.relativePositionFlag;
  defaultPositionFlag = other.defaultPositionFlag;
  registration = other.registration;
  return *this;
}

StackSlice::~StackSlice() { deleteItems(); }

int StackSlice::place() const {
  if (!stack) return -1;
  const int index = stack->findSlice(*this);
  return index >= 0 ? index : stack->getNumSlices();
}

bool StackSlice::isFirstSlice() const { return stack && stack->findSlice(*this) == 0; }

bool StackSlice::isLastSlice() const {
  // The count test keeps an empty stack out: a not-found index of -1 would equal 0 - 1.
  return stack && stack->getNumSlices() > 0 && stack->findSlice(*this) == stack->getNumSlices() - 1;
}

StackSlice* StackSlice::prevSlice() { return stack ? stack->getPreviousSlice(*this) : this; }

const StackSlice* StackSlice::prevSlice() const {
  return stack ? static_cast<const Stack*>(stack)->getPreviousSlice(*this) : this;
}

StackSlice* StackSlice::nextSlice() { return stack ? stack->getNextSlice(*this) : this; }

const StackSlice* StackSlice::nextSlice() const {
  return stack ? static_cast<const Stack*>(stack)->getNextSlice(*this) : this;
}

void StackSlice::setRelativePosition(float value) {
  position = value;
  relativePositionFlag = true;
  defaultPositionFlag = false;
}

void StackSlice::setAbsolutePosition(float value) {
  position = value;
  relativePositionFlag = false;
  defaultPositionFlag = false;
}

float StackSlice::relativeValue() const {
  return defaultPositionFlag && stack ? stack->getDefaultRelativePosition() : position;
}

float StackSlice::getRelativePosition() const {
  // The default is tested before the place, so a first slice in default mode reports the stack's
  // spacing here while its absolute position is 0.
  if (defaultPositionFlag) return stack ? stack->getDefaultRelativePosition() : 0.0f;
  if (relativePositionFlag) return position;
  const int i = place();
  if (i <= 0) return 0;
  return getAbsolutePosition() - stack->getSlice(i - 1)->getAbsolutePosition();
}

float StackSlice::getAbsolutePosition() const {
  if (!relativePositionFlag) return position;
  const int i = place();
  // The first slice's own relative value does not count. With slice 0 relative, slice 1 absolute
  // at 10, slice 2 relative by 2 and slice 3 on a default of 1.5, slice 3 walks back to base 1,
  // sums 10 + 2 and returns 13.5.
  if (i <= 0) return 0;
  // Back to the first or the nearest absolutely placed slice, then forward, adding each
  // relative value to the position of the slice before it.
  int base = i - 1;
  while (base > 0 && stack->getSlice(base)->relativePositionFlag) --base;
  const StackSlice* first = stack->getSlice(base);
  float sum = first->relativePositionFlag ? 0.0f : first->position;
  for (int k = base + 1; k < i; ++k) sum = stack->getSlice(k)->relativeValue() + sum;
  return relativeValue() + sum;
}

void StackSlice::print(const std::string& prefix) const {
  std::ostream& out = std::cout;
  if (!prefix.empty()) out << prefix << '\n';
  out << "Name = " << getName() << '\n';
  out << "  Prev = " << prevSlice()->getName() << '\n';
  out << "  Succ = " << nextSlice()->getName() << '\n';
  out << "  Rel/Abs position = " << getRelativePosition() << " / " << getAbsolutePosition() << ' '
      << (useRelativePosition() ? "[Relative]" : "[Absolute]") << '\n';
  const PixelCalibration& calibration = getPixelCalibration();
  out << "  Aspect ratio = " << calibration.getAspectRatio() << '\n';
  out << "  Pixel width  = " << calibration.getPixelWidth() << '\n';
  out << "  Pixel height = " << calibration.getPixelHeight() << '\n';
  out << "  Corrected width = " << width() << '\n';
  out << "  Corrected height = " << height() << '\n';
  out << "  Number of items = " << getNumItems() << std::endl;
}
