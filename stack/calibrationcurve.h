// The named calibration polynomial of a standard image with its owned samples.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "linalg/polynomial.h"
#include "stack/calibrationsample.h"

// Keeps a name, a polynomial and the samples in the order in which they were added. It offers no
// way to remove a sample, so each one lives as long as the curve, which is not copyable. The
// setters are independent of each other and may be called in any order.
class CalibrationCurve {
 public:
  CalibrationCurve() = default;
  CalibrationCurve(const CalibrationCurve&) = delete;
  CalibrationCurve& operator=(const CalibrationCurve&) = delete;

  void setName(const std::string& text) { name = text; }
  const std::string& getName() const { return name; }
  void setPolynomial(const Polynomial<double>& value) { polynomial = value; }
  const Polynomial<double>& getPolynomial() const { return polynomial; }

  int getNumSamples() const { return int(samples.size()); }
  // i must lie in 0 to getNumSamples() - 1, as nothing checks it. The reference survives later
  // addSample calls, because growth moves the pointers and not the samples.
  const CalibrationSample& getSample(int i) const { return *samples[i]; }
  // The curve takes the sample over.
  void addSample(CalibrationSample* sample) { samples.emplace_back(sample); }

 private:
  std::string name;
  Polynomial<double> polynomial;
  std::vector<std::unique_ptr<CalibrationSample>> samples;
};
