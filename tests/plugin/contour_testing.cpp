/*
 * Draws leaves, writes them as pictures, builds a stack from the folder and drives the contour,
 * sinus and tip processes over it. The steps share that one stack and pass their results on as
 * items of named models, so their order matters: contours first, then junctions, sinuses and tips.
 * Before a process runs, an "OK" is prepared for the message box that would otherwise wait for a
 * user. The free functions supply shapes and styles, look items up by model name, and compute a
 * notched outline as plain points without any picture.
 */
#include "tests/plugin/contour_testing.h"

#include <gtest/gtest.h>

#include <cmath>

#include "host/photostackbuilder.h"
#include "plugin/extractcontourprocess.h"
#include "plugin/extractpeaks.h"
#include "plugin/extractsinuslocalcurvature.h"
#include "samples/sampleimagefile.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"
#include "tests/plugin/landmark_testing.h"
#include "tests/plugin/plugin_testing.h"

DrawnLeaves::DrawnLeaves(const std::vector<LeafShape>& shapes, const LeafStyle& leafStyle)
    : folder(testFolder()), style(leafStyle), observable(std::make_unique<ZRNStack>()) {
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    LeafStyle own = style;
    // Each picture gets its own noise seed, so that the noise differs between leaves but repeats
    // between runs. The copy leaves the common style untouched, which extractContours() reads
    // later.
    own.noiseSeed = quint32(i + 1);
    drawings.emplace_back(shapes[i], own);
    SampleImageFile::write(drawings.back().getImage(), file(int(i)));
  }
  // Comes after the loop because the builder reads the folder, where the pictures must already
  // lie.
  PhotoStackBuilder(folder).build(*observable);
}

QString DrawnLeaves::file(int i) const {
  // Numbers start at 1 and are padded to two digits, so slice 0 is leaf_01 and the order of names
  // equals the order of indices up to 99 pictures.
  return QString("%1/leaf_%2.tif").arg(folder).arg(i + 1, 2, 10, QChar('0'));
}

void DrawnLeaves::extractContours(int fidelity) {
  ExtractContourProcess process;
  process.setStack(*observable);
  process.setChannel(style.kind == LeafStyle::Kind::Colour ? GreenOnlyContent : GrayContent);
  process.setBackground(style.background == LeafStyle::Background::Light ? LightBackground
                                                                         : DarkBackground);
  process.setFidelity(fidelity);
  process.setImageType(style.kind == LeafStyle::Kind::Binary);
  ModalAnswers answers;
  answers.clickMessageBox("OK");
  process.run();
}

// Call it after extractContours(): a new extraction deletes the "Petiole" model together with the
// junctions in it.
void DrawnLeaves::addJunctions() {
  for (int i = 0; i < count(); ++i) {
    const auto ends = drawings[std::size_t(i)].getJunctions();
    addLandmarkItem(*observable, i, "Petiole",
                    {{ends[0].x(), ends[0].y()}, {ends[1].x(), ends[1].y()}});
  }
}

void DrawnLeaves::extractSinuses(int neighbourhood, float angle) {
  ExtractSinusLocalCurvature process;
  process.setStack(*observable);
  process.setNeigbourhood(neighbourhood);
  process.setThresholds4Sinus(angle);
  ModalAnswers answers;
  answers.clickMessageBox("OK");
  process.run();
}

void DrawnLeaves::extractTips(int divisor) {
  ExtractPeaks process;
  process.setStack(*observable);
  process.setMethodToExtract(MaximalCurvatureMethod);
  process.setExcludeNeighbourhood(divisor);
  ModalAnswers answers;
  answers.clickMessageBox("OK");
  process.run();
}

LeafShape serratedLeaf(const QSize& size, int teethPerSide, quint32 seed) {
  LeafShape shape = LeafShape::random(seed, size);
  // The seed still decides the remaining properties of the shape. Fixing these keeps the leaf
  // upright and centred.
  shape.rotation = 0;
  shape.offset = QPointF(0, 0);
  shape.sideShift = 0;
  shape.teethPerSide = teethPerSide;
  return shape;
}

LeafStyle photograph(LeafStyle::Kind kind, LeafStyle::Background background) {
  LeafStyle style;
  style.kind = kind;
  style.background = background;
  style.noise = 6;
  style.gradient = 0.25;
  return style;
}

// The pointers refer to items held by the stack, so fetch them again after a run that replaces the
// model. Items without a model are skipped before the name is read.
std::vector<const ModelItem*> itemsOf(Stack& stack, int i, const std::string& model) {
  std::vector<const ModelItem*> items;
  const StackSlice& slice = *stack.getSlice(i);
  for (int k = 0; k < slice.getNumItems(); ++k)
    if (slice.getItem(k)->getModel() && slice.getItem(k)->getModel()->getName() == model)
      items.push_back(slice.getItem(k));
  return items;
}

Points pointsOfModel(Stack& stack, int i, const std::string& model) {
  const auto items = itemsOf(stack, i, model);
  return items.empty() ? Points() : pointsOf(*items.back());
}

Points notchedLeaf(const std::vector<double>& notches, Points& junctions, Points& sinuses) {
  const double depth = 0.16, halfWidth = 11;  // of the radius; degrees
  // The blade from its junction at 90 + 2 degrees round to 450 - 2 degrees.
  const auto radius = [&](double degrees) {
    double r = 1;
    // A notch is a linear dip: 0.84 of the radius at its centre, 0.92 at 5.5 degrees and 1 from 11
    // degrees on. Where notches overlap the deeper value wins. Angles are not wrapped, so give
    // them within 92 to 448.
    for (double notch : notches)
      r = std::min(r, 1 - depth * std::max(0.0, 1 - std::fabs(degrees - notch) / halfWidth));
    return r;
  };
  const auto at = [&](double degrees) {
    const double t = degrees * M_PI / 180, r = radius(degrees);
    return std::pair<int, int>(int(std::lround(200 + 120 * r * std::cos(t))),
                               int(std::lround(200 + 160 * r * std::sin(t))));
  };
  Points outline;
  for (double degrees = 92; degrees <= 448; degrees += 0.2) {
    const auto p = at(degrees);
    // A step of 0.2 degrees moves by roughly half a pixel, so neighbouring steps often round to
    // the same point, which is stored once.
    if (outline.empty() || outline.back() != p) outline.push_back(p);
  }
  // Taken before the petiole is appended, while the ends of the list are still the ends of the
  // blade.
  junctions = {outline.front(), outline.back()};
  sinuses.clear();
  for (double notch : notches) sinuses.push_back(at(notch));
  // Down one edge of the petiole, across its end and up the other.
  const int from = outline.back().first, to = outline.front().first, step = to < from ? -1 : 1;
  for (int y = outline.back().second + 1; y <= 420; ++y) outline.push_back({from, y});
  // Leaves out both corners: the loop before has added the first and the loop after adds the
  // second. That last loop stops short of the starting point, so no point is repeated where the
  // outline closes.
  for (int x = from + step; x != to; x += step) outline.push_back({x, 420});
  for (int y = 420; y > outline.front().second; --y) outline.push_back({to, y});
  return outline;
}
