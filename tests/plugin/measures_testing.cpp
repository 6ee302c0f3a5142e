/*
 * Puts leaves with known landmarks onto the slices of a stack and has the tables measured from
 * them checked by a second calculation in Python. Drawn leaves come from placeLeaf, while
 * placeBoxLeaf takes vertex numbers on an outline simple enough to work out by hand. checkTables
 * reads the landmarks back through the models, writes them to a JSON file and passes it to the
 * script with both tables, so the stack must still hold what the tables were measured on. The
 * remaining helpers drive the plug-in through its window or prepare a run in the host.
 */
#include "tests/plugin/measures_testing.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <cmath>
#include <cstdlib>

#include "imaging/pixelcalibration.h"
#include "plugin/vellorawindow.h"
#include "stack/framework/zrnstack.h"
#include "stack/stack.h"
#include "stack/stackslice.h"
#include "tests/common/programrun.h"
#include "tests/plugin/plugin_testing.h"

// Rounds the way outlinePoints does, so a landmark with the same coordinates as a point of the
// outline lands on the same pixel.
std::pair<int, int> pointOf(const LeafLandmark& landmark) {
  return {int(std::lround(landmark.point.x())), int(std::lround(landmark.point.y()))};
}

// The outline is closed without naming its first point again, so points at the end that equal the
// first are dropped. One point is kept even if the whole outline rounds to a single pixel.
Points outlinePoints(const LeafDrawing& leaf) {
  Points points;
  for (const QPointF& p : leaf.getOutline().getPolygon()) {
    const std::pair<int, int> q{int(std::lround(p.x())), int(std::lround(p.y()))};
    // Close points can round to one pixel: (3.2, 4.1) and (2.9, 4.3) both become (3, 4), which is
    // kept once.
    if (points.empty() || points.back() != q) points.push_back(q);
  }
  while (points.size() > 1 && points.back() == points.front()) points.pop_back();
  return points;
}

void placeLeaf(Stack& stack, int i, const LeafDrawing& leaf, float pixelWidth, LeafItems items) {
  PixelCalibration calibration;
  calibration.setPixelWidth(pixelWidth);
  stack.getSlice(i)->setPixelCalibration(calibration);
  addLandmarkItem(stack, i, "Contour", outlinePoints(leaf));
  const auto junctions = leaf.getJunctions();
  addLandmarkItem(stack, i, "Petiole",
                  {{junctions[0].x(), junctions[0].y()}, {junctions[1].x(), junctions[1].y()}});
  addLandmarkItem(stack, i, "Apex", {pointOf(leaf.getApex())});
  Points sinuses, peaks;
  for (const LeafLandmark& l : leaf.getLandmarks(LeafLandmark::Kind::Sinus, 1))
    sinuses.push_back(pointOf(l));
  for (const LeafLandmark& l : leaf.getLandmarks(LeafLandmark::Kind::Tip, 1))
    peaks.push_back(pointOf(l));
  // The flag alone decides: a leaf without sinuses still gets an item, an empty one, unlike in
  // placeBoxLeaf.
  if (items.sinuses) addLandmarkItem(stack, i, "Primary Sinus", sinuses);
  if (items.peaks) addLandmarkItem(stack, i, "Primary Peak", peaks);
}

// Each side adds its start but not its end, which the next side adds as its own start, so no
// corner appears twice. The corners (0, 0), (2, 0), (2, 1), (0, 1) give 6 points and the indexes
// 0, 2, 3, 5. Corners that differ in both coordinates are joined by an L, first along x, then
// along y.
Points unitSteps(const Points& corners, std::vector<int>& cornerIndexes) {
  Points points;
  cornerIndexes.clear();
  for (std::size_t k = 0; k < corners.size(); ++k) {
    cornerIndexes.push_back(int(points.size()));
    auto [x, y] = corners[k];
    // The modulo leads the last side back to the first corner.
    const auto [tx, ty] = corners[(k + 1) % corners.size()];
    while (x != tx) {
      points.emplace_back(x, y);
      x += tx > x ? 1 : -1;
    }
    while (y != ty) {
      points.emplace_back(x, y);
      y += ty > y ? 1 : -1;
    }
  }
  return points;
}

int runCheck(const QString& script, const QStringList& arguments, QString& output) {
  ProgramRun::Settings settings;
  // Puts Python's error output into the same text, so a traceback shows up in the message of the
  // failed test.
  settings.mergedChannels = true;
  const ProgramRun run = runProgram(
      "/usr/bin/python3",
      QStringList(QString(VELLORA_TEST_DATA) + "/measures/" + script) + arguments, settings);
  output = run.finished ? run.out : "python did not finish: " + run.failure;
  return run.status;
}

Points boxOutline() {
  std::vector<int> corners;
  // The walk starts in the middle of the left side, between the two junctions, so the blade runs
  // from vertex 5 to 275 without passing the end of the list. The sides add up to 20 + 100 + 40 +
  // 100 + 20 = 280 vertices.
  return unitSteps({{0, 20}, {0, 0}, {100, 0}, {100, 40}, {0, 40}}, corners);
}

// k has to lie in 0 to 279, as the access is unchecked. Vertex 140, for example, is the apex (100,
// 20).
std::pair<int, int> boxVertex(int k) { return boxOutline()[std::size_t(k)]; }

void placeBoxLeaf(Stack& stack, int i, const std::vector<int>& sinuses,
                  const std::vector<int>& peaks, float pixelWidth) {
  PixelCalibration calibration;
  calibration.setPixelWidth(pixelWidth);
  stack.getSlice(i)->setPixelCalibration(calibration);
  const Points outline = boxOutline();
  addLandmarkItem(stack, i, "Contour", outline);
  addLandmarkItem(stack, i, "Petiole", {{0, 15}, {0, 25}});
  addLandmarkItem(stack, i, "Apex", {{100, 20}});
  auto points = [&](const std::vector<int>& vertices) {
    Points chosen;
    for (int k : vertices) chosen.push_back(outline[std::size_t(k)]);
    return chosen;
  };
  // An empty list adds no item, so the models have no such points and describeLeaves writes an
  // empty list.
  if (!sinuses.empty()) addLandmarkItem(stack, i, "Primary Sinus", points(sinuses));
  if (!peaks.empty()) addLandmarkItem(stack, i, "Primary Peak", points(peaks));
}

// The folder is declared first in the struct and so is set first, which the two paths built from
// it rely on.
HostLeaves::HostLeaves(int count)
    : folder(testFolder()), photographs(folder + "/leaves"), project(folder + "/project") {
  QDir().mkpath(project);
  set.count = count;
  set.imageSize = QSize(480, 360);
  set.write(photographs);
}

// Each call overwrites the script of the one before, so the options serve one run at a time. The
// file is closed on return, before a host can read it.
HostOptions HostLeaves::options(const QString& script) const {
  HostOptions options;
  options.folder = photographs;
  options.plugin = pluginFile();
  options.timeout = 120;
  options.script = folder + "/script.txt";
  QFile file(options.script);
  // An expectation, because an assertion returns without a value and would not compile in this
  // function.
  EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << options.script.toStdString();
  file.write(script.toUtf8());
  return options;
}

void createProject(VelloraWindow& window, ModalAnswers& answers, const QString& folder) {
  // Queued before the click, which blocks while the form is open. The folder is captured by value,
  // as the answer is run later.
  answers.push([folder](QWidget& modal) {
    modal.findChild<QLineEdit*>("nameEdit")->setText("oaks");
    modal.findChild<QLineEdit*>("speciesEdit")->setText("Quercus robur");
    modal.findChild<QLineEdit*>("outputPathEdit")->setText(folder);
    auto* done = modal.findChild<QPushButton*>("doneButton");
    // A click on a disabled button does nothing, so the button is enabled here whatever the form
    // thinks of its fields.
    done->setEnabled(true);
    done->click();
  });
  window.findChild<QPushButton*>("newProjectButton")->click();
}

// The place of the check box depends on the style, so the style is asked for it. The option is
// filled by hand because the group box's own initStyleOption is protected. The click toggles the
// box, so the result depends on its state before.
void clickTitle(QGroupBox& box) {
  QStyleOptionGroupBox option;
  option.initFrom(&box);
  option.text = box.title();
  option.lineWidth = 1;
  option.textAlignment = box.alignment();
  option.subControls =
      QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxCheckBox | QStyle::SC_GroupBoxLabel;
  option.state |= box.isChecked() ? QStyle::State_On : QStyle::State_Off;
  const QRect check =
      box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, &box);
  QTest::mouseClick(&box, Qt::LeftButton, {}, check.center());
}

namespace {

// The cached landmarks of every slice, as the table check reads them.
QJsonArray describeLeaves(ZRNStack& stack, int venation, const QStringList& texts) {
  TestManager manager(stack);
  QJsonArray leaves;
  for (int i = 0; i < stack.getNumSlices(); ++i) {
    // Loads the models of slice i into the manager. Everything read from the manager below belongs
    // to the slice loaded last, so this comes first in each turn.
    manager.getModels(i);
    QJsonObject leaf;
    leaf["name"] = QString::fromStdString(stack.getSlice(i)->getName());
    leaf["pixelWidth"] = double(stack.getSlice(i)->getPixelCalibration().getPixelWidth());
    leaf["venation"] = venation;
    leaf["texts"] = QJsonArray::fromStringList(texts);
    QJsonArray contour;
    for (int k = 0; k < manager.contourPoints->getNumVertices(); ++k)
      contour.append(QJsonArray{double((*manager.contourPoints)[k][0]),
                                double((*manager.contourPoints)[k][1])});
    leaf["contour"] = contour;
    const Vector<int> junctions = manager.findIndexPetiole(*manager.contourPoints);
    leaf["junctions"] = QJsonArray{junctions[0], junctions[1]};
    leaf["apex"] = manager.getApexIndex();
    // Sorts its own copy, so the order in which landmarks were added does not reach the file: 130,
    // 10, 70 becomes 10, 70, 130.
    auto sorted = [](Vector<int> indexes) {
      indexes.sort();
      QJsonArray list;
      for (int k = 0; k < indexes.getSize(); ++k) list.append(indexes[k]);
      return list;
    };
    // Without an item there are no points to look up, so the indexes are asked for only when the
    // points exist.
    leaf["sinuses"] =
        manager.primarySinusPoints ? sorted(manager.getPrimarySinusIndexes()) : QJsonArray();
    leaf["peaks"] =
        manager.primaryPeaksPoints ? sorted(manager.getPrimaryPeaksIndexes()) : QJsonArray();
    const Vertices<float>& petiole = *manager.petiolePoints;
    leaf["petiole"] = QJsonArray{QJsonArray{double(petiole[0][0]), double(petiole[0][1])},
                                 QJsonArray{double(petiole[1][0]), double(petiole[1][1])}};
    leaves.append(leaf);
  }
  return leaves;
}

}  // namespace

void checkTables(const QString& leafTable, const QString& teethTable, ZRNStack& stack, int venation,
                 const QStringList& texts, const QString& folder) {
  const QString leaves = folder + "/leaves.json";
  QFile file(leaves);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(QJsonDocument(describeLeaves(stack, venation, texts)).toJson());
  // Closed before Python starts, as the text could otherwise still sit in the buffer and the
  // script would read a cut file.
  file.close();
  QString output;
  EXPECT_EQ(runCheck("check_tables.py", {leafTable, teethTable, leaves}, output), 0)
      << output.toStdString();
}
