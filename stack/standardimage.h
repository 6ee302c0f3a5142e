// A slice that carries a calibration curve (owned) and refers to its stack (set by the
// caller, not by Stack::addStandardImage). Not copyable.
#pragma once

#include <memory>

#include "stack/calibrationcurve.h"
#include "stack/slice.h"

class Stack;

class StandardImage : public Slice {
 public:
  StandardImage() = default;
  StandardImage(const StandardImage&) = delete;
  StandardImage& operator=(const StandardImage&) = delete;
  ~StandardImage() override = default;

  void setStack(Stack* owner) { stack = owner; }
  Stack* getStack() { return stack; }
  const Stack* getStack() const { return stack; }

  // Takes the curve over, deleting the one held before.
  void setCalibrationCurve(CalibrationCurve* curve) { calibrationCurve.reset(curve); }
  CalibrationCurve* getCalibrationCurve() { return calibrationCurve.get(); }
  const CalibrationCurve* getCalibrationCurve() const { return calibrationCurve.get(); }
  // Deletes the curve with its samples; nothing without one.
  void deleteCalibrationCurve() { calibrationCurve.reset(); }

 private:
  std::unique_ptr<CalibrationCurve> calibrationCurve;
  Stack* stack = nullptr;
};
