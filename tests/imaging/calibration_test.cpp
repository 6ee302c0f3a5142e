/*
 * Checks how a pixel calibration completes itself from whichever of width, height and aspect ratio
 * it was given, and how a voxel calibration keeps its three sizes and hands on those of one plane.
 * Most pixel tests go through calibrated(), which sets the given values, runs compute() and
 * returns the result, so the getters are read after the derivation. The ratio is height divided by
 * width, and size vectors run height, width, then depth.
 */
#include <cmath>

#include "core/sizeerror.h"
#include "imaging/colormaperror.h"
#include "imaging/deptherror.h"
#include "imaging/pixelcalibration.h"
#include "imaging/voxelcalibration.h"
#include "tests/common/testing.h"

namespace {

// Which of width, height and aspect ratio are given before compute().
struct Given {
  float width, height, ratio;  // NaN: not given
};

// Leaves out the setter for each NaN, so that the value stays as the constructor left it and
// compute() has to derive or keep it.
PixelCalibration calibrated(const Given& given) {
  PixelCalibration c;
  if (!std::isnan(given.width)) c.setPixelWidth(given.width);
  if (!std::isnan(given.height)) c.setPixelHeight(given.height);
  if (!std::isnan(given.ratio)) c.setAspectRatio(given.ratio);
  c.compute();
  return c;
}

// The exponent is a power of ten relative to the metre: 0 is the metre itself, -6 the micrometre.
LengthUnit unitOf(int exponent) {
  LengthUnit unit;
  unit.setScale(exponent);
  return unit;
}

const float none = NAN;

}  // namespace

TEST(PixelCalibration, StartsAsOneMetreSquareAndComputeKeepsIt) {
  PixelCalibration c;
  c.compute();
  EXPECT_EQ(c.getPixelWidth(), 1.0f);
  EXPECT_EQ(c.getPixelHeight(), 1.0f);
  EXPECT_EQ(c.getAspectRatio(), 1.0f);
  EXPECT_EQ(c.getLengthUnit().getScale(), 0);
  // compute() must not turn the defaults into given values.
  EXPECT_TRUE(c.isPixelWidthUnset() && c.isPixelHeightUnset() && c.isAspectRatioUnset());
}

TEST(PixelCalibration, ComputeDerivesTheMissingValueFromTheGivenOnes) {
  // Width 2 with ratio 1.5 gives height 2 * 1.5 = 3, height 3 with ratio 1.5 gives width 3 / 1.5 =
  // 2, and both sizes give the ratio 3 / 2 = 1.5.
  const struct {
    Given given;
    float width, height, ratio;
  } cases[] = {
      {{2, none, none}, 2, 2, 1},  // square pixels, the ratio keeps its stored value
      {{none, 3, none}, 3, 3, 1}, {{2, none, 1.5f}, 2, 3, 1.5f}, {{none, 3, 1.5f}, 2, 3, 1.5f},
      {{2, 3, none}, 2, 3, 1.5f}, {{2, 3, 5}, 2, 3, 5},  // all given: kept even when they disagree
      {{none, none, 4}, 1, 4, 4},                        // the stored width 1
  };
  for (const auto& c : cases) {
    const PixelCalibration p = calibrated(c.given);
    EXPECT_EQ(p.getPixelWidth(), c.width);
    EXPECT_EQ(p.getPixelHeight(), c.height);
    EXPECT_EQ(p.getAspectRatio(), c.ratio);
  }
}

TEST(PixelCalibration, DerivedRatioStaysUnsetAndFollowsLaterChanges) {
  PixelCalibration c = calibrated({2, 3, none});
  EXPECT_TRUE(c.isAspectRatioUnset());
  c.compute();
  EXPECT_EQ(c.getAspectRatio(), 1.5f);
  // The ratio was derived, not given, so the next compute() replaces it: 3 / 4 = 0.75.
  c.setPixelWidth(4);
  c.compute();
  EXPECT_EQ(c.getAspectRatio(), 0.75f);
}

TEST(PixelCalibration, ClearRestoresEveryDefault) {
  PixelCalibration c = calibrated({2, 3, 5});
  c.setLengthUnit(unitOf(-6));
  c.clear();
  EXPECT_EQ(c, PixelCalibration());
  // Equality ignores the unit and the unset marks, so both need checks of their own after clear().
  EXPECT_EQ(c.getLengthUnit().getScale(), 0);
  EXPECT_TRUE(c.isPixelWidthUnset() && c.isPixelHeightUnset() && c.isAspectRatioUnset());
}

TEST(PixelCalibration, EqualityComparesTheSizesOnly) {
  PixelCalibration metre, micrometre;
  micrometre.setLengthUnit(unitOf(-6));
  EXPECT_TRUE(metre == micrometre);
  PixelCalibration given;
  // Width 1 and ratio 1 equal the defaults, so only the unset marks differ here, and they do not
  // count.
  given.setPixelWidth(1);
  given.setAspectRatio(1);
  EXPECT_TRUE(given == metre);
  given.setPixelHeight(2);
  EXPECT_TRUE(given != metre);
  PixelCalibration nan;
  nan.setPixelWidth(NAN);
  // NaN differs from itself, so equality must compare the values even when both sides are the same
  // object.
  EXPECT_FALSE(nan == nan);
}

TEST(PixelCalibration, SizeVectorAndDiagonal) {
  const Vector<float> size = calibrated({2, 3, none}).getPixelSize();
  ASSERT_EQ(size.getSize(), 2);
  EXPECT_EQ(size[0], 3.0f);
  EXPECT_EQ(size[1], 2.0f);
  EXPECT_EQ(calibrated({3, 4, none}).pixelDiagonal(), 5.0f);
}

TEST(PixelCalibration, ZeroWidthGivesInfiniteRatio) {
  EXPECT_TRUE(std::isinf(calibrated({0, 3, none}).getAspectRatio()));
}

TEST(VoxelCalibration, StartsAsOneMetreCube) {
  const VoxelCalibration v;
  ASSERT_EQ(v.getVoxelSize().getSize(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(v.getVoxelSize()[i], 1.0f);
  EXPECT_EQ(v.getLengthUnit().getScale(), 0);
}

TEST(VoxelCalibration, SetVoxelSizeNeedsThreeValues) {
  VoxelCalibration v;
  Vector<float> two(2);
  two.fill(5);
  expectError<SizeError>([&] { v.setVoxelSize(two); },
                         "Size vector does not contain three values as expected",
                         "void VoxelCalibration::setVoxelSize(const Vector<float>&)");
  // The refused vector must leave the earlier sizes in place.
  EXPECT_EQ(v.getVoxelHeight(), 1.0f);
  Vector<float> three(std::vector<float>{0.5f, 0.25f, 2});
  v.setVoxelSize(three);
  // The calibration keeps its own values, so a later change to the caller's vector does not reach
  // it.
  three[0] = 9;
  EXPECT_EQ(v.getVoxelHeight(), 0.5f);
  EXPECT_EQ(v.getVoxelWidth(), 0.25f);
  EXPECT_EQ(v.getVoxelDepth(), 2.0f);
  v.setVoxelSize(v.getVoxelSize());
  EXPECT_EQ(v.getVoxelDepth(), 2.0f);
  v.setVoxelDepth(7);
  EXPECT_EQ(v.getVoxelSize()[2], 7.0f);
}

TEST(VoxelCalibration, PlaneCalibrationTakesWidthHeightAndUnit) {
  VoxelCalibration v;
  v.setVoxelSize(Vector<float>(std::vector<float>{0.5f, 0.25f, 2}));
  v.setLengthUnit(unitOf(-3));
  const PixelCalibration p = v.pixelCalibration();
  EXPECT_EQ(p.getPixelWidth(), 0.25f);
  EXPECT_EQ(p.getPixelHeight(), 0.5f);
  // Derived from the two sizes as 0.5 / 0.25; it therefore still counts as unset, while width and
  // height count as given.
  EXPECT_EQ(p.getAspectRatio(), 2.0f);
  EXPECT_FALSE(p.isPixelWidthUnset() || p.isPixelHeightUnset());
  EXPECT_TRUE(p.isAspectRatioUnset());
  EXPECT_EQ(p.getLengthUnit().getScale(), -3);
}

TEST(RasterErrors, NewErrorsCarryTheirKindsMessage) {
  EXPECT_EQ(ColormapError().getWhat(), "Colormap error");
  EXPECT_EQ(DepthError().getWhat(), "Image depth error");
}
