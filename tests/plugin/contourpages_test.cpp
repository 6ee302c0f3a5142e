// The contour, sinus and tips pages: what they show, what the window hands them when they are
// selected, and the three modules run from them, in the window and in the stand-in host.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextBrowser>
#include <cmath>

#include "host/eventrecorder.h"
#include "host/host.h"
#include "plugin/extractcontourconfigpage.h"
#include "plugin/extractpeaksconfigpage.h"
#include "plugin/extractsinusconfigpage.h"
#include "plugin/helpbrowser.h"
#include "plugin/piechart.h"
#include "plugin/vellorawindow.h"
#include "samples/sampleleafset.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"
#include "tests/plugin/contour_testing.h"
#include "tests/plugin/landmark_testing.h"
#include "tests/plugin/plugin_testing.h"

namespace {

// Goes through the list as a user would, so the window's own reaction to the change of row takes
// place. Choosing the row that is already current signals nothing, which is why the tests visit
// another row before returning.
void select(VelloraWindow& window, int row) {
  window.findChild<QListWidget*>("contentsWidget")->setCurrentRow(row);
}

template <class Widget>
Widget& child(QWidget& parent, const char* name) {
  auto* found = parent.findChild<Widget*>(name);
  // Throwing makes a wrong name or widget type fail the test with a message that tells which name
  // was sought, where a null pointer would crash it.
  if (!found) throw std::runtime_error(std::string("no widget ") + name);
  return *found;
}

// Collects from all levels below the parent, since findChildren() searches recursively. Radio
// buttons and check boxes are included as abstract buttons.
QStringList texts(QWidget& parent) {
  QStringList all;
  for (auto* label : parent.findChildren<QLabel*>()) all << label->text();
  for (auto* button : parent.findChildren<QAbstractButton*>()) all << button->text();
  for (auto* group : parent.findChildren<QGroupBox*>()) all << group->title();
  return all;
}

// A window on the stack with every module entry open.
struct OpenWindow {
  // The stack is handed over before the entries are opened, so that the window already has its
  // slices when a test selects a module.
  explicit OpenWindow(ZRNStack& stack) {
    window.setStack(stack);
    window.enabledActions();
  }
  template <class Page>
  Page& page(int row) {
    // Selecting comes first so that the page has received its settings from the window when the
    // caller sees it. Page must be the class shown at that row, because the cast yields null for
    // another.
    select(window, row);
    return *qobject_cast<Page*>(window.page(row));
  }
  VelloraWindow window;
};

}  // namespace

TEST(ModuleConfigPage, EachHelpButtonOpensTheManualAtItsModule) {
  ExtractContourConfigPage contour;
  ExtractSinusConfigPage sinus;
  ExtractPeaksConfigPage tips;
  const std::pair<QWidget*, const char*> pages[] = {
      {&contour, "qrc:/html/index.html#extractcontour"},
      {&sinus, "qrc:/html/index.html#extractSinuses"},
      {&tips, "qrc:/html/index.html#extractTips"}};
  for (const auto& [page, anchor] : pages) {
    child<QPushButton>(*page, "helpButton").click();
    QStringList shown;
    // The help browser is a window of its own and not a child of the page, so it is sought among
    // the top-level widgets. Hidden ones are passed over.
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* browser = qobject_cast<HelpBrowser*>(window); browser && browser->isVisible()) {
        shown << browser->findChild<QTextBrowser*>("textBrowser")->source().toString();
        browser->close();
      }
    // Deferred deletions wait for the event loop, which does not run here. Sending them by hand
    // removes a browser scheduled for deletion before the next page is tried.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Comparing the whole list also proves that one click opened exactly one browser.
    EXPECT_EQ(shown, QStringList{anchor});
  }
  EXPECT_EQ(child<QPushButton>(tips, "helpButton").shortcut(), QKeySequence("F1"));
}

TEST(ExtractContourConfigPage, OffersChannelBackgroundImageTypeAndFidelity) {
  ExtractContourConfigPage page;
  // The texts are compared in full, including the accelerator mark in "&Process" and the leading
  // space of " Fidelity ratio :".
  for (const char* text :
       {"Help", "&Process", "Background Selector", "Ligth Background", "Dark Background",
        "Image type", "Binary :", "Fidelity", " Fidelity ratio :"})
    EXPECT_TRUE(texts(page).contains(text)) << text;
  EXPECT_EQ(child<QTextBrowser>(page, "helpText").source().toString(),
            "qrc:/html/extractContour.html");
  EXPECT_FALSE(child<QTextBrowser>(page, "helpText").toPlainText().isEmpty());
  EXPECT_EQ(page.getBackground(), DarkBackground) << "neither button on";
  EXPECT_FALSE(child<QRadioButton>(page, "lightBackgroundButton").isChecked());
  EXPECT_FALSE(child<QRadioButton>(page, "darkBackgroundButton").isChecked());
  page.setBackground(LightBackground);
  EXPECT_EQ(page.getBackground(), LightBackground);
  // A value outside the enumeration must leave the buttons as they were, so the light background
  // set just before is still reported.
  page.setBackground(BackgroundValue(7));
  EXPECT_EQ(page.getBackground(), LightBackground) << "another value changes nothing";
  page.setBackground(DarkBackground);
  EXPECT_EQ(page.getBackground(), DarkBackground);
  EXPECT_FALSE(child<QRadioButton>(page, "lightBackgroundButton").isChecked());

  QSpinBox& fidelity = child<QSpinBox>(page, "fidelitySpinBox");
  EXPECT_EQ(page.getFidelityValue(), 100);
  EXPECT_EQ(fidelity.suffix(), "%");
  // One step is ten percent. The two calls after it show the limits: 5 is raised to 10 and 250
  // lowered to 100.
  fidelity.stepDown();
  EXPECT_EQ(page.getFidelityValue(), 90);
  page.setFidelity(5);
  EXPECT_EQ(page.getFidelityValue(), 10);
  page.setFidelity(250);
  EXPECT_EQ(page.getFidelityValue(), 100);

  EXPECT_FALSE(page.getImageType());
  page.setImageType(true);
  EXPECT_TRUE(child<QCheckBox>(page, "imageTypeCheckBox").isChecked());
  EXPECT_TRUE(page.getImageType());

  // The channel also decides whether there is a choice: grey content disables the colour buttons
  // and full colour enables them again, before one is clicked.
  page.setChannel(GrayContent);
  EXPECT_EQ(page.getChannel(), GrayContent);
  EXPECT_FALSE(child<QRadioButton>(page, "redButton").isEnabled());
  page.setChannel(FullColorContent);
  EXPECT_TRUE(child<QRadioButton>(page, "redButton").isEnabled());
  child<QRadioButton>(page, "greenButton").click();
  EXPECT_EQ(page.getChannel(), GreenOnlyContent);
  page.enableChannelSelector(false);
  EXPECT_FALSE(child<QRadioButton>(page, "greenButton").isEnabled());

  int clicks = 0;
  QObject::connect(&page, &ExtractContourConfigPage::processExtractContourClicked,
                   [&] { ++clicks; });
  // Without a window around it the page runs nothing itself; the click arrives as one signal,
  // which the window is expected to turn into a run.
  child<QPushButton>(page, "processButton").click();
  EXPECT_EQ(clicks, 1);
  page.resize(640, 600);
  saveGrab(page, "extractcontourconfigpage");
}

TEST(ExtractContourConfigPage, EachSelectionResetsBackgroundAndImageTypeAndKeepsTheFidelity) {
  DrawnLeaves grey({serratedLeaf(QSize(200, 150), 2)},
                   photograph(LeafStyle::Kind::Grey, LeafStyle::Background::Dark));
  OpenWindow open(grey.stack());
  auto& page = open.page<ExtractContourConfigPage>(VelloraWindow::ExtractContourRow);
  EXPECT_EQ(page.getChannel(), GrayContent);
  EXPECT_FALSE(child<QRadioButton>(page, "intensityButton").isEnabled())
      << "grey pictures offer no choice";
  // All three settings are moved away from what a selection would give, so that the checks after
  // the return tell a reset value from one that was kept.
  page.setBackground(LightBackground);
  page.setImageType(true);
  page.setFidelity(40);
  select(open.window, VelloraWindow::ProjectRow);
  select(open.window, VelloraWindow::ExtractContourRow);
  EXPECT_EQ(page.getBackground(), DarkBackground);
  EXPECT_FALSE(page.getImageType());
  EXPECT_EQ(page.getFidelityValue(), 40);

  DrawnLeaves colour({serratedLeaf(QSize(200, 150), 2)},
                     photograph(LeafStyle::Kind::Colour, LeafStyle::Background::Dark));
  // A second window on a colour stack shows that the offered channels follow the pictures: the
  // grey stack fixed the channel, this one starts with intensity and leaves the others open.
  OpenWindow coloured(colour.stack());
  auto& choice = coloured.page<ExtractContourConfigPage>(VelloraWindow::ExtractContourRow);
  EXPECT_TRUE(child<QRadioButton>(choice, "intensityButton").isChecked());
  EXPECT_TRUE(child<QRadioButton>(choice, "redButton").isEnabled());
}

TEST(ExtractContourConfigPage, ItsButtonRunsTheExtractionOnceWithItsSettings) {
  DrawnLeaves leaves({serratedLeaf(QSize(400, 300), 3), serratedLeaf(QSize(400, 300), 4, 2)},
                     photograph(LeafStyle::Kind::Binary, LeafStyle::Background::Light));
  OpenWindow open(leaves.stack());
  auto& page = open.page<ExtractContourConfigPage>(VelloraWindow::ExtractContourRow);
  // Leaves the page and comes back before the click. If each visit connected the button anew, the
  // click would start several runs and more than one message would be counted below.
  select(open.window, VelloraWindow::ProjectRow);
  select(open.window, VelloraWindow::ExtractContourRow);
  // Set after the last selection, because selecting the page puts background and image type back
  // to their defaults.
  page.setBackground(LightBackground);
  page.setImageType(true);
  ModalAnswers answers;
  answers.clickMessageBox("OK");
  child<QPushButton>(page, "processButton").click();
  EXPECT_EQ(answers.messages().size(), 1) << "one connection, one run";
  std::vector<int> full;
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(itemsOf(leaves.stack(), i, "Contour").size(), 1u);
    full.push_back(itemsOf(leaves.stack(), i, "Contour")[0]->getSize());
  }
  // Set again so that the second run differs from the first in the fidelity alone, whatever the
  // first run left on the page.
  page.setBackground(LightBackground);
  page.setImageType(true);
  page.setFidelity(50);
  answers.clickMessageBox("OK");
  child<QPushButton>(page, "processButton").click();
  for (int i = 0; i < 2; ++i) {
    // With s = 1000 the two runs end at 900 and 225 points, a ratio of 0.25. The tolerance covers
    // the truncation to whole points.
    const int half = itemsOf(leaves.stack(), i, "Contour").at(0)->getSize();
    // Traced s vertices: s > 150 ends with about s x 0.9 at 100 % and s x 0.225 at 50 %.
    EXPECT_NEAR(double(half) / full[std::size_t(i)], 0.25, 0.02) << i;
  }
}

TEST(ExtractSinusConfigPage, ShowsTheLastSettingsUsedAndPicturesTheAngle) {
  ExtractSinusConfigPage alone;
  for (const char* text :
       {"Local Curvature Method", "Half Neighbourhood:", "Maximum Negative Curvature (angle):"})
    EXPECT_TRUE(texts(alone).contains(text)) << text;
  EXPECT_EQ(child<QSpinBox>(alone, "neighbourhoodSpinBox").value(), 1);
  EXPECT_EQ(child<QSpinBox>(alone, "curvatureAngleSpinBox").suffix(), " degrees");
  ExtractSinusLocalCurvatureConfig wide;
  // The page limits what it is given: 250 becomes 200, the top of the range, and 150.7 degrees
  // becomes 150, cut off and not rounded.
  wide.setNeighbourhood(250);
  wide.setCurvatureAngle(150.7f);
  alone.setConfigLCMethod(wide);
  EXPECT_EQ(alone.getConfigLCMethod().getNeigbourhood(), 200);
  EXPECT_EQ(alone.getConfigLCMethod().getCurvatureAngle(), 150.0f);
  EXPECT_FALSE(alone.getConfigLCMethod().isSettingsEnabled());
  child<QSpinBox>(alone, "curvatureAngleSpinBox").setValue(100);
  // The span is in sixteenths of a degree, the unit Qt uses for pies and arcs, so 100 degrees are
  // 1600.
  EXPECT_EQ(alone.findChild<PieChart*>()->getSpanAngle(), 100 * 16) << "the chart follows at once";

  DrawnLeaves leaves({serratedLeaf(QSize(500, 375), 3)},
                     photograph(LeafStyle::Kind::Binary, LeafStyle::Background::Dark));
  leaves.extractContours();
  leaves.addJunctions();
  // This configuration is static and shared by all windows. It is reset here so that the page
  // shows the defaults 25 and 145 whatever ran earlier, and again at the end for the tests that
  // follow.
  VelloraWindow::__configLCMethod = ExtractSinusLocalCurvatureConfig();
  OpenWindow open(leaves.stack());
  auto& page = open.page<ExtractSinusConfigPage>(VelloraWindow::ExtractSinusRow);
  EXPECT_TRUE(page.isEnabled());
  EXPECT_EQ(page.getConfigLCMethod().getNeigbourhood(), 25);
  EXPECT_EQ(page.getConfigLCMethod().getCurvatureAngle(), 145.0f);
  child<QSpinBox>(page, "neighbourhoodSpinBox").setValue(30);
  child<QSpinBox>(page, "curvatureAngleSpinBox").setValue(120);
  ModalAnswers answers;
  answers.clickMessageBox("OK");
  child<QPushButton>(page, "processButton").click();
  EXPECT_EQ(answers.messages(), QStringList{" | Detection of the sinuses is complete"});
  // Typed but not run. After the return the page shows 30, the value of the last run, so the
  // configuration is stored when the detection starts and not when the box is edited.
  child<QSpinBox>(page, "neighbourhoodSpinBox").setValue(3);
  select(open.window, VelloraWindow::ExtractContourRow);
  select(open.window, VelloraWindow::ExtractSinusRow);
  EXPECT_EQ(page.getConfigLCMethod().getNeigbourhood(), 30);
  EXPECT_EQ(page.getConfigLCMethod().getCurvatureAngle(), 120.0f);
  page.resize(640, 600);
  saveGrab(page, "extractsinusconfigpage");
  VelloraWindow::__configLCMethod = ExtractSinusLocalCurvatureConfig();
}

TEST(ExtractPeaksConfigPage, EverySelectionOffersTheCurvatureAndTen) {
  ExtractPeaksConfigPage alone;
  for (const char* text : {"Maximal Positive Curvature (angle):", "Local Symmetry Maximun"})
    EXPECT_TRUE(texts(alone).contains(text)) << text;
  EXPECT_FALSE(child<QRadioButton>(alone, "curvatureButton").isChecked());
  EXPECT_FALSE(child<QRadioButton>(alone, "symmetryButton").isChecked());
  // With neither button on the page reports the symmetry method, so a missing selection cannot be
  // told from that choice by the getter alone.
  EXPECT_EQ(alone.getMethodToExtract(), LocalSymmetryMethod) << "neither on";
  EXPECT_EQ(alone.getExcludeNeighboorhood(), 2);
  // The upper limit is 50, so 60 is cut to it. The value 2 seen before is what a page shows
  // without a window.
  alone.setExcludeNeighboorhood(60);
  EXPECT_EQ(alone.getExcludeNeighboorhood(), 50);
  alone.setMethodToExtract(MaximalCurvatureMethod);
  EXPECT_EQ(alone.getMethodToExtract(), MaximalCurvatureMethod);
  alone.setMethodToExtract(LocalSymmetryMethod);
  EXPECT_FALSE(child<QRadioButton>(alone, "curvatureButton").isChecked());
  alone.setMethodToExtract(5);
  EXPECT_EQ(alone.getMethodToExtract(), LocalSymmetryMethod) << "another value changes nothing";

  DrawnLeaves leaves({serratedLeaf(QSize(500, 375), 3)},
                     photograph(LeafStyle::Kind::Binary, LeafStyle::Background::Dark));
  // The tips need what the earlier modules leave in the stack, so contours, junctions and sinuses
  // are made in that order before the window is opened.
  leaves.extractContours();
  leaves.addJunctions();
  leaves.extractSinuses();
  OpenWindow open(leaves.stack());
  auto& page = open.page<ExtractPeaksConfigPage>(VelloraWindow::ExtractTipsRow);
  EXPECT_EQ(page.getMethodToExtract(), MaximalCurvatureMethod);
  EXPECT_EQ(page.getExcludeNeighboorhood(), 10);
  // Both settings are changed and then lost on the next selection, unlike those of the sinus page,
  // which come back from the last run.
  child<QRadioButton>(page, "symmetryButton").click();
  page.setExcludeNeighboorhood(30);
  select(open.window, VelloraWindow::ExtractSinusRow);
  select(open.window, VelloraWindow::ExtractTipsRow);
  EXPECT_EQ(page.getMethodToExtract(), MaximalCurvatureMethod);
  EXPECT_EQ(page.getExcludeNeighboorhood(), 10);
  ModalAnswers answers;
  answers.clickMessageBox("OK");
  child<QPushButton>(page, "processButton").click();
  EXPECT_EQ(answers.messages(), QStringList{" | Peaks extraction is complete"});
  // The detected tips are points of one item, so its size is compared with the number of
  // first-order tips in the drawing.
  EXPECT_EQ(itemsOf(leaves.stack(), 0, "Primary Peak").at(0)->getSize(),
            int(leaves.drawing(0).getLandmarks(LeafLandmark::Kind::Tip, 1).size()));
  page.resize(640, 600);
  saveGrab(page, "extractpeaksconfigpage");
}

TEST(ContourModules, RunFromTheirPagesInTheHostOnGeneratedLeaves) {
  const QString folder = testFolder();
  SampleLeafSet set;
  set.count = 3;
  set.imageSize = QSize(600, 450);
  set.teethPerSide = 3;
  set.style = photograph(LeafStyle::Kind::Colour, LeafStyle::Background::Light);
  // The set writes its pictures into a folder of their own, so that the project folder and the
  // script file beside it are not taken for slices.
  set.write(folder + "/leaves");
  QDir().mkpath(folder + "/project");
  // Replies stand before the click that needs them, since a modal dialog would otherwise block the
  // script. The light background is clicked because the leaves are drawn on one and selecting the
  // page has set the dark default.
  QStringList script = {
      "module 0",           "file " + folder + "/project", "click newProjectButton",
      "set nameEdit oaks",  "click saveAsButton",          "click doneButton",
      "module 1",           "click lightBackgroundButton", "answer OK",
      "click processButton"};
  // The junctions are added between modules 1 and 2: the extraction would delete earlier "Petiole"
  // items, and the sinus detection comes next. The order of the two ends is the one the drawing
  // gives.
  for (int i = 0; i < set.count; ++i) {
    const auto ends = set.draw(i).getJunctions();
    script << QString("add-item Petiole leaf_%1 %2 %3 %4 %5")
                  .arg(i + 1, 2, 10, QChar('0'))
                  .arg(ends[0].x())
                  .arg(ends[0].y())
                  .arg(ends[1].x())
                  .arg(ends[1].y());
  }
  script << "module 2"
         << "answer OK"
         << "click processButton"
         << "module 3"
         << "answer OK"
         << "click processButton"
         << "grab plugin " + QString::fromStdString(::testing::TempDir()) +
                "vellora_plugin_grabs/contourmodules_window.png"
         << "grab host " + QString::fromStdString(::testing::TempDir()) +
                "vellora_plugin_grabs/contourmodules_host.png";
  QFile file(folder + "/script.txt");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write((script.join('\n') + '\n').toUtf8());
  file.close();
  HostOptions options;
  options.folder = folder + "/leaves";
  options.plugin = pluginFile();
  // Ends a script that hangs, for example on a dialog without a reply.
  options.timeout = 120;
  options.script = folder + "/script.txt";
  Host host(options);
  // The host reports progress on standard output. It is captured around exec() alone and printed
  // with the assertion if the run fails.
  testing::internal::CaptureStdout();
  const int status = host.exec();
  const std::string printed = testing::internal::GetCapturedStdout();
  ASSERT_EQ(status, 0) << printed;
  for (const char* line : {"Extract Contour: 100% (leaf_03)", "Extract Sinus: 100% (leaf_03)",
                           "Extract Tips: 100% (leaf_03)"})
    EXPECT_NE(printed.find(line), std::string::npos) << line;

  Stack& stack = host.getStack();
  const EventRecorder& recorder = host.getRecorder();
  for (int i = 0; i < set.count; ++i) {
    // Draws leaf i again from the same set, so that its landmarks serve as the expected result for
    // the picture written at the start.
    const LeafDrawing drawing = set.draw(i);
    const QString slice = QString("leaf_%1").arg(i + 1, 2, 10, QChar('0'));
    // The recorded events are counted beside the items, because an item created twice and replaced
    // would leave one item in the stack but two lines here.
    EXPECT_EQ(recorder.lines().filter("modelItemCreateEvent item=Contour@" + slice).size(), 1);
    EXPECT_EQ(itemsOf(stack, i, "Contour").size(), 1u);
    const auto apex = itemsOf(stack, i, "Apex");
    ASSERT_EQ(apex.size(), 1u);
    const auto [x, y] = pointsOf(*apex[0])[0];
    // The apex may lie up to five pixels from the drawn one, since it is sought on a contour that
    // was traced and resampled.
    EXPECT_LE(std::hypot(x - drawing.getApex().pixel.x(), y - drawing.getApex().pixel.y()), 5) << i;
    EXPECT_EQ(itemsOf(stack, i, "Primary Sinus").at(0)->getSize(),
              int(drawing.getLandmarks(LeafLandmark::Kind::Sinus, 1).size()));
    EXPECT_EQ(itemsOf(stack, i, "Primary Peak").at(0)->getSize(),
              int(drawing.getLandmarks(LeafLandmark::Kind::Tip, 1).size()));
    EXPECT_EQ(recorder.lines().filter("modelItemCreateEvent item=Primary Peak@" + slice).size(), 1);
  }
}
