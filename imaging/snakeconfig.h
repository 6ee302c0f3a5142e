// The settings of an active contour: gradient threshold, distance, regularisation range,
// weight, adaptive flag and scale. A plain record, stored unchecked and copied field by field.
#pragma once

#include <string>

class SnakeConfig {
 public:
  SnakeConfig() = default;
  SnakeConfig(const SnakeConfig& other) = default;
  SnakeConfig& operator=(const SnakeConfig& other) = default;
  virtual ~SnakeConfig() = default;

  float getGradThreshold() const { return gradThreshold; }
  void setGradThreshold(float value) { gradThreshold = value; }
  int getDistance() const { return distance; }
  void setDistance(int value) { distance = value; }
  float getRegMin() const { return regMin; }
  void setRegMin(float value) { regMin = value; }
  float getRegMax() const { return regMax; }
  void setRegMax(float value) { regMax = value; }
  float getAlpha() const { return alpha; }
  void setAlpha(float value) { alpha = value; }
  bool isAdaptive() const { return adaptive; }
  void setAdaptive(bool value) { adaptive = value; }
  unsigned int getScale() const { return scale; }
  void setScale(unsigned int value) { scale = value; }

  // To standard error: the title when not empty, then "Alpha = ", "Reg min = ", "Reg max = ",
  // "Distance = " and "Grad Threshold = " lines, each flushed. Neither the adaptive flag nor
  // the scale is printed.
  void print(const std::string& title) const;

 private:
  float gradThreshold = 20;
  int distance = 100;
  float regMin = 0.5f;
  float regMax = 1;
  float alpha = 1;
  bool adaptive = false;
  unsigned int scale = 1;
};
