/*
 * Implements a viewpoint value whose angles are stored as floats but read one by one as ints. The
 * vector setters preserve the sizes fixed by the constructor, and attach and detach reach the
 * stack through owner, so setStack must come first.
 */
#include "stack/pose.h"

#include <climits>
#include <cmath>

#include "core/programerror.h"
#include "core/sizeerror.h"
#include "core/throwerror.h"
#include "stack/stack.h"

namespace {

int truncated(float angle) {
  // A NaN compares false with both limits and would otherwise reach the cast, which is undefined
  // for it.
  if (std::isnan(angle)) return 0;
  // float(INT_MAX) rounds up to 2147483648, one beyond the int range, so the test must include
  // equality.
  if (angle >= float(INT_MAX)) return INT_MAX;
  if (angle <= float(INT_MIN)) return INT_MIN;
  return int(angle);
}

Pose rotated(int x, int y) {
  Pose pose;
  pose.setXRotation(x);
  pose.setYRotation(y);
  return pose;
}

}  // namespace

// The component accessors index without a check and rely on these sizes of 3 and 2.
Pose::Pose() : rotation(3), translation(2) {
  rotation.setZeros();
  translation.setZeros();
}

int Pose::getXRotation() const { return truncated(rotation[0]); }
int Pose::getYRotation() const { return truncated(rotation[1]); }
int Pose::getZRotation() const { return truncated(rotation[2]); }

void Pose::setRotation(const Vector<float>& angles) {
  // Checking before the assignment leaves the old rotation intact when the call fails.
  if (angles.getSize() != 3)
    throwError<SizeError>("void Pose::setRotation(const Vector<float>&)",
                          "A pose rotation has three angles");
  rotation = angles;
}

void Pose::setTranslation(const Vector<int>& shift) {
  if (shift.getSize() != 2)
    throwError<SizeError>("void Pose::setTranslation(const Vector<int>&)",
                          "A pose translation has two components");
  translation = shift;
}

Stack& Pose::owner(const char* where) const {
  if (!stack) throwError<ProgramError>(where, "This pose has no stack");
  return *stack;
}

void Pose::attach() { owner("void Pose::attach()").addPose(this); }

void Pose::detach() { owner("void Pose::detach()").removePose(this); }

// These poses are returned without a stack, so attach() throws on them until setStack is called.
Pose Pose::canonicalPose1() { return rotated(0, 180); }
Pose Pose::canonicalPose2() { return rotated(0, 90); }
Pose Pose::canonicalPose3() { return rotated(90, 0); }
Pose Pose::reverseCanonicalPose1() { return rotated(0, 0); }
Pose Pose::reverseCanonicalPose2() { return rotated(0, -90); }
Pose Pose::reverseCanonicalPose3() { return rotated(-90, 0); }
