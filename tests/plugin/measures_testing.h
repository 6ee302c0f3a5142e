// Fixtures of the measures and normalisation tests: drawn sample leaves placed as the items of
// the landmark models (their outline as the contour, their ground-truth junctions, apex,
// primary sinuses and tips), outlines on which every contour index is known, and the Python
// checks of tests/plugin/data/measures run with /usr/bin/python3.
#pragma once

#include <QString>
#include <QStringList>
#include <string>

#include "samples/leafdrawing.h"
#include "tests/plugin/landmark_testing.h"

class Stack;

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

// Runs tests/plugin/data/measures/<script> with the arguments; the exit status, the output
// (standard output and error) in output.
int runCheck(const QString& script, const QStringList& arguments, QString& output);
