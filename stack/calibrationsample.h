// One sample of a calibration curve: a name and the integer box of the image it was taken on.
#pragma once

#include <string>

#include "geometry/boundingbox.h"

class CalibrationSample {
 public:
  CalibrationSample() = default;
  CalibrationSample(const std::string& name, const BoundingBox<int>& box) : name(name), box(box) {}

  void setName(const std::string& text) { name = text; }
  const std::string& getName() const { return name; }
  void setBox(const BoundingBox<int>& value) { box = value; }
  const BoundingBox<int>& getBox() const { return box; }

 private:
  std::string name;
  BoundingBox<int> box;
};
