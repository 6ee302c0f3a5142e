/*
 * Measures the turning angle along a contour and reduces runs of sharp concave vertices to single
 * sinus candidates. It also sets up the landmark models and the items of a slice; createModels has
 * to come before createModelsItems, which hands the model pointers to the new items.
 */
#include "plugin/extractsinus.h"

#include "stack/framework/zrnstack.h"
#include "stack/modelitem.h"

ExtractSinus::ExtractSinus() = default;

ExtractSinus::~ExtractSinus() { dropEmptyItems(); }

void ExtractSinus::createModels() {
  for (const char* name : {"Apex", "Sinus", "Primary Sinus", "Primary Peak", "Temporary Sinus"}) deleteModels(name, true);
  createModelApex();
  createModelPrimarySinus();
  createModeltemporarySinus();
}

void ExtractSinus::createModelsItems(int z) {
  StackSlice* slice = document().getSlice(z);
  for (auto [item, model] : {std::pair<ModelItem**, Model*>(&primarySinusItem, primarySinusModel),
                             std::pair<ModelItem**, Model*>(&temporarySinusItem, temporarySinusModel),
                             std::pair<ModelItem**, Model*>(&apexItem, apexModel)}) {
    *item = new ModelItem;
    (*item)->setModel(model);
    (*item)->setSlice(slice);
  }
}

void ExtractSinus::dropEmptyItems() {
  for (ModelItem** item : {&primarySinusItem, &temporarySinusItem, &apexItem})
    if (*item && (*item)->getSize() == 0) {
      // The pointer is cleared after the delete, so a second call, such as the destructor's, skips
      // it.
      delete *item;
      *item = nullptr;
    }
}

Vector<float> ExtractSinus::computeCurvature(const Curve<float>& curve, int k) {
  const int n = curve.getNumVertices();
  Vector<float> angles(n);
  angles.fill(180);
  if (k < 0) return angles;
  for (int i = k; i < n - k; ++i) {
    const Vector<float> a = curve[i - k] - curve[i];
    const Vector<float> b = curve[i + k] - curve[i];
    angles[i] = float(double(b.angle(a)) * 57.29577951308232);
    // With k = 1, the vertex at (0,0), the one before at (-1,0) and the one after at (0,1), the
    // product is 1 and 90 becomes 270; with (0,-1) after it, the product is -1 and 90 stays.
    if (b[0] * a[1] - b[1] * a[0] > 0) angles[i] = float(360 - double(angles[i]));
  }
  return angles;
}

std::vector<int> ExtractSinus::findSinusCandidates(const Vector<float>& angles, const Vector<int>&, int first,
                                                   int end) const {
  std::vector<int> candidates, run;
  bool open = false;
  for (int i = first; i < end; ++i) {
    if (thresholds4Sinus > angles[i]) {
      run.push_back(i);
      open = true;
    }
    // Vertices from the threshold up to 180 neither extend nor close the run. With k = 25 it needs
    // at least 6 vertices, as 25 / 5 = 5 has to be exceeded.
    if (angles[i] > 180 && open && int(run.size()) > neighbourhood / 5) {
      int sharpest = run.front();
      for (int j : run)
        if (angles[j] < angles[sharpest]) sharpest = j;
      candidates.push_back(sharpest);
      run.clear();
      open = false;
    }
  }
  // A run still open at the end gives no candidate.
  return candidates;
}
