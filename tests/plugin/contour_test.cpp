// The contour extraction on drawn leaves, against their drawn masks, and its parts on small
// images whose outcome is known in closed form or from an independent computation.
#include <gtest/gtest.h>
#include <omp.h>

#include <QFile>
#include <QProgressBar>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>

#include "core/sizeerror.h"
#include "host/photostackbuilder.h"
#include "imaging/image.h"
#include "imaging/imagewriter.h"
#include "core/usageerror.h"
#include "imaging/otsuthresholding.h"
#include "plugin/extractcontourprocess.h"
#include "stack/framework/zrnmodelevent.h"
#include "stack/framework/zrnmodelitemevent.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"
#include "tests/common/testing.h"
#include "tests/plugin/contour_testing.h"
#include "tests/plugin/landmark_testing.h"
#include "tests/plugin/plugin_testing.h"

namespace {

// The model events, item creations and progress steps of a run, in the order they come.
class Journal : public ZRNEventClient {
 public:
  // The connection has no context object, so it lasts until the bar is destroyed: the bar must not
  // change its value after the journal is gone. The bar signals changes of value, so setting the
  // same value twice leaves one line.
  explicit Journal(QProgressBar& bar) {
    QObject::connect(&bar, &QProgressBar::valueChanged, [this](int value) { lines << QString("progress %1").arg(value); });
  }

  void modelCreateEvent(ZRNModelCreateEvent& event) override { lines << "create " + name(event.getModel()); }
  void modelDeleteEvent(ZRNModelDeleteEvent& event) override {
    lines << "delete " + name(event.getModel());
  }
  // The line ends with the item's size, so comparing two journals also compares the number of
  // points in the items, though not the points themselves.
  void modelItemCreateEvent(ZRNModelItemCreateEvent& event) override {
    const ModelItem& item = *event.getItem();
    lines << QString("item %1 %2 %3")
                 .arg(name(*item.getModel()), QString::fromStdString(item.getSlice()->getName()))
                 .arg(item.getSize());
  }

  QStringList lines;

 private:
  static QString name(const Model& model) { return QString::fromStdString(model.getName()); }
};

// The outline pixels of a drawn mask: leaf pixels with a background pixel among their eight
// neighbours.
std::vector<QPoint> outlinePixels(const QImage& mask) {
  std::vector<QPoint> outline;
  const auto leaf = [&](int x, int y) {
    // A position outside the picture counts as background, so a leaf pixel on the picture's edge
    // is an outline pixel. The range tests come first because pixel() must not be asked for such a
    // position.
    return x >= 0 && y >= 0 && x < mask.width() && y < mask.height() && qGray(mask.pixel(x, y)) > 127;
  };
  for (int y = 0; y < mask.height(); ++y)
    for (int x = 0; x < mask.width(); ++x) {
      if (!leaf(x, y)) continue;
      bool border = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) border = border || !leaf(x + dx, y + dy);
      if (border) outline.push_back(QPoint(x, y));
    }
  return outline;
}

// The largest distance from a contour point to its nearest outline pixel. It looks one way only: a
// contour that follows half the outline still scores well, which is why the caller also compares
// areas. An empty outline gives 1e9, a contour without points 0.
double farthestFromOutline(const ModelItem& contour, const std::vector<QPoint>& outline) {
  double farthest = 0;
  for (const auto& [x, y] : pointsOf(contour)) {
    double nearest = 1e9;
    for (const QPoint& p : outline) nearest = std::min(nearest, std::hypot(double(p.x() - x), double(p.y() - y)));
    farthest = std::max(farthest, nearest);
  }
  return farthest;
}

// The shoelace sum over the edges, signed by direction: (0,0), (1,0), (1,1), (0,1) gives +1 and
// the reverse order -1. An empty list gives 0.
double polygonArea(const Points& points) {
  double twice = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Adding the size before taking one away keeps the unsigned index from wrapping at i = 0,
    // where the predecessor is the last point and the edge closes the polygon.
    const auto& [x0, y0] = points[(i + points.size() - 1) % points.size()];
    const auto& [x1, y1] = points[i];
    twice += double(x0) * y1 - double(x1) * y0;
  }
  return twice / 2;
}

// Counts with the same limit of 127 as outlinePixels(), so that area and outline describe the same
// leaf.
long maskArea(const QImage& mask) {
  long area = 0;
  for (int y = 0; y < mask.height(); ++y)
    for (int x = 0; x < mask.width(); ++x) area += qGray(mask.pixel(x, y)) > 127;
  return area;
}

PixelMatrix<int> matrix(int rows, int columns, int value) {
  PixelMatrix<int> m(rows, columns);
  m.fill(value);
  return m;
}

// Both ends are included: rows 3 to 15 and columns 5 to 24 make 13 by 20 pixels. A later call
// overwrites an earlier one, which the tests use to cut notches.
void fillBlock(PixelMatrix<int>& m, int r0, int r1, int c0, int c1, int value) {
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) m[r][c] = value;
}

// A closed curve of n distinct vertices on a circle of the radius.
Curve<int> circle(int n, double radius) {
  Curve<int> c(2, 0, 0, 0, false);
  Vector<int> v(2);
  for (int k = 0; k < n; ++k) {
    // Rounding to whole coordinates keeps the vertices distinct only while they are far enough
    // apart. With radius 2000 and 1000 vertices they lie about 12.6 units from each other. A
    // single vertex with radius 0 is the point (0, 0).
    v[0] = int(std::lround(radius * std::cos(2 * M_PI * k / n)));
    v[1] = int(std::lround(radius * std::sin(2 * M_PI * k / n)));
    c.append(v);
  }
  return c;
}

// Otsu's split of a histogram in long double: the first bin of the upper class that maximises
// w0 w1 (m0 - m1)^2.
int otsuSplit(const std::vector<long double>& counts) {
  long double total = 0, sum = 0;
  for (std::size_t b = 0; b < counts.size(); ++b) total += counts[b], sum += b * counts[b];
  long double w0 = 0, s0 = 0, best = 0;
  int split = 0;
  // After the two additions w0 and s0 cover bins 0 to j, so the split is j + 1. The last bin is
  // left out because the upper class would then be empty.
  for (std::size_t j = 0; j + 1 < counts.size(); ++j) {
    w0 += counts[j];
    s0 += j * counts[j];
    const long double w1 = total - w0;
    // An empty class has no mean, and dividing by its weight must be avoided. A histogram with one
    // occupied bin is skipped at each step and returns 0.
    if (w0 == 0 || w1 == 0) continue;
    const long double d = s0 / w0 - (sum - s0) / w1;
    const long double criterion = w0 * w1 * d * d;
    // The small margin keeps the first of several equal maxima in spite of rounding. With counts
    // in bins 60 and 170 alone, the splits from 61 to 170 all score the same and 61 is returned.
    if (criterion > best * (1 + 1e-12L)) best = criterion, split = int(j + 1);
  }
  return split;
}

std::vector<LeafShape> leafShapes(int count, const QSize& size) {
  std::vector<LeafShape> shapes;
  // The teeth per side cycle through 3, 4 and 5 while the seed grows from 11, so k = 3 has three
  // teeth again but seed 14. Two calls with the same arguments ask for the same shapes.
  for (int k = 0; k < count; ++k) shapes.push_back(serratedLeaf(size, 3 + k % 3, 11 + k));
  return shapes;
}

}  // namespace

TEST(ExtractContourProcess, TracesDrawnLeavesOfEveryKindAlongTheirOutline) {
  struct Case {
    LeafStyle::Kind kind;
    LeafStyle::Background background;
    double tolerance;  // pixels between a contour vertex and the drawn outline
  };
  // The resampled vertices lie on chords between traced corners, truncated.
  const Case cases[] = {{LeafStyle::Kind::Binary, LeafStyle::Background::Dark, 2},
                        {LeafStyle::Kind::Binary, LeafStyle::Background::Light, 2},
                        {LeafStyle::Kind::Grey, LeafStyle::Background::Light, 3},
                        {LeafStyle::Kind::Colour, LeafStyle::Background::Dark, 3},
                        {LeafStyle::Kind::Colour, LeafStyle::Background::Light, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << ", background " << int(c.background));
    LeafStyle style = photograph(c.kind, c.background);
    DrawnLeaves leaves(leafShapes(2, QSize(600, 450)), style);
    QProgressBar bar;
    // The journal starts after the stack is built, and extractContours() is not given the bar.
    // What remains is two model creations and one item for each of the two leaves, four lines in
    // all.
    Journal journal(bar);
    leaves.extractContours();
    ASSERT_EQ(journal.lines.size(), 4) << journal.lines.join(", ").toStdString();
    EXPECT_EQ(journal.lines.mid(0, 2), (QStringList{"create Contour", "create Petiole"}));
    EXPECT_TRUE(journal.lines[2].startsWith("item Contour leaf_01 ") && journal.lines[3].startsWith("item Contour leaf_02 "));
    for (int i = 0; i < leaves.count(); ++i) {
      const auto contours = itemsOf(leaves.stack(), i, "Contour");
      ASSERT_EQ(contours.size(), 1u) << i;
      const QImage& mask = leaves.drawing(i).getMask();
      EXPECT_LE(farthestFromOutline(*contours[0], outlinePixels(mask)), c.tolerance) << i;
      // Complements the distance test, which a partial contour could pass. The area is signed, so
      // a contour stored in the opposite direction gives a ratio near -1 and fails here too.
      EXPECT_NEAR(polygonArea(pointsOf(*contours[0])) / double(maskArea(mask)), 1.0, 0.03) << i;
      EXPECT_FALSE(contours[0]->isClockwise()) << "stored counterclockwise";
      EXPECT_TRUE(itemsOf(leaves.stack(), i, "Petiole").empty());
    }
  }
}

TEST(ExtractContourProcess, AllThreadsGiveTheStackEventsAndProgressOfOneThread) {
  LeafStyle style = photograph(LeafStyle::Kind::Colour, LeafStyle::Background::Dark);
  DrawnLeaves one(leafShapes(6, QSize(360, 270)), style), all(leafShapes(6, QSize(360, 270)), style);
  // Read before the runs change it and set again after them, because omp_set_num_threads() stays
  // in force for the tests that follow in this process.
  const int threads = omp_get_max_threads();
  // Configures the process by hand instead of using DrawnLeaves::extractContours(), which sets no
  // progress bar. The journal is copied out at the end because it and the bar live only as long as
  // the call.
  const auto run = [](DrawnLeaves& leaves, int threadCount, QStringList& lines) {
    QProgressBar bar;
    Journal journal(bar);
    ExtractContourProcess process;
    process.setStack(leaves.stack());
    process.setProgressBar(bar);
    process.setChannel(GreenOnlyContent);
    process.setImageType(false);
    omp_set_num_threads(threadCount);
    ModalAnswers answers;
    answers.clickMessageBox("OK");
    process.run();
    lines = journal.lines;
  };
  QStringList oneThread, allThreads;
  run(one, 1, oneThread);
  // At least four threads are asked for, so that the comparison means something on a machine that
  // would offer one.
  run(all, std::max(threads, 4), allThreads);
  omp_set_num_threads(threads);
  EXPECT_EQ(allThreads, oneThread);
  ASSERT_EQ(oneThread.size(), 2 + 6 * 2);
  for (int z = 0; z < 6; ++z) {
    // Within a slice the progress step precedes the item. The percentage is truncated: six slices
    // give 16, 33, 50, 66, 83 and 100.
    EXPECT_EQ(oneThread[2 + 2 * z], QString("progress %1").arg(int(float(z + 1) / 6.0f * 100)));
    EXPECT_TRUE(oneThread[3 + 2 * z].startsWith(QString("item Contour leaf_0%1").arg(z + 1))) << oneThread[3 + 2 * z].toStdString();
    // The journals agree on the number of points only, so the coordinates are compared here.
    EXPECT_EQ(pointsOf(*itemsOf(all.stack(), z, "Contour").at(0)), pointsOf(*itemsOf(one.stack(), z, "Contour").at(0)));
  }
}

TEST(ExtractContourProcess, AnUnreadableSliceEndsTheRunAfterTheSlicesBeforeIt) {
  DrawnLeaves leaves(leafShapes(5, QSize(360, 270)), photograph(LeafStyle::Kind::Grey, LeafStyle::Background::Dark));
  // The file is spoilt after the stack was built from it, so the stack still lists five slices and
  // the failure comes when the run reads the third one. No message box answer is prepared, as the
  // run is expected to throw.
  QFile broken(leaves.file(2));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
  broken.write("not a picture");
  broken.close();
  QProgressBar bar;
  Journal journal(bar);
  ExtractContourProcess process;
  process.setStack(leaves.stack());
  process.setProgressBar(bar);
  process.setChannel(GrayContent);
  process.setImageType(false);
  EXPECT_THROW(process.run(), Exception);
  EXPECT_EQ(process.getCurrentSliceName(), "leaf_03");
  EXPECT_EQ(journal.lines.filter("item Contour").size(), 2);
  // Three of five slices is 60 %: the bar has already moved for the slice whose reading fails,
  // whereas its item was not created.
  EXPECT_EQ(journal.lines.last(), "progress 60");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(itemsOf(leaves.stack(), i, "Contour").size(), i < 2 ? 1u : 0u) << i;
}

TEST(ExtractContourProcess, RefusesAnEmptyStackAndPhotographsSmallerThanTheMarkerFrame) {
  LandmarkStack empty(0);
  ExtractContourProcess process;
  process.setStack(empty.get());
  process.setImageType(false);
  expectError<UsageError>([&] { process.run(); }, "The stack has no slice", "void ExtractContourProcess::run()");

  const QString folder = testFolder();
  // The first picture is large enough and the second, four rows high, is not. The refusal must
  // therefore come before the first slice is processed, or its existing contour would be lost.
  for (const auto& [name, width, height] : {std::tuple<const char*, int, int>{"a_wide", 40, 30}, {"b_thin", 40, 4}}) {
    Image image(width, height, 8);
    image.clear();
    ImageWriter().write(image, QString("%1/%2.tif").arg(folder, name).toStdString(), true);
  }
  ZRNStack stack;
  PhotoStackBuilder(folder).build(stack);
  addLandmarkItem(stack, 0, "Contour", rectangle(10, 10));
  ExtractContourProcess photographs;
  photographs.setStack(stack);
  photographs.setImageType(false);
  expectError<SizeError>([&] { photographs.run(); },
                         "Slice \"b_thin\" is smaller than the 5 by 5 pixels of the watershed marker frame",
                         "void ExtractContourProcess::run()");
  EXPECT_EQ(photographs.getCurrentSliceName(), "b_thin");
  EXPECT_EQ(itemsOf(stack, 0, "Contour").size(), 1u) << "nothing changed";

  ExtractContourProcess binary;
  binary.setStack(stack);
  // The same pictures are accepted as binary ones, so the size limit applies to photographs alone.
  // The run replaces the contour added by hand and finds none of its own.
  binary.setImageType(true);
  ModalAnswers answers;
  answers.clickMessageBox("OK");
  binary.run();
  EXPECT_EQ(itemsOf(stack, 0, "Contour").size(), 0u) << "a black picture has no outline long enough";
}

TEST(ExtractContourProcess, ARunReplacesTheModelsAnnouncingEachDeletionFirst) {
  DrawnLeaves leaves(leafShapes(1, QSize(300, 225)), photograph(LeafStyle::Kind::Binary, LeafStyle::Background::Dark));
  leaves.extractContours();
  leaves.addJunctions();
  QProgressBar bar;
  Journal journal(bar);
  // A view that reads the model when it hears of its deletion.
  struct View : ZRNEventClient {
    QStringList models;
    Stack* stack = nullptr;
    void modelDeleteEvent(ZRNModelDeleteEvent& event) override {
      models << QString::fromStdString(event.getModel().getName()) + (stack->findModel(event.getModel()) >= 0 ? " listed" : "");
    }
  } view;
  // Must be set before the second extraction, because the handler looks the model up in this
  // stack. The view is created after the first extraction and so hears of one deletion per model.
  view.stack = &leaves.stack();
  leaves.extractContours();
  EXPECT_EQ(view.models, (QStringList{"Contour listed", "Petiole listed"}));
  EXPECT_EQ(journal.lines.mid(0, 4), (QStringList{"delete Contour", "delete Petiole", "create Contour", "create Petiole"}));
  EXPECT_EQ(itemsOf(leaves.stack(), 0, "Contour").size(), 1u);
  EXPECT_TRUE(itemsOf(leaves.stack(), 0, "Petiole").empty()) << "the user's junctions went with the old model";
  int contours = 0;
  // Counts the models by name, since an old model left behind next to the new one would not show
  // in the item counts above.
  for (int m = 0; m < leaves.stack().getNumModels(); ++m) contours += leaves.stack().getModel(m)->getName() == "Contour";
  EXPECT_EQ(contours, 1);
}

TEST(ExtractContourProcess, ABinaryLeafReadOnALightBackgroundTracesTheRegionAroundIt) {
  DrawnLeaves leaves(leafShapes(1, QSize(300, 225)), photograph(LeafStyle::Kind::Binary, LeafStyle::Background::Dark));
  ExtractContourProcess process;
  process.setStack(leaves.stack());
  process.setImageType(true);
  process.setBackground(LightBackground);
  process.setChannel(GrayContent);
  ModalAnswers answers;
  answers.clickMessageBox("OK");
  process.run();
  // A run that finds no outline to keep still completes and shows the usual message, so the answer
  // has to be prepared here as well.
  EXPECT_EQ(answers.messages(), (QStringList{" | Contour extraction is complete.\n Don't forget to add the blade-petiole junctions on each picture"}));
  EXPECT_TRUE(itemsOf(leaves.stack(), 0, "Contour").empty()) << "the picture's frame is too short an outline";
}

TEST(ExtractContourProcess, ResamplesByTheFidelityRatioOnceOrTwice) {
  struct Case {
    int percentage, vertices, afterFirst, afterBoth;
  };
  // The counts fit vertices x ratio for the first call and vertices x ratio x 0.9 for the second,
  // truncated. At 50 %, 1000 becomes 500 and then 225; at 100 %, 151 stays 151 and then becomes
  // 135, from 135.9.
  const Case cases[] = {{100, 150, 150, 135}, {100, 151, 151, 135}, {50, 1000, 500, 225}, {100, 40, 40, 36}};
  for (const Case& c : cases) {
    ExtractContourProcess process;
    process.setFidelity(c.percentage);
    Curve<int> curve = circle(c.vertices, 2000);
    process.curveResampling(curve);
    EXPECT_EQ(curve.getNumVertices(), c.afterFirst) << c.vertices;
    process.curveResamplingInverse(curve);
    EXPECT_EQ(curve.getNumVertices(), c.afterBoth) << c.vertices;
    EXPECT_FALSE(curve.isOpen());
  }
  ExtractContourProcess process;
  // Nine tenths of a single vertex would truncate to none, so this is the case where the lower
  // limit of one decides.
  Curve<int> dot = circle(1, 0);
  process.curveResamplingInverse(dot);
  EXPECT_EQ(dot.getNumVertices(), 1) << "no count below one vertex";
}

TEST(ExtractContourProcess, TracesFromTheLeftmostPixelOfTheLowestOutlineRow) {
  // A U: two legs reaching the lowest row, the left one first.
  PixelMatrix<int> m = matrix(20, 30, 0);
  fillBlock(m, 3, 15, 5, 24, 200);
  // Cuts the notch out of the block filled before it. The legs keep columns 5 to 9 and 20 to 24,
  // joined by rows 3 to 7.
  fillBlock(m, 8, 15, 10, 19, 0);
  const Curve<int> c = ExtractContourProcess::extractContour(m);
  ASSERT_GT(c.getNumVertices(), 4);
  EXPECT_EQ(c[0][0], 5) << "x is the column";
  EXPECT_EQ(c[0][1], 15) << "y is the row";
  for (int i = 0; i < c.getNumVertices(); ++i) {
    EXPECT_TRUE(c[i][0] >= 5 && c[i][0] <= 24 && c[i][1] >= 3 && c[i][1] <= 15) << i;
    // The limits leave one pixel of play, since the inner leg columns are 9 and 20 and the bridge
    // ends at row 7. A vertex at column 15 and row 12 would be inside the notch and fail.
    EXPECT_TRUE(c[i][0] <= 10 || c[i][0] >= 19 || c[i][1] <= 8) << "around the notch, not into it";
  }
}

TEST(ExtractContourProcess, ThresholdsBelowTheLoweredOtsuThresholdAndErodesByTen) {
  // The seed is fixed, but a normal distribution may yield other numbers with another standard
  // library. The expected values are therefore computed from the same picture and not written
  // down.
  std::mt19937 random(5);
  std::normal_distribution<double> dark(60, 12), bright(170, 15);
  PixelMatrix<int> m = matrix(60, 70, 0);
  std::vector<long double> counts(256, 0);
  for (int r = 0; r < 60; ++r)
    for (int c = 0; c < 70; ++c) {
      const bool leaf = std::hypot(r - 30.0, c - 38.0) < 24;
      m[r][c] = std::clamp(int(leaf ? bright(random) : dark(random)), 0, 255);
      counts[std::size_t(m[r][c])] += 1;
    }
  const int otsu = otsuSplit(counts);
  // A tenth is taken off in float and the result truncated, as in the last line of the test: 37 -
  // 3.7 = 33.3 gives 33.
  const int lowered = int(float(otsu) - float(otsu) / 10.0f);
  const PixelMatrix<int> b = ExtractContourProcess::threshoding(m);
  for (int r = 0; r < 60; ++r)
    for (int c = 0; c < 70; ++c) {
      // A pixel stays 255 only if no pixel of the 21 by 21 window around it is below the
      // threshold; one equal to the threshold counts as bright. The window is clipped at the
      // borders, so the outside of the picture erodes nothing.
      int expected = 255;
      for (int i = std::max(0, r - 10); i <= std::min(59, r + 10); ++i)
        for (int j = std::max(0, c - 10); j <= std::min(69, c + 10); ++j)
          if (m[i][j] < lowered) expected = 0;
      ASSERT_EQ(b[r][c], expected) << r << ", " << c;
    }
  EXPECT_EQ(int(float(37) - float(37) / 10.0f), 33);
}

TEST(ExtractContourProcess, MarksTheFirstOfEqualRegionsAndTheFrame) {
  // A dark background of levels 0 to 20 and two bright squares of the same size.
  PixelMatrix<int> m = matrix(80, 90, 0);
  for (int r = 0; r < 80; ++r)
    for (int c = 0; c < 90; ++c) m[r][c] = (r * 7 + c * 3) % 21;
  fillBlock(m, 40, 69, 5, 34, 200);  // met second in raster order
  fillBlock(m, 5, 34, 50, 79, 200);  // met first
  ExtractContourProcess::makeMarkerLPE(m);
  for (int r = 0; r < 80; ++r)
    for (int c = 0; c < 90; ++c) {
      // The bands are four pixels thick, begin one pixel inside the edge and run across the whole
      // picture: (2, 0) is marked, (0, 0) and (0, 50) are not.
      const bool frame = (r >= 1 && r <= 4) || (r >= 75 && r <= 78) || (c >= 1 && c <= 4) || (c >= 85 && c <= 88);
      // The square met first, rows 5 to 34 and columns 50 to 79, shrinks by ten pixels on each
      // side to a core of 10 by 10. The equal square met second leaves no mark.
      const bool core = r >= 15 && r <= 24 && c >= 60 && c <= 69;
      ASSERT_EQ(m[r][c], frame || core ? 255 : 0) << r << ", " << c;
    }

  PixelMatrix<int> flat = matrix(12, 12, 0);
  ExtractContourProcess::makeMarkerLPE(flat);
  EXPECT_EQ(flat, matrix(12, 12, 255)) << "without a bright region every pixel is marker";
}

TEST(ExtractContourProcess, OtsuThresholdOfATwelveMegapixelSlice) {
  // Class sums of 12 million pixels exceed 32 bits.
  PixelMatrix<int> m(3000, 4000);
  std::vector<long double> counts(256, 0);
  for (int r = 0; r < 3000; ++r)
    for (int c = 0; c < 4000; ++c) {
      // The levels run from 150 to 246 on the left and from 20 to 116 on the right. Bins 117 to
      // 149 stay empty, so splits within that gap score the same and the expected value depends on
      // which of them is taken.
      const int v = (r * 7 + c * 13) % 97 + (c < 1500 ? 150 : 20);
      m[r][c] = v;
      counts[std::size_t(v)] += 1;
    }
  EXPECT_EQ(OtsuThresholding<int>().computeThreshold(m), otsuSplit(counts));
}
