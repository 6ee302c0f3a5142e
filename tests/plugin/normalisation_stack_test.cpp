// The average-shape output stack: the names of a run's files, the statement file read back by
// the committed parser, the black pictures read by tiffinfo, the placed means and their
// landmarks, and the mean of identical drawn leaves, which is that leaf, for every method.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <cmath>
#include <fstream>

#include "core/filewriteerror.h"
#include "core/valueerror.h"
#include "host/eventrecorder.h"
#include "host/host.h"
#include "plugin/averageshapestack.h"
#include "plugin/leafregistration.h"
#include "plugin/normalizationprocess.h"
#include "samples/sampleleafset.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"
#include "tests/common/programrun.h"
#include "tests/common/testing.h"
#include "tests/plugin/measures_testing.h"
#include "tests/plugin/plugin_testing.h"

namespace {

// Drawn leaves on a stack named "leaves", the slice widths given.
struct DrawnLeaves {
  // An empty widths list gives each leaf a pixel width of 1; otherwise it needs at least count
  // entries. The set is configured before the loop, because draw() works from its count, image
  // size and identical flag.
  SampleLeafSet set;
  LandmarkStack stack;
  DrawnLeaves(int count, bool identical, const std::vector<float>& widths = {}) : stack(count) {
    set.count = count;
    set.imageSize = QSize(480, 360);
    set.identical = identical;
    stack.get().setName("leaves");
    for (int i = 0; i < count; ++i)
      placeLeaf(stack.get(), i, set.draw(i), widths.empty() ? 1 : widths[std::size_t(i)]);
  }
};

// Runs the normalisation on the stack, answering its closing message.
QStringList normalize(ZRNStack& stack, const NormalizationProcess::Settings& settings,
                      int venation = 0) {
  NormalizationProcess process;
  process.setStack(stack);
  process.setVenationType(venation);
  // The answer must be queued before run(), which does not return while its message box is open.
  // Capturing stdout keeps the run's printed lines out of the test log. The messages returned are
  // those of the boxes that were answered.
  ModalAnswers answers;
  answers.clickMessageBox();
  testing::internal::CaptureStdout();
  process.run(settings);
  testing::internal::GetCapturedStdout();
  return answers.messages();
}

NormalizationProcess::Settings settingsFor(ClassifyingMethod method, const QString& folder) {
  NormalizationProcess::Settings settings;
  settings.method = method;
  settings.outputPath = folder.toStdString();
  return settings;
}

// Sorted by name, so the lists can be compared whole. The two-digit numbers in the file names make
// this the order of the means too.
QStringList filesIn(const QString& folder, const QString& pattern) {
  return QDir(folder).entryList({pattern}, QDir::Files, QDir::Name);
}

// The committed parser's summary of a statement file.
QString parsedStack(const QString& file) {
  QString output;
  // EXPECT and not ASSERT, since the function returns a value; the text is handed back even when
  // the parser fails, and the caller's own checks then run on it.
  EXPECT_EQ(runCheck("check_stack.py", {file}, output), 0) << output.toStdString();
  return output;
}

void expectTiffinfoReads(const QString& image) {
  ProgramRun::Settings settings;
  // Both output channels are read as one text, so a message that tiffinfo sends to its error
  // channel also appears in the failure report.
  settings.mergedChannels = true;
  settings.timeout = 30000;
  const ProgramRun tiffinfo = runProgram("tiffinfo", {image}, settings);
  // ASSERT leaves this helper only; the calling test goes on with the next picture.
  ASSERT_TRUE(tiffinfo.finished);
  const QString& output = tiffinfo.out;
  EXPECT_EQ(tiffinfo.status, 0) << output.toStdString();
  EXPECT_TRUE(output.contains("Image Width: 1000 Image Length: 1000")) << output.toStdString();
  EXPECT_TRUE(output.contains("Bits/Sample: 8")) << output.toStdString();
}

// The foot of the perpendicular is clamped to the segment. For the point (5, 3) and the segment
// from (0, 0) to (4, 0), t = 20 / 16 is cut to 1, and the distance is that to the end, hypot(1,
// 3). A segment of length zero counts as its point a, which avoids a division by zero.
double segmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay, length = dx * dx + dy * dy;
  const double t =
      length > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / length, 0.0, 1.0) : 0;
  return std::hypot(ax + t * dx - px, ay + t * dy - py);
}

// The largest distance from a vertex of the mean to the blade of the leaf's contour item (the
// stretch between its vertices nearest the junctions) placed as means are: the junctions'
// middle at the origin, the vertex nearest the apex on the positive x axis.
double distanceToBlade(const Curve<float>& mean, const Points& contour,
                       const std::array<QPoint, 2>& junctions, std::pair<int, int> apex) {
  // The strict comparison keeps the first of several equally near vertices. The contour must hold
  // at least one vertex, since index 0 is the starting guess and is returned for want of a better
  // one.
  auto nearest = [&](double x, double y) {
    std::size_t best = 0;
    for (std::size_t k = 1; k < contour.size(); ++k)
      if (std::hypot(contour[k].first - x, contour[k].second - y) <
          std::hypot(contour[best].first - x, contour[best].second - y))
        best = k;
    return best;
  };
  std::size_t j0 = nearest(junctions[0].x(), junctions[0].y());
  std::size_t j1 = nearest(junctions[1].x(), junctions[1].y());
  // The junctions may come in either order. After the swap the blade is the stretch of rising
  // indices from j0 to j1, so it must not run across the contour's first vertex.
  if (j1 < j0) std::swap(j0, j1);
  const std::size_t a = nearest(apex.first, apex.second);
  // Dividing by 2.0 keeps the half pixel when the two junction coordinates have an odd sum.
  const double mx = (contour[j0].first + contour[j1].first) / 2.0;
  const double my = (contour[j0].second + contour[j1].second) / 2.0;
  // Turning each vertex back by this angle puts the apex on the positive x axis. An apex at (0,
  // 100) from the middle has an angle of 90 degrees and goes to x = 0 * 0 + 100 * 1 = 100, y = -0
  // * 1 + 100 * 0 = 0.
  const double angle = std::atan2(contour[a].second - my, contour[a].first - mx);
  std::vector<std::pair<double, double>> blade;
  for (std::size_t k = j0; k <= j1; ++k) {
    const double x = contour[k].first - mx, y = contour[k].second - my;
    blade.emplace_back(x * std::cos(angle) + y * std::sin(angle),
                       -x * std::sin(angle) + y * std::cos(angle));
  }
  double worst = 0;
  for (int i = 0; i < mean.getNumVertices(); ++i) {
    // The start value survives when the blade has fewer than two vertices and thus no segment. The
    // result is then huge and fails the caller's limit instead of passing as zero.
    double best = 1e9;
    for (std::size_t k = 0; k + 1 < blade.size(); ++k)
      best = std::min(best, segmentDistance(mean[i][0], mean[i][1], blade[k].first, blade[k].second,
                                            blade[k + 1].first, blade[k + 1].second));
    worst = std::max(worst, best);
  }
  return worst;
}

// The name must be that of a model on the stack: the index found is used without a check.
Model& modelOf(Stack& stack, const char* name) { return *stack.getModel(stack.findModel(name)); }

// Gives the points of the first item of that model. A slice without one gives an empty list, so a
// comparison fails instead of the test breaking off.
Points itemOf(Stack& stack, int slice, const char* name) {
  StackSlice& s = *stack.getSlice(slice);
  for (int k = 0; k < s.getNumItems(); ++k)
    if (s.getItem(k)->getModel()->getName() == name) return pointsOf(*s.getItem(k));
  return {};
}

}  // namespace

TEST(AverageShapeStackPlace, TheLargerExtentBecomes800PixelsAndTheBladeIsCentred) {
  // Box (-10, -40) to (390, 40): extent 400, pixel width 0.5; the apex (vertex 2) at x = 390.
  Curve<float> mean(3, 5, 0, 0, true);
  const float points[5][2] = {{-10, -40}, {0, 0}, {390, 0}, {0, 0}, {-10, 40}};
  for (int k = 0; k < 5; ++k) {
    mean[k].setZeros();
    mean[k][0] = points[k][0];
    mean[k][1] = points[k][1];
  }
  // The x extent of 400 is larger than the y extent of 80, and 400 / 800 = 0.5. The apex lies 390
  // / 0.5 = 780 pixels from the origin; centring that stretch leaves (1000 - 780) / 2 = 110 on
  // either side, so the apex comes to 890. The curve is changed in place and the pixel width
  // returned.
  EXPECT_FLOAT_EQ(AverageShapeStack::place(mean), 0.5f);
  EXPECT_FLOAT_EQ(mean[2][0], 890);
  EXPECT_FLOAT_EQ(mean[2][1], 500);
  EXPECT_FLOAT_EQ(mean[1][0], 110) << "the junctions' middle";
  EXPECT_FLOAT_EQ(mean[1][1], 500);
  // A single vertex has an extent of 0, which would give a pixel width of 0; the width 1 is used
  // in its place.
  Curve<float> point(3, 1, 0, 0, true);
  point[0].setZeros();
  EXPECT_FLOAT_EQ(AverageShapeStack::place(point), 1) << "a mean without extent";
}

TEST(AverageShapeStackSlices, HoldTheMeanItsJunctionsApexAndAlternatingLandmarks) {
  const QString folder = testFolder() + "/";
  // A 1000-vertex mean along y with x = 0 .. 400: its apex, vertex 500, at (400, 0).
  Curve<float> mean(3, 1000, 0, 0, true);
  for (int k = 0; k < 1000; ++k) {
    mean[k].setZeros();
    mean[k][0] = float(k <= 500 ? 0.8 * k : 0.8 * (1000 - k));
    mean[k][1] = float(0.2 * (k - 500));
  }
  // save() is given the name without its ending; the file read below is mean.cv.
  mean.save((folder + "mean").toStdString(), true);
  // Landmarks of the reference at 100 .. 900; 500 is the apex.
  const Vector<int> counts(std::vector<int>{100, 100, 100, 200, 200, 100, 100, 100});
  for (bool palmate : {false, true}) {
    LandmarkStack host;
    TestManager creator(host);
    // The log has to exist before the output stack is made, because the constructor itself creates
    // the five models and announces them.
    EventLog events;
    AverageShapeStack output(creator, "leaves_norm_cl_sinus_peaks_ho_1", folder.toStdString(), true,
                             true, palmate);
    Stack& stack = output.getStack();
    ASSERT_EQ(stack.getNumModels(), 5);
    EXPECT_EQ(events.count("model"), 5);
    // Means are numbered from 1 and slices from 0, so mean 2 becomes slice 1 with a name ending in
    // _02. The last argument is the distance between slices: the first lies at 0, the second at
    // 2.5.
    output.addMean(1, (folder + "mean.cv").toStdString(), counts, 2.5f);
    output.addMean(2, (folder + "mean.cv").toStdString(), counts, 2.5f);
    // Two means with five items each: contour, petiole, apex, sinuses and peaks.
    EXPECT_EQ(events.count("item"), 10);
    ASSERT_EQ(stack.getNumSlices(), 2);
    const StackSlice& slice = *stack.getSlice(1);
    EXPECT_EQ(slice.getName(), "leaves_norm_cl_sinus_peaks_ho_1_02.tif");
    EXPECT_EQ(stack.getSlice(0)->getRelativePosition(), 0);
    EXPECT_EQ(slice.getRelativePosition(), 2.5f);
    EXPECT_EQ(slice.getPixelCalibration().getLengthUnit().getScale(), -6);
    // Extent max(0 + 400, 99.8 + 100) = 400: pixel width 0.5.
    EXPECT_FLOAT_EQ(slice.getPixelCalibration().getPixelWidth(), 0.5f);
    // The expected positions come from the same saved curve, put through place() once more. The
    // lambda cuts them to whole pixels, the form in which the items are compared.
    Curve<float> placed(folder.toStdString() + "mean.cv");
    AverageShapeStack::place(placed);
    auto at = [&](int k) { return std::pair{int(placed[k][0]), int(placed[k][1])}; };
    EXPECT_EQ(itemOf(stack, 1, "Contour").size(), 1000u);
    // The petiole runs from the last vertex of the mean to the first, not the other way round.
    EXPECT_EQ(itemOf(stack, 1, "Petiole"), (Points{at(999), at(0)}));
    EXPECT_EQ(itemOf(stack, 1, "Apex"), (Points{at(500)}));
    EXPECT_EQ(at(500), (std::pair{900, 500})) << "800 pixels from the junctions, centred";
    EXPECT_EQ(itemOf(stack, 1, "Primary Sinus"), (Points{at(100), at(300), at(700), at(900)}));
    Points peaks{at(200), at(800), at(500)};
    if (palmate) peaks.push_back(at(500));
    EXPECT_EQ(itemOf(stack, 1, "Primary Peak"), peaks) << "the apex last, twice when palmate";
    // Compares addresses: the item must refer to the stack's own Contour model, not to an equal
    // copy.
    EXPECT_EQ(&modelOf(stack, "Contour"), stack.getSlice(0)->getItem(0)->getModel());
  }
}

TEST(NormalizationOutput, EachMethodAveragesIdenticalLeavesIntoThatLeaf) {
  DrawnLeaves leaves(4, true);
  ZRNStack& stack = leaves.stack.get();
  const LeafDrawing leaf = leaves.set.draw(0);
  const Points contour = outlinePoints(leaf);
  NormalizationProcess probe;
  probe.setStack(stack);
  // The measured length of a leaf, cut to a whole number, is later written as both target lengths,
  // so the targets suit these leaves whatever size they are drawn in.
  const int length = int(probe.runBuildSlidingClasses(1)[1][0]);
  struct Case {
    ClassifyingMethod method;
    QString stack;
    int means;
  };
  // In the names, cl marks the two bin methods and sa the two averaging ones; ho means that the
  // number of means comes from the settings, ud that it comes from a file. The final number is the
  // count of means.
  for (const Case& c : {Case{AutomaticBins, "leaves_norm_cl_sinus_peaks_ho_1", 1},
                        Case{MovingAverages, "leaves_norm_sa_sinus_peaks_ho_3", 3},
                        Case{BinExtremityFile, "leaves_norm_cl_sinus_peaks_ud_1", 1},
                        Case{TargetLengthsFile, "leaves_norm_sa_sinus_peaks_ud_2", 2}}) {
    const QString folder = testFolder() + QString("/method%1").arg(c.method);
    QDir().mkpath(folder);
    NormalizationProcess::Settings settings = settingsFor(c.method, folder);
    settings.sinuses = settings.peaks = true;
    settings.averages = 3;
    // Both input files are written for every method, but only the matching one decides the result.
    // The two limits 0 and 100000 enclose a single bin, and the two target lines give two means,
    // whatever settings.averages says.
    settings.binFile = (folder + "/bins.txt").toStdString();
    std::ofstream(settings.binFile) << "0\n100000\n";
    settings.targetFile = (folder + "/targets.txt").toStdString();
    std::ofstream(settings.targetFile) << length << "\n" << length << "\n";
    EXPECT_EQ(normalize(stack, settings), QStringList{" | Normalization is complete"});
    const QString description = folder + "/" + c.stack + ".sdf";
    ASSERT_TRUE(QFile::exists(description)) << description.toStdString();
    EXPECT_TRUE(parsedStack(description).contains(QString("slices %1\n").arg(c.means)));
    const QStringList images = filesIn(folder, "*.tif");
    ASSERT_EQ(images.size(), c.means);
    for (const QString& image : images) expectTiffinfoReads(folder + "/" + image);
    const QStringList means = filesIn(folder, "*.cv");
    ASSERT_EQ(means.size(), c.means);
    for (const QString& mean : means) {
      const Curve<float> curve((folder + "/" + mean).toStdString());
      EXPECT_EQ(curve.getNumVertices(), 1000);
      // The leaves were placed with pixel width 1, so contour pixels and the units of the mean are
      // the same and need no scaling. The mean of equal curves is that curve again, which is why
      // the limit can be this tight.
      EXPECT_LT(distanceToBlade(curve, contour, leaf.getJunctions(), pointOf(leaf.getApex())), 0.01)
          << mean.toStdString();
    }
  }
}

TEST(NormalizationOutput, NamesFollowTheMethodTheLandmarksAndTheNumberOfMeans) {
  // The same image size with six pixel widths gives blades of different lengths, spread widely
  // enough that none of the three bins stays empty.
  DrawnLeaves leaves(6, false, {0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f});
  const QString folder = testFolder();
  NormalizationProcess::Settings settings = settingsFor(AutomaticBins, folder);
  settings.sinuses = settings.peaks = true;
  settings.bins = 3;
  normalize(leaves.stack.get(), settings);
  EXPECT_EQ(filesIn(folder, "*.sdf"), QStringList{"leaves_norm_cl_sinus_peaks_ho_3.sdf"});
  EXPECT_EQ(filesIn(folder, "*.tif"), (QStringList{"leaves_norm_cl_sinus_peaks_ho_3_01.tif",
                                                   "leaves_norm_cl_sinus_peaks_ho_3_02.tif",
                                                   "leaves_norm_cl_sinus_peaks_ho_3_03.tif"}));
  // The mean curves are numbered from 00 and the pictures from 01: curve 00 belongs to picture 01.
  EXPECT_EQ(filesIn(folder, "*.cv"), (QStringList{"leaves_mean_cl_sinus_peaks_ho_3_00.cv",
                                                  "leaves_mean_cl_sinus_peaks_ho_3_01.cv",
                                                  "leaves_mean_cl_sinus_peaks_ho_3_02.cv"}));
  const QString parsed = parsedStack(folder + "/leaves_norm_cl_sinus_peaks_ho_3.sdf");
  // One item per mean and model, so three bins give three items each.
  for (const char* model : {"Contour", "Petiole", "Apex", "Primary Sinus", "Primary Peak"})
    EXPECT_TRUE(parsed.contains(QString("model %1: 3 items\n").arg(model))) << parsed.toStdString();

  const QString moving = testFolder() + "/moving";
  QDir().mkpath(moving);
  // New settings drop the sinuses and peaks chosen above, and with them those parts of the file
  // names.
  settings = settingsFor(MovingAverages, moving);
  // The number of averages may exceed the number of leaves: six leaves give twelve means here.
  settings.averages = 12;
  normalize(leaves.stack.get(), settings);
  EXPECT_EQ(filesIn(moving, "*.sdf"), QStringList{"leaves_norm_sa_ho_12.sdf"});
  const QStringList means = filesIn(moving, "*.cv");
  ASSERT_EQ(means.size(), 12);
  EXPECT_EQ(means.front(), "leaves_mean_sa_ho_12_00.cv");
  EXPECT_EQ(means.back(), "leaves_mean_sa_ho_12_11.cv");
  // The space at the start belongs to the file name, as it does for bandWidthFixLength.txt below.
  EXPECT_TRUE(QFile::exists(moving + "/ bandWidth.txt"));

  const QString targets = testFolder() + "/targets";
  QDir().mkpath(targets);
  settings = settingsFor(TargetLengthsFile, targets);
  settings.targetFile = (targets + "/lengths.txt").toStdString();
  std::ofstream(settings.targetFile) << "150\n170\n190\n210\n230\n";
  normalize(leaves.stack.get(), settings);
  EXPECT_EQ(filesIn(targets, "*.sdf"), QStringList{"leaves_norm_sa_ud_5.sdf"});
  EXPECT_EQ(filesIn(targets, "*.cv").size(), 5);
  EXPECT_TRUE(QFile::exists(targets + "/ bandWidthFixLength.txt"));
  // A target file that does not exist: the page's number of averages, "ho_".
  settings.targetFile = (targets + "/missing.txt").toStdString();
  // The method is still TargetLengthsFile, but the name changes from ud to ho and the count from 5
  // to 2. This run writes into the same folder as the one before, so its own name tells them
  // apart.
  settings.averages = 2;
  normalize(leaves.stack.get(), settings);
  EXPECT_TRUE(QFile::exists(targets + "/leaves_norm_sa_ho_2.sdf"));
}

TEST(NormalizationOutput, AnEmptyBinIsSkippedAndToldAndNoStaleMeanIsRead) {
  // Blades of 10, 10, 10 and 20 units: with two bins every leaf is in bin 2.
  LandmarkStack stack(4);
  stack.get().setName("box");
  const float widths[] = {0.1f, 0.1f, 0.1f, 0.2f};
  for (int i = 0; i < 4; ++i) placeBoxLeaf(stack.get(), i, {}, {}, widths[i]);
  const QString folder = testFolder();
  // This is the name that the mean of the empty bin 1 would have, so a run that looked for the
  // file without checking the bin would find it.
  const QString stale = folder + "/box_mean_cl_ho_2_00.cv";
  {
    // The block closes the file before the run starts, so its content is on disk by then.
    QFile file(stale);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("stale");
  }
  NormalizationProcess::Settings settings = settingsFor(AutomaticBins, folder);
  settings.bins = 2;
  NormalizationProcess process;
  process.setStack(stack.get());
  ModalAnswers answers;
  QString informative;
  // The text has to be read while the box is open, before accept() ends it. The cast to a
  // reference throws if the modal widget is something other than a message box.
  answers.push([&](QWidget& modal) {
    auto& box = dynamic_cast<QMessageBox&>(modal);
    informative = box.informativeText();
    box.accept();
  });
  testing::internal::CaptureStdout();
  process.run(settings);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(informative, "Bin(s) 1 hold no leaf: they have no average shape.");
  // A picture keeps the number of its bin: the only slice is called 02, and no 01 is written for
  // the empty bin.
  EXPECT_EQ(filesIn(folder, "*.tif"), QStringList{"box_norm_cl_ho_2_02.tif"});
  const QString parsed = parsedStack(folder + "/box_norm_cl_ho_2.sdf");
  EXPECT_TRUE(parsed.contains("slices 1\n")) << parsed.toStdString();
  QFile file(stale);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "stale") << "the earlier run's file is neither read nor written";
}

TEST(NormalizationOutput, TheBinFileWarningNamesTheEmptyBinsAndItsCancelWritesNothing) {
  // Blades of 10, 12.5, 14.0625 and 15.5 units: bins 1 and 3 hold leaves.
  LandmarkStack stack(4);
  stack.get().setName("box");
  // The second leaf, 12.5 units long, lies exactly on a limit of the file below. Bin 2, from 12.5
  // to 13, is still reported empty, so a limit belongs to the bin beneath it.
  const float widths[] = {0.1f, 0.125f, 0.140625f, 0.155f};
  for (int i = 0; i < 4; ++i) placeBoxLeaf(stack.get(), i, {}, {}, widths[i]);
  const QString folder = testFolder();
  NormalizationProcess::Settings settings = settingsFor(BinExtremityFile, folder);
  settings.binFile = (folder + "/bins.txt").toStdString();
  std::ofstream(settings.binFile) << "9\n12.5\n13\n15\n15.2\n";
  // The order matters: both answers use the same folder, and the check that Cancel wrote nothing
  // holds only while no earlier run has left files there.
  for (const char* answer : {"Cancel", "Ignore"}) {
    NormalizationProcess process;
    process.setStack(stack.get());
    ModalAnswers answers;
    QString informative;
    QMessageBox::StandardButton preset = QMessageBox::NoButton;
    answers.push([&, answer](QWidget& modal) {
      auto& box = dynamic_cast<QMessageBox&>(modal);
      informative = box.informativeText();
      // The default button is read before the click. It has to be Cancel, so that pressing Enter
      // without reading does not start the run.
      preset = box.standardButton(box.defaultButton());
      EXPECT_EQ(box.text(), "Normalization");
      EXPECT_EQ(box.icon(), QMessageBox::Warning);
      for (QAbstractButton* button : box.buttons())
        if (button->text() == answer) button->click();
    });
    // Only Ignore lets the run go on to its closing message, so only then is a second answer
    // queued.
    if (QString(answer) == "Ignore") answers.clickMessageBox();
    testing::internal::CaptureStdout();
    process.run(settings);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(informative, "Bin(s) 2  are empty");
    EXPECT_EQ(preset, QMessageBox::Cancel);
    if (QString(answer) == "Cancel") {
      EXPECT_EQ(filesIn(folder, "*.sdf").size() + filesIn(folder, "*.cv").size(), 0);
    }
  }
  // These pictures come from the Ignore run. The numbers leave a gap at 02 for the empty bin.
  EXPECT_EQ(filesIn(folder, "*.tif"),
            (QStringList{"box_norm_cl_ud_3_01.tif", "box_norm_cl_ud_3_03.tif"}));
}

TEST(NormalizationOutput, RefusesNamesThatLeaveTheFolderAndFailsOnFilesItCannotWrite) {
  LandmarkStack stack(1);
  placeBoxLeaf(stack.get(), 0);
  const QString folder = testFolder() + "/out";
  QDir().mkpath(folder);
  // One name for each forbidden piece: the first would climb out of the folder, the second would
  // lead into a subfolder.
  for (const char* name : {"../up", "a/b"}) {
    stack.get().setName(name);
    NormalizationProcess process;
    process.setStack(stack.get());
    expectError<ValueError>(
        [&] { process.run(settingsFor(AutomaticBins, folder)); },
        std::string("The stack name ") + name +
            " may not hold \"/\" or \"..\": the average shapes would leave the output folder",
        "std::string NormalizationProcess::checkedStackName() const");
  }
  // Looks one level up, where a stack called "../up" would have put its files.
  EXPECT_TRUE(QDir(folder + "/..").entryList({"*.sdf", "*.cv", "*.tif"}).isEmpty());
  stack.get().setName("box");
  NormalizationProcess process;
  process.setStack(stack.get());
  // No answer is queued, as neither of the two failing runs may get as far as its closing message.
  ModalAnswers answers;
  testing::internal::CaptureStdout();
  // The output folder has to exist beforehand; the run does not create it.
  EXPECT_THROW(process.run(settingsFor(AutomaticBins, folder + "/missing")), FileWriteError);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(answers.messages().isEmpty()) << "no \"Normalization is complete\"";
  // A folder where the description file goes: the description is not written, the run says
  // so, and the means and pictures written before go again.
  QDir().mkpath(folder + "/box_norm_cl_ho_1.sdf");
  testing::internal::CaptureStdout();
  // Caught by hand because the file name carried by the error is checked along with its message.
  // ADD_FAILURE reports a run that ends without throwing.
  try {
    process.run(settingsFor(AutomaticBins, folder));
    ADD_FAILURE() << "no error";
  } catch (const FileWriteError& error) {
    EXPECT_EQ(error.getWhat(), "The stack description file cannot be written: Not a regular file");
    EXPECT_EQ(error.getFilename(), (folder + "/box_norm_cl_ho_1.sdf").toStdString());
  }
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(answers.messages().isEmpty());
  // QDir::Files leaves out the folder made above, so an empty list means that no picture or mean
  // curve remains.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList());
}

TEST(NormalizationHost, TheModuleRunFromItsPageDeliversTheStackAndAnnouncesItsItems) {
  const HostLeaves leaves(3);
  // The project is created and saved before the module opens, and no step sets an output path: the
  // results are looked for in the project folder. The answer line stands before the last click,
  // because that click runs the normalisation and opens the closing message.
  const QString script = QString(
                             "module 0\n"
                             "file %1\n"
                             "click newProjectButton\n"
                             "set nameEdit oaks\n"
                             "click saveAsButton\n"
                             "click doneButton\n"
                             "module 6\n"
                             "click basedOnBinsBox\n"
                             "click automaticBinsEditor\n"
                             "click primarySinusCheckBox\n"
                             "grab plugin %2/normalization.png\n"
                             "answer OK\n"
                             "click processNormalizationButton\n")
                             .arg(leaves.project, leaves.folder);
  Host host(leaves.options(script));
  host.getStack().setName("leaves");
  // The leaves must be on the stack before exec(), which plays the script and returns its status.
  for (int i = 0; i < leaves.set.count; ++i) placeLeaf(host.getStack(), i, leaves.set.draw(i));
  const int models = host.getStack().getNumModels();
  testing::internal::CaptureStdout();
  const int status = host.exec();
  const std::string printed = testing::internal::GetCapturedStdout();
  ASSERT_EQ(status, 0) << printed;
  EXPECT_NE(printed.find("\"Normalization is complete\""), std::string::npos) << printed;
  const QString parsed = parsedStack(leaves.project + "/leaves_norm_cl_sinus_ho_1.sdf");
  EXPECT_TRUE(parsed.contains("slices 1\n")) << parsed.toStdString();
  EXPECT_TRUE(parsed.contains("model Primary Sinus: 1 items\n")) << parsed.toStdString();
  // One event for each item. Only sinuses are ticked, so there is no fifth item for the peaks.
  EXPECT_EQ(host.getRecorder().count("modelItemCreateEvent"), 4)
      << "the contour, junctions, apex and sinuses of the one mean";
  // The means live on a stack of their own, so the count of models taken before the run must still
  // hold.
  EXPECT_EQ(host.getStack().getNumModels(), models) << "the host's stack is left as it was";
  host.close();
}
