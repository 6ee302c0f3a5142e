// Fixtures of the measures and normalisation tests: drawn sample leaves placed as the items of
// the landmark models (their outline as the contour, their ground-truth junctions, apex,
// primary sinuses and tips), outlines on which every contour index is known, and the Python
// checks of tests/plugin/data/measures run with /usr/bin/python3.
#pragma once

#include <QString>
#include <QStringList>
#include <string>

#include "host/hostoptions.h"
#include "samples/leafdrawing.h"
#include "samples/sampleleafset.h"
#include "tests/plugin/landmark_testing.h"

class ModalAnswers;
class QGroupBox;
class Stack;
class VelloraWindow;
class ZRNStack;

// Which landmarks a drawn leaf puts into the stack besides contour, junctions and apex.
struct LeafItems {
  bool sinuses = true;
  bool peaks = true;
};

// The leaf's outline rounded to whole pixels, repeats dropped, starting on the petiole.
Points outlinePoints(const LeafDrawing& leaf);
// The rounded point of a landmark.
std::pair<int, int> pointOf(const LeafLandmark& landmark);
// Puts the leaf's landmarks as items of slice i, whose pixel width becomes pixelWidth.
void placeLeaf(Stack& stack, int i, const LeafDrawing& leaf, float pixelWidth = 1,
               LeafItems items = {});

// An outline of axis-aligned unit steps through the corners, closed back to the first; the
// index of corner k in it is corners[k] once returned. Such an outline is cached as it is.
Points unitSteps(const Points& corners, std::vector<int>& cornerIndexes);

// The outline of the box [0, 100] x [0, 40] in unit steps from (0, 20) down the left side,
// along the bottom, up the right side and back along the top, positive signed area: (0, 20 - y)
// is vertex y for y <= 20, (x, 0) vertex 20 + x, (100, y) vertex 120 + y, (100 - x, 40)
// vertex 160 + x and (0, 40 - y) vertex 260 + y. With the junctions (0, 15) and (0, 25)
// (vertices 5 and 275) and the apex (100, 20) (vertex 140) it is a blade 100 pixels long.
Points boxOutline();
// The box's vertex k.
std::pair<int, int> boxVertex(int k);
// The box leaf on slice i: contour, junctions, apex, and sinuses and peaks on the vertices
// given (none: no item).
void placeBoxLeaf(Stack& stack, int i, const std::vector<int>& sinuses = {},
                  const std::vector<int>& peaks = {}, float pixelWidth = 1);

// Creates the project "oaks" in the folder through the window's new-project form.
void createProject(VelloraWindow& window, ModalAnswers& answers, const QString& folder);
// Clicks the check box in the title of a checkable group box, as a user does.
void clickTitle(QGroupBox& box);

// The committed check of the two tables against the leaves of the stack measured afresh from
// their cached landmarks (written as leaves.json into the folder).
void checkTables(const QString& leafTable, const QString& teethTable, ZRNStack& stack, int venation,
                 const QStringList& texts, const QString& folder);

// A folder of the current test holding count sample leaves of 480 x 360 pixels in "leaves"
// and an empty "project" folder, for runs of the plug-in in the host.
struct HostLeaves {
  explicit HostLeaves(int count);
  // Runs the plug-in on the leaves with the script, written into <folder>/script.txt, for 120
  // seconds at the most.
  HostOptions options(const QString& script) const;

  QString folder, photographs, project;
  SampleLeafSet set;
};

// Runs tests/plugin/data/measures/<script> with the arguments; the exit status, the output
// (standard output and error) in output.
int runCheck(const QString& script, const QStringList& arguments, QString& output);
