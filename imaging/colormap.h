// The palette of an indexed 8-bit image: entry i holds the red, green and blue levels shown for
// pixel value i. The three tables always have the colormap's size. Also builds the display maps
// (grey ramp, flag, cold-to-hot, fire, thermal) and reads a tab-separated table with "Red",
// "Green" and "Blue" columns. Entry indices are not range-checked. Copies are deep.
#pragma once

#include <string>

#include "linalg/qavelvector.h"

class Colormap {
 public:
  Colormap() = default;
  // n entries whose levels are unspecified until written.
  explicit Colormap(int n);
  // The table's rows become the entries; each level keeps the low 8 bits of its integer.
  // Passes on the table's FileReadError and NameError (a missing colour column).
  explicit Colormap(const std::string& filename);

  // A new size loses the levels; the same size keeps them.
  void setSize(int n);
  void clear() { setSize(0); }
  int getSize() const { return red.getSize(); }

  // The first level of each table; n consecutive bytes.
  unsigned char* getRed() { return red.data(); }
  unsigned char* getGreen() { return green.data(); }
  unsigned char* getBlue() { return blue.data(); }
  const unsigned char* getRed() const { return red.data(); }
  const unsigned char* getGreen() const { return green.data(); }
  const unsigned char* getBlue() const { return blue.data(); }
  // (red[i], green[i], blue[i]).
  Vector<int> getColor(int i) const;

  // Every test passes on an empty colormap.
  bool isIdentity() const;
  bool isGrayscale() const;
  bool isRedOnly() const;
  bool isGreenOnly() const;
  bool isBlueOnly() const;
  bool operator==(const Colormap& other) const;
  bool operator!=(const Colormap& other) const { return !(*this == other); }

  // A grey ramp from 0 to 255 over the current size.
  void makeGrayscale();
  // Each entry becomes the truncated mean of its three levels.
  void convertToGrayscale();

  // The title line (when not empty), then "i = r g b" per entry, on standard output.
  void print(const std::string& title) const;

  static Colormap flag();
  // Blue through cyan, green and yellow to red; SizeError unless n is a multiple of 4.
  static Colormap cold2Hot(int n);
  static Colormap fire();
  static Colormap thermal();

 private:
  void setEntry(int i, unsigned char r, unsigned char g, unsigned char b);
  // Whether pred(r, g, b) holds for every entry.
  template <class Predicate>
  bool everyEntry(Predicate pred) const;

  Vector<unsigned char> red;
  Vector<unsigned char> green;
  Vector<unsigned char> blue;
};
