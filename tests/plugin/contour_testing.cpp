#include "tests/plugin/contour_testing.h"

#include <gtest/gtest.h>

#include "host/photostackbuilder.h"
#include "plugin/extractcontourprocess.h"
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
    own.noiseSeed = quint32(i + 1);
    drawings.emplace_back(shapes[i], own);
    SampleImageFile::write(drawings.back().getImage(), file(int(i)));
  }
  PhotoStackBuilder(folder).build(*observable);
}

QString DrawnLeaves::file(int i) const { return QString("%1/leaf_%2.tif").arg(folder).arg(i + 1, 2, 10, QChar('0')); }

void DrawnLeaves::extractContours(int fidelity) {
  ExtractContourProcess process;
  process.setStack(*observable);
  process.setChannel(style.kind == LeafStyle::Kind::Colour ? GreenOnlyContent : GrayContent);
  process.setBackground(style.background == LeafStyle::Background::Light ? LightBackground : DarkBackground);
  process.setFidelity(fidelity);
  process.setImageType(style.kind == LeafStyle::Kind::Binary);
  ModalAnswers answers;
  answers.clickMessageBox("OK");
  process.run();
}

void DrawnLeaves::addJunctions() {
  for (int i = 0; i < count(); ++i) {
    const auto ends = drawings[std::size_t(i)].getJunctions();
    addLandmarkItem(*observable, i, "Petiole", {{ends[0].x(), ends[0].y()}, {ends[1].x(), ends[1].y()}});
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

LeafShape serratedLeaf(const QSize& size, int teethPerSide, quint32 seed) {
  LeafShape shape = LeafShape::random(seed, size);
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

std::vector<const ModelItem*> itemsOf(Stack& stack, int i, const std::string& model) {
  std::vector<const ModelItem*> items;
  const StackSlice& slice = *stack.getSlice(i);
  for (int k = 0; k < slice.getNumItems(); ++k)
    if (slice.getItem(k)->getModel() && slice.getItem(k)->getModel()->getName() == model)
      items.push_back(slice.getItem(k));
  return items;
}
