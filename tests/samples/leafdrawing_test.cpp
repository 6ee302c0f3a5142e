/*
 * Checks drawn leaves against their own ground truth: landmarks, outline polygon, mask and picture
 * must agree with one another. A LeafShape, mostly drawn from a seed, fixes the geometry;
 * LeafOutline turns it into a polygon with landmarks in order, and LeafDrawing combines it with a
 * LeafStyle into a mask and a picture. Tests change the fields of a shape or style first and
 * construct the outline or drawing afterwards. The last tests cover the shape alone: its scaling,
 * its random choice and the errors for shapes that cannot be drawn.
 */
#include <gtest/gtest.h>

#include <QLineF>
#include <cmath>
#include <functional>
#include <numeric>
#include <stdexcept>
#include <vector>

#include "samples/leafdrawing.h"
#include "samples_testing.h"

namespace {

using Kind = LeafLandmark::Kind;

// The default size matters to the tests that address pixels by number: the noise and gradient
// tests count on columns 0 to 599 and rows 0 to 449.
LeafShape shapeOf(quint32 seed, QSize size = QSize(600, 450)) { return LeafShape::random(seed, size); }

// Noise, gradient and venation keep the defaults of LeafStyle, so a test that needs exact pixel
// values must set them itself afterwards.
LeafStyle styleOf(LeafStyle::Kind kind, LeafStyle::Background background) {
  LeafStyle style;
  style.kind = kind;
  style.background = background;
  return style;
}

// The landmark kinds and ranks along one side from its junction to the apex, as drawn.
std::vector<std::pair<Kind, int>> expectedSide(int teeth, bool secondary) {
  // Junctions and the apex carry rank 0; ranks 1 and 2 belong to primary and secondary teeth.
  std::vector<std::pair<Kind, int>> side{{Kind::Junction, 0}};
  for (int i = 0; i < teeth; ++i) {
    side.push_back({Kind::Sinus, 1});
    // The secondary tooth sits between the primary sinus and the primary tip, so one tooth reads
    // Sinus 1, Tip 2, Sinus 2, Tip 1 on the way to the apex.
    if (secondary) {
      side.push_back({Kind::Tip, 2});
      side.push_back({Kind::Sinus, 2});
    }
    side.push_back({Kind::Tip, 1});
  }
  // The last tooth is closed by one more sinus, so n teeth have n + 1 primary sinuses on a side. A
  // toothless side has none.
  if (teeth > 0) side.push_back({Kind::Sinus, 1});
  return side;
}

// The second side is the first one reversed, since the outline runs up to the apex and back down.
// Two teeth without secondary ones give 6 landmarks on a side and 6 + 1 + 6 = 13 in all.
std::vector<std::pair<Kind, int>> expectedOutline(int teeth, bool secondary) {
  auto outline = expectedSide(teeth, secondary);
  outline.push_back({Kind::Apex, 0});
  const auto side = expectedSide(teeth, secondary);
  outline.insert(outline.end(), side.rbegin(), side.rend());
  return outline;
}

// Two segments cross when the ends of each lie on opposite sides of the line through the other,
// which shows as cross products of opposite sign. The comparison is strict: segments that merely
// touch, share an end or lie on one line give a product of 0 and do not count.
bool segmentsCross(QPointF a, QPointF b, QPointF c, QPointF d) {
  const auto cross = [](QPointF o, QPointF p, QPointF q) {
    return (p.x() - o.x()) * (q.y() - o.y()) - (p.y() - o.y()) * (q.x() - o.x());
  };
  return cross(a, b, c) * cross(a, b, d) < 0 && cross(c, d, a) * cross(c, d, b) < 0;
}

}  // namespace

TEST(LeafDrawingTruth, LandmarkPixelsLieOnTheDrawnOutline) {
  struct Case {
    LeafStyle::Kind kind;
    LeafStyle::Background background;
  };
  const Case cases[] = {{LeafStyle::Kind::Binary, LeafStyle::Background::Dark},
                        {LeafStyle::Kind::Binary, LeafStyle::Background::Light},
                        {LeafStyle::Kind::Grey, LeafStyle::Background::Light},
                        {LeafStyle::Kind::Colour, LeafStyle::Background::Dark}};
  for (const Case& c : cases)
    for (quint32 seed : {1u, 2u, 3u}) {
      LeafShape shape = shapeOf(seed);
      // Only seed 3 gets secondary teeth, so each style is tried on leaves with and without them.
      shape.secondaryTeeth = seed == 3;
      const LeafDrawing drawing(shape, styleOf(c.kind, c.background));
      // The mask marks the leaf with 255 whatever the background, but a binary picture on a light
      // background shows the leaf in black.
      const int leafValue = c.background == LeafStyle::Background::Dark ? 255 : 0;
      for (const LeafLandmark& landmark : drawing.getLandmarks()) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << " " << LeafLandmark::kindName(landmark.kind).toStdString());
        EXPECT_TRUE(isOutlinePixel(drawing.getMask(), landmark.pixel, 255));
        // Grey and colour pictures have no single leaf value to look for, so for them only the
        // mask is tested.
        if (c.kind == LeafStyle::Kind::Binary) {
          EXPECT_TRUE(isOutlinePixel(drawing.getImage(), landmark.pixel, leafValue));
        }
        // The point is the exact position and the pixel a whole-numbered place on the drawn edge,
        // so the two may differ a little, by 2 pixels at most.
        EXPECT_LE(QLineF(landmark.point, landmark.pixel).length(), 2.0);
      }
    }
}

TEST(LeafDrawingTruth, LandmarksFollowTheOutlineInTheOrderOfTheLeafModules) {
  for (int teeth : {0, 2, 5})
    for (bool secondary : {false, true}) {
      LeafShape shape = shapeOf(4, QSize(1200, 900));
      shape.teethPerSide = teeth;
      shape.secondaryTeeth = secondary;
      const LeafOutline outline(shape);
      SCOPED_TRACE(testing::Message() << teeth << " teeth, secondary " << secondary);
      EXPECT_GT(shoelaceArea(outline.getPolygon()), 0);
      const auto expected = expectedOutline(teeth, secondary);
      const auto& landmarks = outline.getLandmarks();
      // The loop below indexes both lists with the same i, so a difference in length must end the
      // test here.
      ASSERT_EQ(landmarks.size(), expected.size());
      for (std::size_t i = 0; i < landmarks.size(); ++i) {
        EXPECT_EQ(landmarks[i].kind, expected[i].first) << i;
        EXPECT_EQ(landmarks[i].rank, expected[i].second) << i;
        // A landmark's vertex is its index in the polygon, and its point is exactly that polygon
        // point, not a rounded copy.
        EXPECT_EQ(landmarks[i].point, outline.getPolygon()[landmarks[i].vertex]) << i;
        // Strictly rising indices mean that no two landmarks share a vertex and that their order
        // is the order along the outline.
        if (i > 0) {
          EXPECT_GT(landmarks[i].vertex, landmarks[i - 1].vertex) << i;
        }
        // The apex follows one whole side: 4 or 2 landmarks a tooth, the junction and, if there
        // are teeth, the closing sinus. Five teeth with secondary ones put it at 5 * 4 + 1 + 1 =
        // 22, no teeth at 1. Landmarks before it are on side 1, those after it on side 2, and the
        // apex itself has side 0.
        const int apex = teeth * (secondary ? 4 : 2) + 1 + (teeth > 0);
        EXPECT_EQ(landmarks[i].side, int(i) < apex ? 1 : int(i) == apex ? 0 : 2) << i;
      }
    }
}

TEST(LeafDrawingTruth, SinusesAreNotchesAndTipsPointOutward) {
  for (quint32 seed : {5u, 6u}) {
    LeafShape shape = shapeOf(seed, QSize(1200, 900));
    shape.teethPerSide = 3;
    shape.secondaryTeeth = true;
    const LeafDrawing drawing(shape, styleOf(LeafStyle::Kind::Binary, LeafStyle::Background::Dark));
    for (const LeafLandmark& landmark : drawing.getLandmarks()) {
      // A junction is neither a notch nor a point, so no share is expected of it. The apex stays
      // in and must pass as a tip.
      if (landmark.kind == Kind::Junction) continue;
      // A straight edge would have leaf on about half of its surroundings. A notch has more and a
      // tip less, and the gap between 0.45 and 0.55 keeps a nearly flat landmark from passing as
      // either.
      const double share = leafShare(drawing.getMask(), landmark.point, 3);
      if (landmark.kind == Kind::Sinus) {
        EXPECT_GT(share, 0.55) << "sinus at " << landmark.vertex;
      } else {
        EXPECT_LT(share, 0.45) << LeafLandmark::kindName(landmark.kind).toStdString() << " at " << landmark.vertex;
      }
    }
  }
}

TEST(LeafDrawingTruth, ApexIsTheOutlinePointFarthestFromTheJunctionMidpoint) {
  for (quint32 seed = 10; seed < 16; ++seed) {
    const LeafDrawing drawing(shapeOf(seed, QSize(1200, 900)), LeafStyle());
    const auto& landmarks = drawing.getLandmarks();
    // Landmarks start at one junction and end at the other, so front and back are the two
    // junctions.
    const QPointF middle = (landmarks.front().point + landmarks.back().point) / 2;
    const QPolygonF& polygon = drawing.getOutline().getPolygon();
    QPointF farthest = polygon[landmarks.front().vertex];
    // Only the vertices from the first junction to the last are searched; polygon points outside
    // that stretch do not compete with the apex.
    for (int v = landmarks.front().vertex; v <= landmarks.back().vertex; ++v)
      if (QLineF(middle, polygon[v]).length() > QLineF(middle, farthest).length()) farthest = polygon[v];
    EXPECT_LT(QLineF(farthest, drawing.getApex().point).length(), 1.0) << "seed " << seed;
  }
}

TEST(LeafDrawingTruth, OutlineNeverCrossesItself) {
  for (int teeth : {2, 4, 7}) {
    LeafShape shape = shapeOf(20 + teeth, QSize(400, 300));
    shape.teethPerSide = teeth;
    // Of the three leaves only the one with 4 teeth has secondary teeth as well.
    shape.secondaryTeeth = teeth == 4;
    const LeafOutline outline(shape);
    const QPolygonF& p = outline.getPolygon();
    int crossings = 0;
    // Each pair of segments is taken once, and j starts at i + 2 because neighbours share an end.
    // The index i + 1 stays in range, as the inner loop is empty for the last two values of i. The
    // modulo adds the segment that closes the polygon; with i = 0 it shares the first point, which
    // the strict test does not count.
    for (int i = 0; i < p.size(); ++i)
      for (int j = i + 2; j < p.size(); ++j)
        crossings += segmentsCross(p[i], p[i + 1], p[j], p[(j + 1) % p.size()]);
    EXPECT_EQ(crossings, 0) << teeth << " teeth";
  }
}

TEST(LeafDrawingTruth, ToothlessLeafHasItsJunctionsAndApexOnly) {
  LeafShape shape = shapeOf(7);
  shape.teethPerSide = 0;
  const LeafDrawing drawing(shape, LeafStyle());
  ASSERT_EQ(drawing.getLandmarks().size(), 3u);
  EXPECT_EQ(drawing.getLandmarks(Kind::Junction).size(), 2u);
  EXPECT_EQ(drawing.getApex().kind, Kind::Apex);
  // The first entry of getJunctions is the junction where the outline starts, the second the one
  // where it ends. The junction table of a sample set relies on the same pair.
  EXPECT_EQ(drawing.getJunctions()[0], drawing.getLandmarks().front().pixel);
  EXPECT_EQ(drawing.getJunctions()[1], drawing.getLandmarks().back().pixel);
}

TEST(LeafDrawingTruth, CountsOfEachKindAndRank) {
  LeafShape shape = shapeOf(8, QSize(1200, 900));
  shape.teethPerSide = 3;
  shape.secondaryTeeth = true;
  const LeafDrawing drawing(shape, LeafStyle());
  // Each side has 3 + 1 primary sinuses and 3 primary tips, and each tooth adds one secondary
  // sinus and one secondary tip. Both sides together give 8, 6, 6 and 6.
  EXPECT_EQ(drawing.getLandmarks(Kind::Sinus, 1).size(), 8u);
  EXPECT_EQ(drawing.getLandmarks(Kind::Tip, 1).size(), 6u);
  EXPECT_EQ(drawing.getLandmarks(Kind::Sinus, 2).size(), 6u);
  EXPECT_EQ(drawing.getLandmarks(Kind::Tip, 2).size(), 6u);
  // Without a rank the landmarks of both ranks are returned: 8 + 6.
  EXPECT_EQ(drawing.getLandmarks(Kind::Sinus).size(), 14u);
}

TEST(LeafDrawingPicture, BinaryPicturesAreTheMaskInPureBlackAndWhite) {
  for (auto background : {LeafStyle::Background::Dark, LeafStyle::Background::Light}) {
    const LeafDrawing drawing(shapeOf(1), styleOf(LeafStyle::Kind::Binary, background));
    const QImage& image = drawing.getImage();
    ASSERT_EQ(image.format(), QImage::Format_Grayscale8);
    ASSERT_EQ(image.size(), QSize(600, 450));
    long leaf = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const int mask = drawing.getMask().constScanLine(y)[x];
        ASSERT_TRUE(mask == 0 || mask == 255);
        // On a light background the picture is the mask inverted. A single in-between value, such
        // as an antialiased edge, fails the test.
        ASSERT_EQ(image.constScanLine(y)[x], background == LeafStyle::Background::Dark ? mask : 255 - mask);
        leaf += mask == 255;
      }
    // The mask covers the outline polygon's area to within its boundary pixels.
    const QPolygonF& polygon = drawing.getOutline().getPolygon();
    // The tolerance is a quarter of a pixel for each polygon vertex, so an outline of 400 vertices
    // may be off by 100 pixels.
    EXPECT_NEAR(double(leaf), shoelaceArea(polygon), 0.5 * polygon.size() * 0.5);
  }
}

TEST(LeafDrawingPicture, PixelXYIsTheLeafExactlyWhenThePointXYLiesInsideTheOutline) {
  const LeafDrawing drawing(shapeOf(13), styleOf(LeafStyle::Kind::Binary, LeafStyle::Background::Dark));
  const QPolygonF& polygon = drawing.getOutline().getPolygon();
  int tested = 0, wrong = 0;
  // Every tenth vertex is tried with the 3 x 3 pixels around it, because a shifted mask shows up
  // at the edge and not deep inside or outside the leaf.
  for (int v = 0; v < polygon.size(); v += 10)
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const QPoint pixel(int(std::lround(polygon[v].x())) + dx, int(std::lround(polygon[v].y())) + dy);
        // The polygon is asked about the whole-numbered point (x, y) itself, not the pixel's
        // middle at (x + 0.5, y + 0.5), so a mask displaced by half a pixel is noticed.
        const bool inside = polygon.containsPoint(pixel, Qt::OddEvenFill);
        wrong += inside != (drawing.getMask().constScanLine(pixel.y())[pixel.x()] == 255);
        ++tested;
      }
  // Half a percent may differ, rounded down by the integer division: 360 tested pixels allow 1
  // wrong one, fewer than 200 allow none.
  EXPECT_LE(wrong, tested / 200) << wrong << " of " << tested;
}

TEST(LeafDrawingPicture, PhotographsShowTheLeafAgainstItsBackground) {
  struct Case {
    LeafStyle::Kind kind;
    LeafStyle::Background background;
    QImage::Format format;
  };
  const Case cases[] = {{LeafStyle::Kind::Grey, LeafStyle::Background::Light, QImage::Format_Grayscale8},
                        {LeafStyle::Kind::Grey, LeafStyle::Background::Dark, QImage::Format_Grayscale8},
                        {LeafStyle::Kind::Colour, LeafStyle::Background::Light, QImage::Format_RGB888},
                        {LeafStyle::Kind::Colour, LeafStyle::Background::Dark, QImage::Format_RGB888}};
  for (const Case& c : cases) {
    const LeafDrawing drawing(shapeOf(2), styleOf(c.kind, c.background));
    const QImage& image = drawing.getImage();
    ASSERT_EQ(image.format(), c.format);
    double sum[2] = {0, 0};
    long count[2] = {0, 0};
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        // Used as an index: 1 collects the leaf, 0 the background. If the mask lacked either, its
        // mean would be 0 / 0 and the comparison below would fail.
        const int leaf = drawing.getMask().constScanLine(y)[x] == 255;
        sum[leaf] += qGray(image.pixel(x, y));
        ++count[leaf];
      }
    const double leaf = sum[1] / count[1], background = sum[0] / count[0];
    // The leaf must be darker than a light background and lighter than a dark one, with a smaller
    // margin on the dark side.
    if (c.background == LeafStyle::Background::Light) {
      EXPECT_GT(background - leaf, 100);
    } else {
      EXPECT_GT(leaf - background, 50);
    }
  }
}

TEST(LeafDrawingPicture, NoiseHasTheRequestedDeviation) {
  LeafStyle style = styleOf(LeafStyle::Kind::Grey, LeafStyle::Background::Dark);
  style.noise = 12;
  // Without a gradient the background is one flat value, so all the spread measured below comes
  // from the noise.
  style.gradient = 0;
  const LeafDrawing drawing(shapeOf(3), style);
  // The left and right eighths of the picture hold no leaf.
  double sum = 0, squares = 0;
  long count = 0;
  for (int y = 0; y < 450; ++y)
    for (int x : {0, 1, 2, 3, 4, 5, 595, 596, 597, 598, 599}) {
      ASSERT_EQ(drawing.getMask().constScanLine(y)[x], 0);
      const double value = drawing.getImage().constScanLine(y)[x];
      sum += value;
      squares += value * value;
      ++count;
    }
  // The variance is the mean of the squares less the square of the mean. With 450 rows of 11
  // columns there are 4950 samples, so the mean of noise with deviation 12 strays by only about 12
  // / 70 = 0.17, well within the limits below.
  const double mean = sum / count, deviation = std::sqrt(squares / count - mean * mean);
  // The grey background is the mean of the dark background's three channels, 28.67. The gradient
  // test expects the same 26 in red and 32 in blue.
  EXPECT_NEAR(mean, (26 + 28 + 32) / 3.0, 0.8);
  EXPECT_NEAR(deviation, 12, 0.6);
}

TEST(LeafDrawingPicture, GradientBrightensTheLightTowardsItsDirection) {
  LeafStyle style = styleOf(LeafStyle::Kind::Colour, LeafStyle::Background::Dark);
  // The expected colours below are exact, which holds only without noise.
  style.noise = 0;
  style.gradient = 0.5;
  struct Case {
    double angle;
    QPoint darkest, brightest;
    double along;  // the brightest pixel's place along the direction, -0.5 .. 0.5
  };
  // Angles run counterclockwise from the right: 0 brightens the right edge, 90 the top, where y is
  // 0, and 180 the left edge.
  const Case cases[] = {{0, {0, 200}, {599, 200}, (599 - 300) / 600.0},
                        {90, {300, 449}, {300, 0}, 225 / 450.0},
                        {180, {599, 200}, {0, 200}, 300 / 600.0}};
  for (const Case& c : cases) {
    style.gradientAngle = c.angle;
    // The picture is held by value, since the drawing is a temporary that is gone after this
    // statement.
    const QImage image = LeafDrawing(shapeOf(3), style).getImage();
    EXPECT_LT(qRed(image.pixel(c.darkest)), qRed(image.pixel(c.brightest))) << c.angle;
    // The light is 1 + gradient * along. At angle 90 that is 1 + 0.5 * 0.5 = 1.25, so red becomes
    // 26 * 1.25 = 32.5, rounded to 33, and blue 32 * 1.25 = 40.
    EXPECT_EQ(qRed(image.pixel(c.brightest)), std::lround(26 * (1 + 0.5 * c.along))) << c.angle;
    EXPECT_EQ(qBlue(image.pixel(c.brightest)), std::lround(32 * (1 + 0.5 * c.along))) << c.angle;
  }
}

TEST(LeafDrawingPicture, VeinsAndLeafStayWithinTheOutline) {
  LeafStyle style = styleOf(LeafStyle::Kind::Colour, LeafStyle::Background::Light);
  style.noise = 0;
  style.gradient = 0;
  for (auto venation : {LeafStyle::Venation::Pinnate, LeafStyle::Venation::Palmate}) {
    style.venation = venation;
    const LeafDrawing drawing(shapeOf(9), style);
    const QImage& mask = drawing.getMask();
    int changed = 0;
    // The margin of 2 keeps the 5 x 5 neighbourhood below inside the picture.
    for (int y = 2; y < mask.height() - 2; ++y)
      for (int x = 2; x < mask.width() - 2; ++x) {
        bool nearLeaf = false;  // antialiased edges and the thin apex reach a little beyond the mask
        for (int dy = -2; dy <= 2; ++dy)
          for (int dx = -2; dx <= 2; ++dx) nearLeaf |= mask.constScanLine(y + dy)[x + dx] == 255;
        // With noise and gradient off, the light background has exactly this colour, so any other
        // value away from the leaf is paint that spilled over the outline.
        if (!nearLeaf) changed += drawing.getImage().pixel(x, y) != qRgb(236, 234, 226);
      }
    EXPECT_EQ(changed, 0);
  }
}

TEST(LeafDrawingPicture, SameShapeAndStyleGiveTheSamePixels) {
  const LeafShape shape = shapeOf(11);
  LeafStyle style;
  const LeafDrawing first(shape, style), second(shape, style);
  EXPECT_EQ(first.getImage(), second.getImage());
  // The noise seed belongs to the style, so it changes the picture but must leave the mask alone.
  // The default style has to contain some noise for this to hold.
  style.noiseSeed = 2;
  const LeafDrawing other(shape, style);
  EXPECT_NE(first.getImage(), other.getImage());
  EXPECT_EQ(first.getMask(), other.getMask());
}

TEST(LeafShapeScaling, OneShapeGivesTheSameLeafAtEverySize) {
  LeafShape small = shapeOf(12, QSize(400, 300));
  // The large leaf is a copy with another image size, not a second random shape, because
  // LeafShape::random lets the size decide the number of teeth.
  LeafShape large = small;
  large.imageSize = QSize(1600, 1200);
  const LeafOutline smallOutline(small), largeOutline(large);
  const auto& a = smallOutline.getLandmarks();
  const auto& b = largeOutline.getLandmarks();
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 1; i + 1 < a.size(); ++i) {  // the junctions sit a fixed 3 pixels up
    // Both sides of the picture grow by 4, from 400 x 300 to 1600 x 1200, and so must each
    // coordinate.
    EXPECT_NEAR(4 * a[i].point.x(), b[i].point.x(), 1e-6) << i;
    EXPECT_NEAR(4 * a[i].point.y(), b[i].point.y(), 1e-6) << i;
  }
}

TEST(LeafShapeRandom, SeedDecidesTheShapeAndImageSizeItsTeeth) {
  const auto same = [](const LeafShape& a, const LeafShape& b) {
    return a.rotation == b.rotation && a.bladeWidth == b.bladeWidth && a.toothDepth == b.toothDepth &&
           a.offset == b.offset && a.teethPerSide == b.teethPerSide;
  };
  EXPECT_TRUE(same(LeafShape::random(5, QSize(1200, 900)), LeafShape::random(5, QSize(1200, 900))));
  EXPECT_FALSE(same(LeafShape::random(5, QSize(1200, 900)), LeafShape::random(6, QSize(1200, 900))));
  for (quint32 seed = 0; seed < 30; ++seed) {
    const LeafShape large = LeafShape::random(seed, QSize(1200, 900));
    const LeafShape small = LeafShape::random(seed, QSize(400, 300));
    EXPECT_GE(large.teethPerSide, 4);
    EXPECT_LE(large.teethPerSide, 7);
    EXPECT_GE(small.teethPerSide, 2);
    EXPECT_LE(small.teethPerSide, 3);
    // The size may change the teeth but not the other random choices; the rotation stands for them
    // here.
    EXPECT_EQ(small.rotation, large.rotation);
    EXPECT_FALSE(large.secondaryTeeth);
  }
}

TEST(LeafShapeErrors, ShapesThatCannotBeDrawnAreRefusedNamingTheParameter) {
  struct Case {
    std::function<void(LeafShape&)> change;
    const char* what;
  };
  // Each case breaks one rule of an otherwise default shape, so the default LeafShape must itself
  // be drawable.
  const Case cases[] = {
      {[](LeafShape& s) { s.imageSize = QSize(20, 300); }, "LeafShape: imageSize must be at least 32 x 32 pixels"},
      {[](LeafShape& s) { s.fill = 1.2; }, "LeafShape: fill must lie in (0, 0.96]"},
      {[](LeafShape& s) { s.petioleWidth = 0.3; }, "LeafShape: petioleWidth must be positive and below half the blade width"},
      {[](LeafShape& s) { s.teethPerSide = -1; }, "LeafShape: teethPerSide must lie in [0, 40]"},
      {[](LeafShape& s) { s.teethTo = 0.1; }, "LeafShape: teethFrom, teethTo must satisfy 0 < teethFrom < teethTo < 1"},
      {[](LeafShape& s) { s.flankBulge = 0.4; }, "LeafShape: flankBulge must lie in [0, 0.3]"},
      {[](LeafShape& s) {
         s.secondaryTeeth = true;
         // At position 0.8 a secondaryLength of 0.15 or more breaks position + length < 0.95.
         s.secondaryPosition = 0.8;
       },
       "LeafShape: secondaryPosition, secondaryLength must place the secondary sinus within the basal flank "
       "(position + length < 0.95)"},
  };
  for (const Case& c : cases) {
    LeafShape shape;
    c.change(shape);
    try {
      LeafOutline outline(shape);
      ADD_FAILURE() << "no error for " << c.what;
    } catch (const std::invalid_argument& error) {
      // The whole message is compared, so a change of wording or of a limit has to be made here
      // too. Another type of exception is not caught and fails the test.
      EXPECT_STREQ(error.what(), c.what);
    }
  }
}
