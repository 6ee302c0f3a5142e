// A unit of length: the metre with an SI prefix, held as the prefix's power of ten. Names and
// symbols come from one prefix table shared by all units (the micro sign in UTF-8).
#pragma once

#include <string>
#include <vector>

class LengthUnit {
 public:
  LengthUnit() = default;

  // Any exponent is accepted; one without a prefix reads "???".
  void setScale(int exponent) { scale = exponent; }
  int getScale() const { return scale; }

  static std::string baseName();
  static std::string baseSymbol();

  std::string prefixName() const;
  std::string prefixSymbol() const;
  std::string name() const;
  std::string symbol() const;

  // One entry per prefix, in increasing order of exponent.
  static std::vector<int> availableScales();
  static std::vector<std::string> availableNames();
  static std::vector<std::string> availableSymbols();

  bool operator==(const LengthUnit& other) const { return scale == other.scale; }
  bool operator!=(const LengthUnit& other) const { return !(*this == other); }

 private:
  int scale = 0;
};
