/*
 * Sorts a leaf's sinuses and tips into primary and secondary ones, and on request picks out distal
 * teeth beside the apex. For a slice, process merges the landmarks into one table in contour
 * order, has the builder rank them, then empties the primary items and fills them and the
 * secondary ones from the result. Landmarks are handled as contour vertex indexes and turn into
 * points when appended to an item. findDistalTeeth runs last, since it moves points out of the
 * primary items just filled.
 */
#include "plugin/hierarchyarabidoprocess.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "plugin/leafhierarchybuilding.h"
#include "stack/modelitem.h"

namespace {

// Removes the first vertex of the item at the point, with the item out of its lists meanwhile.
void removePoint(ModelItem& item, const Vector<float>& point) {
  // Coordinates are compared after cutting the fraction of the point; with no match the item stays
  // as it is.
  for (int k = 0; k < item.getSize(); ++k)
    if (item.getVertices()[k][0] == int(point[0]) && item.getVertices()[k][1] == int(point[1])) {
      item.detach();
      item.removeVertex(k);
      item.attach();
      return;
    }
}

std::vector<int> sorted(const Vector<int>& indexes) {
  std::vector<int> list(indexes.data(), indexes.data() + indexes.getSize());
  std::sort(list.begin(), list.end());
  return list;
}

// What a sinus's orders make of it: primary when a 1 follows no 1, secondary when a 2 follows
// no 2, counting only the last 1 or 2 met.
void rankSinus(const std::vector<int>& orders, int index, std::vector<int>& primary,
               std::vector<int>& secondary) {
  // Orders 1, 3, 1, 2 put the index once in each list: the 3 is skipped and the second 1 repeats
  // the last. Orders 1, 2, 1 put it twice in primary.
  int last = 0;
  for (int order : orders) {
    if (order != 1 && order != 2) continue;
    if (order != last) (order == 1 ? primary : secondary).push_back(index);
    last = order;
  }
}

}  // namespace

HierarchyArabidoProcess::HierarchyArabidoProcess()
    : HierarchyProcess("Hierarchy process is complete") {}

void HierarchyArabidoProcess::setLimitAngle(int degrees) {
  // Degrees become radians here, 45 giving about 0.785.
  limitAngle = degrees * 0.017453292519943295;
}

void HierarchyArabidoProcess::prepareModels() {
  if (!enableDistalTeeth) return;
  createModelPrimarySinusDistal();
  createModelPrimaryPeaksDistal();
}

void HierarchyArabidoProcess::createModelsItems(int i) {
  secondaryPeaksItem = newItem(secondaryPeaksModel, i);
  secondarySinusItem = newItem(secondarySinusModel, i);
  if (!enableDistalTeeth) return;
  primarySinusDistalItem = newItem(primarySinusDistalModel, i);
  primaryPeaksDistalItem = newItem(primaryPeaksDistalModel, i);
}

Matrix<int> HierarchyArabidoProcess::initialize() const {
  const int apex = getApexIndex();
  const Vector<int> petiole = getPetioleIndex();
  const std::vector<int> sinuses = sorted(getPrimarySinusIndexes()),
                         tips = sorted(getPrimaryPeaksIndexes());
  std::vector<std::pair<int, int>> rows;
  for (int tip : tips) rows.emplace_back(tip, LeafHierarchyBuilding<float>::TipType);
  for (int sinus : sinuses) rows.emplace_back(sinus, LeafHierarchyBuilding<float>::SinusType);
  rows.emplace_back(petiole[0], LeafHierarchyBuilding<float>::PetioleType);
  rows.emplace_back(petiole[1], LeafHierarchyBuilding<float>::PetioleType);
  rows.emplace_back(apex, LeafHierarchyBuilding<float>::ApexType);
  Matrix<int> segmentation(int(rows.size()), 2);
  for (int r = 0; r < int(rows.size()); ++r) {
    segmentation(r, 0) = rows[r].first;
    segmentation(r, 1) = rows[r].second;
  }
  // Tips at 40 and 90, a sinus at 60, the petiole at 5 and 130 and the apex at 75 end up as 5, 40,
  // 60, 75, 90, 130.
  segmentation.sortRows(0);
  return segmentation;
}

float HierarchyArabidoProcess::computeArea(int start, int end) const {
  // The polygon takes vertices start to end - 1, so 10 and 14 give the four vertices 10 to 13;
  // fewer than three enclose no area.
  if (start >= end || end - start < 3) return 0;
  Curve<float> polygon(*contourPoints);
  polygon.removeOutside(start, end - 1);
  return 0.5f * polygon.twiceArea(0, 1);
}

void HierarchyArabidoProcess::process(int i) {
  getModels(i);
  if (!primarySinusPoints || primarySinusPoints->getNumVertices() == 0 || !verifyModels()) return;
  createModelsItems(i);
  const int apex = getApexIndex();
  const Matrix<int> landmarks = initialize();

  LeafHierarchyBuilding<float> builder;
  builder.setCurve(*contourPoints);
  builder.setLeafSegmentation(landmarks);
  builder.setLimitAngle(float(limitAngle));
  HierarchyTreeNode<float> firstHalf, secondHalf;
  builder.updateHierarchy(firstHalf, secondHalf);
  const Matrix<int> ranked = builder.getLeafSegmentation();
  const std::vector<std::vector<int>> status = builder.getStatus();

  empty(*primarySinusItem);
  empty(*primaryPeaksItem);
  std::vector<int> primarySinuses, secondarySinuses, primaryTips, secondaryTips;
  for (int r = 0; r < ranked.getSize1(); ++r) {
    // Row r has to mean the same landmark in all three tables: the index comes from the sorted
    // input, the type from the ranked table and a sinus's orders from status.
    const int c = landmarks(r, 0);
    switch (ranked(r, 1)) {
      case LeafHierarchyBuilding<float>::SinusType:
        rankSinus(status[r], c, primarySinuses, secondarySinuses);
        break;
      case LeafHierarchyBuilding<float>::TipType:
        primaryTips.push_back(c);
        break;
      case LeafHierarchyBuilding<float>::TipType + 1:
        secondaryTips.push_back(c);
        break;
      default:
        break;
    }
  }
  const std::pair<std::vector<int>*, ModelItem*> lists[] = {{&secondarySinuses, secondarySinusItem},
                                                            {&primarySinuses, primarySinusItem},
                                                            {&secondaryTips, secondaryPeaksItem},
                                                            {&primaryTips, primaryPeaksItem}};
  for (const auto& [list, item] : lists) {
    // Sorting restores contour order, which findDistalTeeth relies on for both primary lists.
    std::sort(list->begin(), list->end());
    for (int c : *list) append(*item, (*contourPoints)[c]);
  }
  if (enableDistalTeeth) findDistalTeeth(primarySinuses, primaryTips, apex);
}

void HierarchyArabidoProcess::findDistalTeeth(const std::vector<int>& sinuses,
                                              const std::vector<int>& tips, int apex) {
  const int pairs = int(sinuses.size()) - 1;
  std::vector<float> value(std::max(pairs, 0));
  // Entry k is the area between sinuses k and k + 1. The pair with the apex inside gets -2, a mark
  // that no absolute area can equal.
  for (int k = 0; k < pairs; ++k)
    value[k] = sinuses[k] < apex && apex < sinuses[k + 1]
                   ? -2
                   : std::fabs(computeArea(sinuses[k], sinuses[k + 1]));
  const int f = int(std::find(value.begin(), value.end(), -2.0f) - value.begin());
  // f is the marked pair; going on takes two pairs before it and five in all.
  if (f == pairs || f < 2 || pairs < 5) return;
  std::vector<int> distalSinuses, distalTips, innerSinuses;
  auto take = [&](int outer, int inner, int tip) {
    distalSinuses.push_back(sinuses[outer]);
    distalSinuses.push_back(sinuses[inner]);
    innerSinuses.push_back(sinuses[inner]);
    if (tip < int(tips.size())) distalTips.push_back(tips[tip]);
  };
  // With sinuses 10, 20, 30, 50, 60, 70 and the apex at 40, f is 2. If area 10-20 exceeds 20-30,
  // sinuses 20 and 30 and tips[1] are taken; if 60-70 exceeds 50-60, sinuses 60 and 50 and
  // tips[2]. Past the apex the tip index is one behind the pair index, which counts on no primary
  // tip in the marked pair.
  if (value[f - 2] > value[f - 1]) take(f - 1, f, f - 1);
  if (f + 2 < pairs && value[f + 2] > value[f + 1]) take(f + 2, f + 1, f);
  std::sort(distalSinuses.begin(), distalSinuses.end());
  std::sort(distalTips.begin(), distalTips.end());
  for (int d : distalSinuses) {
    if (d == apex) continue;
    // The sinus next to the apex moves from the primary to the distal item, while the outer one
    // stays primary and appears in both.
    if (std::find(innerSinuses.begin(), innerSinuses.end(), d) != innerSinuses.end())
      removePoint(*primarySinusItem, (*contourPoints)[d]);
    append(*primarySinusDistalItem, (*contourPoints)[d]);
  }
  for (int d : distalTips) {
    if (d == apex) continue;
    removePoint(*primaryPeaksItem, (*contourPoints)[d]);
    append(*primaryPeaksDistalItem, (*contourPoints)[d]);
  }
}
