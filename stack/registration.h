// A slice's registration: its shift in whole pixels and its rotation in degrees, relative to
// the slice before it. A plain value.
#pragma once

class Registration {
 public:
  Registration() = default;
  Registration(int horShift, int verShift, int rotationAngle)
      : horShift(horShift), verShift(verShift), rotationAngle(float(rotationAngle)) {}
  Registration(int horShift, int verShift, float rotationAngle)
      : horShift(horShift), verShift(verShift), rotationAngle(rotationAngle) {}

  void setHorShift(int value) { horShift = value; }
  int getHorShift() const { return horShift; }
  void setVerShift(int value) { verShift = value; }
  int getVerShift() const { return verShift; }
  void setRotationAngle(float value) { rotationAngle = value; }
  float getRotationAngle() const { return rotationAngle; }

  // Both shifts 0 and the angle exactly 0.
  bool isNull() const { return horShift == 0 && verShift == 0 && rotationAngle == 0; }
  bool operator==(const Registration& other) const {
    return horShift == other.horShift && verShift == other.verShift &&
           rotationAngle == other.rotationAngle;
  }
  bool operator!=(const Registration& other) const { return !(*this == other); }

  // Shifts and angles added (subtracted); the angle is brought into [0, 360) by one step of
  // 360 only, so -400 stays -40.
  Registration operator+(const Registration& other) const;
  Registration operator-(const Registration& other) const;

 private:
  int horShift = 0;
  int verShift = 0;
  float rotationAngle = 0;
};
