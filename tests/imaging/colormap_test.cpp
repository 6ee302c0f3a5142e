/*
 * Checks the colour table: its channel tests, copying, resizing, built-in maps, reading from a
 * text table and printing. Small maps come from mapOf() and the built-in ones from static
 * functions of the class; expectEntry() then compares an entry's three channels and names the
 * entry on failure. Levels are stored as bytes, so many expected numbers depend on fractions being
 * cut off, and values outside 0 to 255 wrap.
 */
#include "imaging/colormap.h"

#include <cmath>
#include <fstream>

#include "core/filereaderror.h"
#include "core/nameerror.h"
#include "core/sizeerror.h"
#include "tests/common/testing.h"
#include "tests/imaging/image_testing.h"

namespace {

// Ints rather than bytes, so that an expected level outside 0 to 255 fails the comparison instead
// of wrapping to one that matches.
struct Rgb {
  int r, g, b;
};

void expectEntry(const Colormap& map, int i, Rgb level) {
  EXPECT_EQ(map.getRed()[i], level.r) << "entry " << i;
  EXPECT_EQ(map.getGreen()[i], level.g) << "entry " << i;
  EXPECT_EQ(map.getBlue()[i], level.b) << "entry " << i;
}

Colormap mapOf(std::initializer_list<Rgb> entries) {
  Colormap map(int(entries.size()));
  int i = 0;
  for (const Rgb& e : entries) {
    map.getRed()[i] = e.r;
    map.getGreen()[i] = e.g;
    // The index moves on only in the last of the three assignments, so that all channels of a
    // colour land in the same entry.
    map.getBlue()[i++] = e.b;
  }
  return map;
}

}  // namespace

TEST(Colormap, EmptyMapsPassEveryTest) {
  Colormap filled = mapOf({{1, 2, 3}});
  filled.clear();
  // Three ways to be empty: built without a size, built with size 0, and cleared after holding an
  // entry. The tests below hold because no entry contradicts them.
  for (const Colormap& map : {Colormap(), Colormap(0), filled}) {
    EXPECT_EQ(map.getSize(), 0);
    EXPECT_TRUE(map.isIdentity() && map.isGrayscale());
    EXPECT_TRUE(map.isRedOnly() && map.isGreenOnly() && map.isBlueOnly());
    EXPECT_EQ(map, Colormap());
  }
}

TEST(Colormap, ChannelTests) {
  // A single-colour test asks that the other two channels are zero in every entry, so one grey {7,
  // 7, 7} is enough to fail all three.
  const struct {
    Colormap map;
    bool grey, red, green, blue;
  } cases[] = {
      {mapOf({{0, 0, 0}}), true, true, true, true},  // black passes the single-colour tests
      {mapOf({{0, 0, 0}, {7, 7, 7}}), true, false, false, false},
      {mapOf({{0, 0, 0}, {9, 0, 0}}), false, true, false, false},
      {mapOf({{0, 9, 0}}), false, false, true, false},
      {mapOf({{0, 0, 9}}), false, false, false, true},
      {mapOf({{1, 2, 3}}), false, false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.map.isGrayscale(), c.grey);
    EXPECT_EQ(c.map.isRedOnly(), c.red);
    EXPECT_EQ(c.map.isGreenOnly(), c.green);
    EXPECT_EQ(c.map.isBlueOnly(), c.blue);
  }
}

TEST(Colormap, CopiesAreDeepAndCompareEntryByEntry) {
  Colormap a = mapOf({{1, 2, 3}, {4, 5, 6}});
  Colormap b(a);
  EXPECT_EQ(a, b);
  // Writes through the pointer into b's own levels; if the copy shared storage with a, the 5
  // expected below would have become 0.
  b.getGreen()[1] = 0;
  EXPECT_NE(a, b);
  EXPECT_EQ(a.getGreen()[1], 5);
  b = a;
  EXPECT_EQ(a, b);
  // Self-assignment must keep the entries; releasing the old levels before copying would lose
  // them.
  b = b;
  EXPECT_EQ(b.getSize(), 2);
  // The first entries agree, so only the size tells these two maps apart.
  EXPECT_NE(a, mapOf({{1, 2, 3}}));
  const Vector<int> color = a.getColor(1);
  ASSERT_EQ(color.getSize(), 3);
  EXPECT_EQ(color[0], 4);
  EXPECT_EQ(color[2], 6);
}

TEST(Colormap, SetSizeKeepsLevelsOnlyAtTheSameSize) {
  Colormap map = mapOf({{1, 2, 3}, {4, 5, 6}});
  map.setSize(2);
  expectEntry(map, 1, {4, 5, 6});
  // After a real change of size only the new size is checked; callers must fill the levels again.
  map.setSize(5);
  EXPECT_EQ(map.getSize(), 5);
}

TEST(Colormap, GreyRampSpansTheLevels) {
  Colormap map(256);
  map.makeGrayscale();
  // With 256 entries the step is 255 / 255 = 1, so every entry equals its index.
  EXPECT_TRUE(map.isIdentity());
  Colormap two(2);
  two.makeGrayscale();
  expectEntry(two, 0, {0, 0, 0});
  expectEntry(two, 1, {255, 255, 255});
  Colormap one(1);
  // A single entry has no step, as size - 1 is 0; the result must still be black.
  one.makeGrayscale();
  expectEntry(one, 0, {0, 0, 0});
  Colormap five(5);
  five.makeGrayscale();
  // The fractions are cut off, not rounded: 63.75 gives 63, 127.5 gives 127 and 191.25 gives 191.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(five.getRed()[i], int(i * 255.0 / 4)) << i;
  Colormap big(300);
  big.makeGrayscale();
  // An entry above 255 cannot hold its own index in a byte.
  EXPECT_FALSE(big.isIdentity());
}

TEST(Colormap, ConvertToGrayscaleTakesTheTruncatedMean) {
  Colormap map = mapOf({{255, 0, 0}, {1, 1, 0}, {10, 20, 31}});
  map.convertToGrayscale();
  // The means are 255 / 3 = 85, 2 / 3 cut to 0, and 61 / 3 cut to 20.
  expectEntry(map, 0, {85, 85, 85});
  expectEntry(map, 1, {0, 0, 0});
  expectEntry(map, 2, {20, 20, 20});
}

TEST(Colormap, ColdToHot) {
  const Colormap four = Colormap::cold2Hot(4);
  const Rgb expected4[] = {{0, 0, 255}, {0, 255, 0}, {255, 255, 0}, {255, 0, 0}};
  for (int i = 0; i < 4; ++i) expectEntry(four, i, expected4[i]);
  const Colormap eight = Colormap::cold2Hot(8);
  // With quarters of two entries, entry 4 has red 255 * log(2) / log(3) = 160.9, cut to 160. Entry
  // 5 has log(3) / log(3), but rounding leaves the product just under 255, hence 254.
  const Rgb expected8[] = {{0, 0, 255},   {0, 0, 255},   {0, 255, 255}, {0, 255, 0},
                           {160, 255, 0}, {254, 255, 0}, {255, 160, 0}, {255, 0, 0}};
  for (int i = 0; i < 8; ++i) expectEntry(eight, i, expected8[i]);
  // Zero is a multiple of 4, so it gives an empty map and no error.
  EXPECT_EQ(Colormap::cold2Hot(0).getSize(), 0);
  expectError<SizeError>([] { Colormap::cold2Hot(6); }, "Colormap dimension is not a multiple of 4",
                         "Colormap Colormap::cold2Hot(const int)");
}

TEST(Colormap, ColdToHotAgainstItsFormula) {
  // An independent evaluation of the four ramps for a larger size.
  const int n = 64, q = n / 4;
  const Colormap map = Colormap::cold2Hot(n);
  const float k1 = 255.0f / logf(float(q)), k2 = 255.0f / logf(float(q + 1));
  // Starts at 1 because the logarithm of 0 is minus infinity, which has no int value.
  for (int i = 1; i < q; ++i) {
    expectEntry(map, i, {0, int(logf(float(i)) * k1), 255});
    expectEntry(map, q + i, {0, 255, int(logf(float(q - i)) * k1)});
    // This ramp takes the logarithm in double, the others in float. The mix matters: the result is
    // truncated, so a difference in the last bit can change the level by one.
    expectEntry(map, 2 * q + i, {int(log(double(i + 2)) * double(k2)), 255, 0});
    expectEntry(map, 3 * q + i, {255, int(logf(float(q - i)) * k2), 0});
  }
}

TEST(Colormap, FireAndFlag) {
  const Colormap fire = Colormap::fire();
  ASSERT_EQ(fire.getSize(), 256);
  expectEntry(fire, 0, {0, 0, 0});
  expectEntry(fire, 4, {0, 0, 30});
  expectEntry(fire, 104, {207, 14, 64});
  expectEntry(fire, 250, {255, 255, 255});
  expectEntry(fire, 255, {255, 255, 255});
  const Colormap flag = Colormap::flag();
  ASSERT_EQ(flag.getSize(), 16);
  expectEntry(flag, 3, {85, 0, 255});
  expectEntry(flag, 6, {170, 255, 127});
  expectEntry(flag, 15, {255, 0, 255});
}

TEST(Colormap, ThermalRunsThroughItsRows) {
  const Colormap map = Colormap::thermal();
  ASSERT_EQ(map.getSize(), 256);
  // Every sixteenth entry, and 255 as the last, since 256 would lie past the end.
  const struct {
    int entry;
    Rgb level;
  } rows[] = {{0, {70, 0, 115}},      {16, {70, 0, 151}},     {32, {70, 0, 217}},    {48, {57, 27, 255}},
              {64, {14, 136, 251}},   {80, {0, 245, 235}},    {96, {76, 255, 247}},  {112, {206, 255, 255}},
              {128, {251, 255, 243}}, {144, {178, 255, 163}}, {160, {57, 255, 51}},  {176, {37, 255, 1}},
              {192, {162, 255, 21}},  {208, {242, 241, 43}},  {224, {255, 175, 37}}, {240, {255, 70, 16}},
              {255, {255, 2, 2}}};
  for (const auto& row : rows) expectEntry(map, row.entry, row.level);
  const unsigned char *r = map.getRed(), *g = map.getGreen(), *b = map.getBlue();
  // Gives 256 when the level does not occur, which then fails the comparison with the expected
  // index.
  auto first = [](const unsigned char* levels, int level) {
    return int(std::find(levels, levels + 256, level) - levels);
  };
  for (int i = 0; i <= 38; ++i) EXPECT_EQ(r[i], 70) << i;
  for (int i = 39; i < 70; ++i) EXPECT_GT(r[i], 0) << i;
  for (int i = 70; i <= 82; ++i) EXPECT_EQ(r[i], 0) << i;
  for (int i = 0; i < 256; ++i) EXPECT_EQ(g[i] == 0, i <= 41) << i;
  EXPECT_EQ(first(g, 255), 83);
  EXPECT_EQ(first(b, 255), 42);
  EXPECT_EQ(first(r, 255), 213);
  const int lowest = *std::min_element(b, b + 256);
  EXPECT_EQ(lowest, 1);
  // Comparing the two conditions checks both directions: blue is 1 throughout 171 to 182 and
  // nowhere else.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(b[i] == 1, i >= 171 && i <= 182) << i;
  // The steepest listed slope is red from entry 96 to 112, (206 - 76) / 16 = 8.1 per entry, so 10
  // leaves room for the curve between rows.
  for (int i = 1; i < 256; ++i)  // smooth: no jump larger than the steepest listed slope
    for (const unsigned char* levels : {r, g, b}) EXPECT_LE(std::abs(levels[i] - levels[i - 1]), 10) << i;
}

TEST(Colormap, ReadsTablesByColumnName) {
  TemporaryFolder dir;
  const std::string plain = dir.file("plain.txt"), extra = dir.file("extra.txt");
  // The temporary stream closes the file at the end of the statement, before the map reads it. In
  // a byte, 300 becomes 300 - 256 = 44 and -1 becomes 255.
  std::ofstream(plain) << "Red\tGreen\tBlue\n300\t0\t-1\n1\t2\t3\n";
  // The same levels with the columns reversed and one more in front, so reading by position would
  // give another map.
  std::ofstream(extra) << "Alpha\tBlue\tGreen\tRed\n9\t-1\t0\t300\n9\t3\t2\t1\n";
  const Colormap a(plain), b(extra);
  ASSERT_EQ(a.getSize(), 2);
  expectEntry(a, 0, {44, 0, 255});
  expectEntry(a, 1, {1, 2, 3});
  EXPECT_EQ(a, b);
}

TEST(Colormap, TableErrorsPassOn) {
  TemporaryFolder dir;
  const std::string noBlue = dir.file("noblue.txt");
  std::ofstream(noBlue) << "Red\tGreen\n1\t2\n";
  expectError<FileReadError>([&] { Colormap map(dir.file("missing.txt")); }, "The file does not exist",
                             "void DataSet::load(const string&)");
  try {
    Colormap map(noBlue);
    // Reached only if nothing was thrown; without it a map lacking its blue column would pass.
    ADD_FAILURE();
  } catch (const NameError& error) {
    EXPECT_EQ(error.getWhat(), "Variable name not found");
  }
}

TEST(Colormap, PrintsOneLinePerEntry) {
  const Colormap map = mapOf({{1, 2, 3}, {255, 0, 10}});
  // Levels must come out as numbers, not characters, and an empty title must not leave a blank
  // line.
  EXPECT_EQ(capturedOutput([&] { map.print("T"); }), "T\n0 = 1 2 3\n1 = 255 0 10\n");
  EXPECT_EQ(capturedOutput([&] { map.print(""); }), "0 = 1 2 3\n1 = 255 0 10\n");
}
