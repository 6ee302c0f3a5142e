// A slice of a stack: it adds the back reference to its stack (set by the caller, not by
// Stack::addSlice), the items drawn on it (owned jointly with their models), a registration,
// a thickness and a position along the slice axis, either relative to the previous slice
// (by default the stack's default spacing) or absolute. Copies belong to no stack and hold no
// items; assigning to a slice that holds items is refused.
#pragma once

#include <string>

#include "stack/modelitemowner.h"
#include "stack/registration.h"
#include "stack/slice.h"

class CalibrationCurve;
class Stack;

class StackSlice : public Slice, public ModelItemOwner {
 public:
  // No stack, thickness 0, the stack's default relative position, a null registration.
  StackSlice();
  StackSlice(const StackSlice& other);
  // UsageError when this slice holds items (they would keep naming it).
  StackSlice& operator=(const StackSlice& other);
  // Deletes the items, each leaving its model's list, then the image source.
  ~StackSlice() override;

  void setStack(Stack* owner) { stack = owner; }
  Stack* getStack() { return stack; }
  const Stack* getStack() const { return stack; }

  // Whether the stack lists this slice first, respectively last (a slice without a stack is
  // neither).
  bool isFirstSlice() const;
  bool isLastSlice() const;
  // The stack's neighbours of this slice: the first slice is its own predecessor, the last its
  // own successor, and a slice not yet listed follows the last slice.
  StackSlice* prevSlice();
  const StackSlice* prevSlice() const;
  StackSlice* nextSlice();
  const StackSlice* nextSlice() const;

  void setRegistration(const Registration& value) { registration = value; }
  const Registration& getRegistration() const { return registration; }
  void setThickness(float value) { thickness = value; }
  float getThickness() const { return thickness; }

  // Each ends the use of the stack's default for good.
  void setRelativePosition(float value);
  void setAbsolutePosition(float value);
  bool useRelativePosition() const { return relativePositionFlag; }
  bool usesDefaultPosition() const { return defaultPositionFlag; }
  // The distance to the previous slice: the stack default, the own relative value, 0 for the
  // first slice, or the difference of the absolute positions, in this order of tests.
  float getRelativePosition() const;
  // The own absolute value, 0 for the first slice, or the relative position added to the
  // previous slice's absolute position (walking back to the first or an absolutely placed
  // slice). A slice without a stack counts as the first.
  float getAbsolutePosition() const;

  // A stack slice keeps no calibration curve.
  const CalibrationCurve* getCalibrationCurve() const { return nullptr; }
  void setCalibrationCurve(const CalibrationCurve&) {}
  void removeCalibrationCurve() {}

  // To standard output: names, neighbours, positions, calibration, corrected size and the
  // number of items, one per line after the prefix.
  void print(const std::string& prefix) const;

 private:
  // This slice's index in its stack, the number of slices when it is not listed, -1 without
  // a stack.
  int place() const;
  // The relative value of a relatively placed slice: the default or its own.
  float relativeValue() const;

  Stack* stack = nullptr;
  float thickness = 0;
  float position = 0;
  bool relativePositionFlag = true;
  bool defaultPositionFlag = true;
  Registration registration;
};
