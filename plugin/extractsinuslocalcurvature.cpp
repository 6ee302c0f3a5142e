/*
 * Runs the detection slice by slice: run creates the models once, then process makes fresh items
 * for a slice and fills them from the curvature along its contour. The contour is re-based before
 * indexes are taken from it, since apex, junction and candidate indexes must all refer to the same
 * vertex order. The slice names that process returns decide which messages close the run.
 */
#include "plugin/extractsinuslocalcurvature.h"

#include <QMessageBox>
#include <QProgressBar>

#include "core/throwerror.h"
#include "core/valueerror.h"
#include "stack/framework/zrneventserver.h"
#include "stack/framework/zrnmodelitemevent.h"
#include "stack/framework/zrnstack.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"

ExtractSinusLocalCurvature::ExtractSinusLocalCurvature() = default;

ExtractSinusLocalCurvature::~ExtractSinusLocalCurvature() = default;

void ExtractSinusLocalCurvature::run() {
  QString reported;
  if (progressBar) progressBar->reset();
  const int n = document().getNumSlices();
  createModels();
  for (int z = 0; z < n; ++z) {
    currentSlice = z;
    advanceProgress(z, n);
    const std::string name = process(z);
    if (!name.empty()) reported += QString::fromUtf8(name.c_str()) + "\n";
  }
  if (reported.isEmpty()) {
    QMessageBox done;
    done.setText("Detection of the sinuses is complete");
    done.exec();
  } else {
    const int answer = askToKeepSingleSinuses(reported);
    // Any other answer keeps the temporary sinuses and shows no reminder.
    if (answer == QMessageBox::Yes) {
      QMessageBox reminder;
      reminder.setModal(false);
      reminder.setText("Please add manually all missing sinuses\n" + reported);
      reminder.exec();
    } else if (answer == QMessageBox::No) {
      deleteModels("Temporary Sinus", true);
      QMessageBox dropped;
      dropped.setText("All singles sinus are destroyed");
      dropped.exec();
    }
  }
  if (progressBar) progressBar->reset();
}

std::string ExtractSinusLocalCurvature::process(int z) {
  const std::string name = document().getSlice(z)->getName();
  getModels(z);
  if (!contourPoints || contourPoints->getNumVertices() == 0 || !petiolePoints ||
      petiolePoints->getNumVertices() != 2)
    throwError<ValueError>("std::string ExtractSinusLocalCurvature::process(int)",
                           "The slice has no contour or not two blade-petiole junctions");
  createModelsItems(z);
  drawApex(rebaseContour(true));

  // The apex is read back from its item and mapped to the closest contour vertex, whose index a
  // splits the blade into its two sides.
  auto apex = std::make_unique<Vertices<float>>(getModelItem(*apexItem));
  apex->removeOutside(0, 0);
  const int a = apex->closestPointMap(*contourPoints)[0];
  apexPoints = std::move(apex);
  const Vector<int> junctions = findIndexPetiole(*contourPoints);
  const int n = contourPoints->getNumVertices();
  const Vector<float> angles = computeCurvature(Curve<float>(*contourPoints), neighbourhood);

  std::string result;
  // Candidates on the bounds themselves are dropped. If the first side keeps 3 and the second 1,
  // the 3 go to the primary item, the 1 goes to the temporary item and the slice's name is
  // returned.
  const auto storeSide = [&](int first, int end, int low, int high) {
    std::vector<int> kept;
    for (int c : findSinusCandidates(angles, junctions, first, end))
      if (c > low && c < high) kept.push_back(c);
    if (kept.size() == 1) result = name;
    for (int c : kept) addPoint(kept.size() == 1 ? *temporarySinusItem : *primarySinusItem, c);
  };
  storeSide(0, a, junctions[0], a);
  storeSide(a, n - 1, a, junctions[1]);
  dropEmptyItems();
  return result;
}

void ExtractSinusLocalCurvature::addPoint(ModelItem& item, int c) {
  const Vector<float>& p = (*contourPoints)[c];
  Vector<int> point(2);
  // The cast cuts the fraction off, so (12.7, 8.2) is stored as (12, 8).
  point[0] = int(p[0]);
  point[1] = int(p[1]);
  item.detach();
  item.appendVertex(point);
  item.attach();
  ZRNModelItemCreateEvent event(item);
  ZRNEventServer::notifyEvent(event);
}
