/*
 * Fills, tests and prints palettes kept as three parallel byte tables, one per colour. setSize
 * resizes the tables together and setEntry writes them together, so an index valid in one is valid
 * in the others. The static builders size their map first and then write every entry, because
 * sizing leaves the levels unspecified. Fire and thermal fill one whole channel at a time through
 * the raw table pointers, the other builders go entry by entry. The yes-or-no tests share one loop
 * that stops at the first failing entry.
 */
#include "imaging/colormap.h"

#include <cmath>
#include <iostream>

#include "core/sizeerror.h"
#include "core/throwerror.h"
#include "linalg/dataset.h"

namespace {

// A level from a real product: truncated toward zero, 0 when the product is not finite.
template <class Real>
unsigned char truncatedLevel(Real value) {
  // Non-finite products do occur: log(0) in cold2Hot, 0 / 0 in a grey ramp of one entry, and the
  // infinite scale of a four-entry cold2Hot.
  return std::isfinite(value) ? static_cast<unsigned char>(static_cast<int>(value)) : 0;
}

// One channel given by its levels at knots (entry, level), linear between two knots and
// rounded to the nearest level; the knots run from entry 0 to entry 255.
struct Knot {
  int entry;
  int level;
};

// Knot entries must strictly increase, since equal neighbours would divide by zero.
template <size_t N>
void interpolate(const Knot (&knots)[N], unsigned char* levels) {
  for (size_t k = 0; k + 1 < N; ++k) {
    const Knot& a = knots[k];
    const Knot& b = knots[k + 1];
    // Both ends are included, so an inner knot is written twice, with its own level each time.
    // Between knots (48, 57) and (64, 14), entry 56 has t = 0.5 and gets floor(57 - 21.5 + 0.5) =
    // 36.
    for (int i = a.entry; i <= b.entry; ++i) {
      const double t = double(i - a.entry) / (b.entry - a.entry);
      levels[i] = static_cast<unsigned char>(std::floor(a.level + (b.level - a.level) * t + 0.5));
    }
  }
}

// The fire map's channels: 32 control levels at entries 0, 8, ..., 248, linear between them
// and truncated; entries from 248 on hold the last control level.
void fireChannel(const int (&control)[32], unsigned char* levels) {
  for (int i = 0; i < 256; ++i) {
    const int k = i / 8;
    // Without this bound the last eight entries would read control[32], past the end.
    const int next = k + 1 < 32 ? k + 1 : 31;
    const double f = (i % 8) / 8.0;
    // Entry 20 has k = 2 and f = 0.5, so control levels 1 and 25 give 13.
    levels[i] = static_cast<unsigned char>((1.0 - f) * control[k] + f * control[next]);
  }
}

}  // namespace

Colormap::Colormap(int n) : red(n), green(n), blue(n) {}

Colormap::Colormap(const std::string& filename) {
  const DataSet table(filename, '\t');
  const Vector<int>& r = table.getValues<int>("Red");
  const Vector<int>& g = table.getValues<int>("Green");
  const Vector<int>& b = table.getValues<int>("Blue");
  // The red column sets the size and the loop indexes green and blue by it, so the three columns
  // must be equally long.
  setSize(r.getSize());
  for (int i = 0; i < getSize(); ++i)
    setEntry(i, static_cast<unsigned char>(r[i]), static_cast<unsigned char>(g[i]),
             static_cast<unsigned char>(b[i]));
}

void Colormap::setSize(int n) {
  red.setSize(n);
  green.setSize(n);
  blue.setSize(n);
}

void Colormap::setEntry(int i, unsigned char r, unsigned char g, unsigned char b) {
  red[i] = r;
  green[i] = g;
  blue[i] = b;
}

Vector<int> Colormap::getColor(int i) const {
  Vector<int> color(3);
  color[0] = red[i];
  color[1] = green[i];
  color[2] = blue[i];
  return color;
}

// The predicates take the levels as int, so isIdentity can compare them with the index without
// wrapping.
template <class Predicate>
bool Colormap::everyEntry(Predicate pred) const {
  for (int i = 0; i < getSize(); ++i)
    if (!pred(red[i], green[i], blue[i], i)) return false;
  return true;
}

bool Colormap::isIdentity() const {
  // A byte cannot equal an index above 255, so a larger map fails without a scan. A shorter one
  // passes when its entries match, such as 16 entries holding 0 to 15.
  return getSize() <= 256 &&
         everyEntry([](int r, int g, int b, int i) { return r == i && g == i && b == i; });
}

bool Colormap::isGrayscale() const {
  return everyEntry([](int r, int g, int b, int) { return r == g && g == b; });
}

// Red itself is not tested, so an all-black map passes this test and the green and blue ones as
// well.
bool Colormap::isRedOnly() const {
  return everyEntry([](int, int g, int b, int) { return g == 0 && b == 0; });
}

bool Colormap::isGreenOnly() const {
  return everyEntry([](int r, int, int b, int) { return r == 0 && b == 0; });
}

bool Colormap::isBlueOnly() const {
  return everyEntry([](int r, int g, int, int) { return r == 0 && g == 0; });
}

bool Colormap::operator==(const Colormap& other) const {
  return red == other.red && green == other.green && blue == other.blue;
}

void Colormap::makeGrayscale() {
  const int n = getSize();
  const double last = static_cast<float>(n - 1);
  for (int i = 0; i < n; ++i) {
    // Multiplying before dividing keeps 256 entries exact: i * 255 / 255 = i, the identity. Five
    // entries give 0, 63, 127, 191 and 255. A single entry divides 0 by 0 and becomes 0.
    const unsigned char level = truncatedLevel(double(static_cast<float>(i)) * 255 / last);
    setEntry(i, level, level, level);
  }
}

void Colormap::convertToGrayscale() {
  for (int i = 0; i < getSize(); ++i) {
    // The sum is formed in int, so it reaches 765 without wrapping: (255, 255, 0) becomes 510 / 3
    // = 170.
    const auto mean = static_cast<unsigned char>((red[i] + green[i] + blue[i]) / 3);
    setEntry(i, mean, mean, mean);
  }
}

void Colormap::print(const std::string& title) const {
  if (!title.empty()) std::cout << title << std::endl;
  for (int i = 0; i < getSize(); ++i)
    std::cout << i << " = " << int(red[i]) << ' ' << int(green[i]) << ' ' << int(blue[i]) << std::endl;
}

Colormap Colormap::flag() {
  static const unsigned char levels[16][3] = {
      {0, 0, 0},       {255, 255, 255}, {255, 0, 0},   {85, 0, 255},    {0, 170, 0},   {255, 170, 0},
      {170, 255, 127}, {170, 170, 0},   {0, 170, 255}, {255, 170, 255}, {170, 0, 255}, {170, 170, 255},
      {255, 255, 0},   {170, 85, 0},    {0, 255, 255}, {255, 0, 255}};
  Colormap map(16);
  for (int i = 0; i < 16; ++i) map.setEntry(i, levels[i][0], levels[i][1], levels[i][2]);
  return map;
}

// Each quarter moves one channel on a logarithmic scale and holds the other two: green rises, blue
// falls, red rises, green falls.
Colormap Colormap::cold2Hot(int n) {
  if (n % 4 != 0)
    throwError<SizeError>("Colormap Colormap::cold2Hot(const int)",
                          "Colormap dimension is not a multiple of 4");
  const int q = n / 4;
  Colormap map(n);
  // Scales log(q) to 255 for the first two quarters. For n = 256, q is 64 and entry 8 gets green
  // 255 * log(8) / log(64) = 127.5, truncated to 127.
  const float k1 = 255.0f / std::log(static_cast<float>(q));
  for (int i = 0; i < q; ++i) {
    map.setEntry(i, 0, truncatedLevel(std::log(static_cast<float>(i)) * k1), 255);
    map.setEntry(q + i, 0, 255, truncatedLevel(std::log(static_cast<float>(q - i)) * k1));
  }
  // Red rises with log(i + 2), whose last argument is q + 1, hence the different scale. For n =
  // 256 entry 128 starts at red 42, not 0, and entry 255 ends at (255, 0, 0).
  const float k2 = 255.0f / std::log(static_cast<float>(q + 1));
  for (int i = 0; i < q; ++i) {
    map.setEntry(2 * q + i, truncatedLevel(std::log(double(i + 2)) * double(k2)), 255, 0);
    map.setEntry(3 * q + i, 255, truncatedLevel(std::log(static_cast<float>(q - i)) * k2), 0);
  }
  return map;
}

Colormap Colormap::fire() {
  static const int r[32] = {0,   0,   1,   25,  49,  73,  98,  122, 146, 162, 173, 184, 195, 207, 217, 229,
                            240, 252, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
  static const int g[32] = {0,  0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   14,  35,  57,
                            79, 101, 117, 133, 147, 161, 175, 190, 205, 219, 234, 248, 255, 255, 255, 255};
  static const int b[32] = {0, 61, 96, 130, 165, 192, 220, 227, 210, 181, 151, 122, 93, 64,  35,  5,
                            0, 0,  0,  0,   0,   0,   0,   0,   0,   0,   0,   35,  98, 160, 223, 255};
  Colormap map(256);
  // fireChannel writes 256 levels through the pointer, so the map must already have that size.
  fireChannel(r, map.getRed());
  fireChannel(g, map.getGreen());
  fireChannel(b, map.getBlue());
  return map;
}

Colormap Colormap::thermal() {
  static const Knot r[] = {{0, 70},    {38, 70},   {48, 57},   {64, 14},   {70, 0},   {82, 0},
                           {96, 76},   {112, 206}, {128, 251}, {144, 178}, {160, 57}, {176, 37},
                           {192, 162}, {208, 242}, {213, 255}, {255, 255}};
  static const Knot g[] = {{0, 0},     {41, 0},    {48, 27},   {64, 136}, {80, 245}, {83, 255},
                           {192, 255}, {208, 241}, {224, 175}, {240, 70}, {255, 2}};
  static const Knot b[] = {{0, 115},  {16, 151},  {32, 217},  {42, 255},  {48, 255}, {64, 251}, {80, 235},
                           {96, 247}, {112, 255}, {128, 243}, {144, 163}, {160, 51}, {171, 1},  {182, 1},
                           {192, 21}, {208, 43},  {224, 37},  {240, 16},  {255, 2}};
  Colormap map(256);
  // Each knot list runs from entry 0 to 255, so the three calls leave no level unwritten. The
  // lists may differ in length, as interpolate takes N from the array.
  interpolate(r, map.getRed());
  interpolate(g, map.getGreen());
  interpolate(b, map.getBlue());
  return map;
}
