/*
 * Adds and subtracts registrations part by part, passing each angle sum or difference through one
 * helper that corrects it by at most one turn.
 */
#include "stack/registration.h"

namespace {

// 350 + 20 gives 10, and 10 - 20 gives 350.
float wrappedOnce(float angle) {
  if (angle < 0) return angle + 360;
  if (angle >= 360) return angle - 360;
  return angle;
}

}  // namespace

Registration Registration::operator+(const Registration& other) const {
  return Registration(horShift + other.horShift, verShift + other.verShift,
                      wrappedOnce(rotationAngle + other.rotationAngle));
}

Registration Registration::operator-(const Registration& other) const {
  return Registration(horShift - other.horShift, verShift - other.verShift,
                      wrappedOnce(rotationAngle - other.rotationAngle));
}
