// The base of every Vellora process and its only way to the landmarks of the stack. It holds
// the stack and the main window's progress bar (neither owned), creates the eleven named
// landmark models, fills a cache of one slice's landmarks (getModels) and maps landmark points
// to contour indices, snaps and re-bases landmarks on the contour, and checks the landmarks
// before the tip extraction and the hierarchies.
//
// The cache: after getModels(i) the slice's contour is a closed float curve of non-negative
// signed area (resampled to about one vertex per pixel of perimeter when its perimeter exceeds
// its vertex count), the other landmarks float point sets, each with the item it came from; the
// last item of a model in the slice's item order is the one cached, and a landmark without an
// item leaves both empty. A contour index is the position of a vertex of the cached contour;
// a point stands for the nearest contour vertex, the lowest index winning ties.
//
// Model creations are announced with model-creation events, snapping and re-basing through
// item vertex-change actions applied at once, the apex drawn with an item-creation event;
// model deletions and the hierarchy's refilled items are not announced. As an event client it
// is registered with the event server for its whole lifetime. GUI thread only.
#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "geometry/curve.h"
#include "geometry/vertices.h"
#include "linalg/qavelvector.h"
#include "stack/framework/zrneventclient.h"

class Model;
class ModelItem;
class QProgressBar;
class Stack;
class ZRNStack;

class ModelsManager : public ZRNEventClient {
 public:
  ModelsManager();
  ~ModelsManager() override;

  void setStack(ZRNStack& value);
  void setProgressBar(QProgressBar& bar);
  void setVenationType(int value) { venationType = value; }
  int getVenationType() const { return venationType; }

  // Before slice i of n (from 0): the bar at (int)((float)(i + 1) / (float)n * 100).
  void advanceProgress(int i, int n);
  // The slice of the last getModels or getModelsForResampling, -1 before the first.
  int getCurrentSlice() const { return currentSlice; }
  // Its name, empty when there is none.
  QString getCurrentSliceName() const;

  // The landmark models, each added to the process's stack (or the given one), kept in its
  // model handle and announced. A creator never looks for an older model of the name.
  void createModelContour();
  void createModelPetiole();
  void createModelApex();
  void createModelPrimarySinus();
  void createModelPrimarySinusDistal();
  void createModelSecondarySinus();
  void createModeltemporarySinus();
  void createModelPrimaryPeaks();
  void createModelPrimaryPeaksDistal();
  void createModelSecondaryPeaks();
  void createModelSmoothBlade();
  void createModelContour(Stack& target);
  // Point size 1 instead of 7.
  void createModelPetiole(Stack& target);
  void createModelApex(Stack& target);
  void createModelPrimarySinus(Stack& target);
  void createModelPrimaryPeaks(Stack& target);
  // Deletes every model of that name from the process's stack, with its items; the model
  // handles and cached items that named them become empty. When announced, each deletion is
  // told with a model-deletion event before the model goes, so that views drop its items.
  void deleteModels(const std::string& name, bool announced = false);

  // Fills the cache for slice i; changes nothing in the stack.
  void getModels(int i);
  // The item as a closed float curve, oriented to a non-negative signed area and resampled to
  // its perimeter truncated when the perimeter exceeds its vertex count; otherwise the item's
  // own vertices in its order.
  Curve<float> getCurveModelItem(const ModelItem& item) const;
  // The item's vertices as floats, in its order.
  Vertices<float> getModelItem(const ModelItem& item) const;
  // Whether the cache holds one apex point, two petiole points, a primary sinus, a primary
  // peak and a contour of more than three vertices.
  bool verifyModels() const;

  // Contour indices of the cached points, one per point in the set's order; -1 for each when
  // the cache holds no contour. getApexIndex maps the first apex point, -1 without one.
  int getApexIndex() const;
  Vector<int> getPetioleIndex() const;
  Vector<int> getPrimarySinusIndexes() const;
  Vector<int> getSecondarySinusIndexes() const;
  Vector<int> getPrimarySinusDistalIndexes() const;
  Vector<int> getPrimaryPeaksIndexes() const;
  Vector<int> getSecondaryPeaksIndexes() const;
  Vector<int> getPrimaryPeaksDistalIndexes() const;
  Vector<int> getIndexes(const Vertices<float>& points) const;

  // The contour indices on the curve of the first two petiole points, the smaller first;
  // ValueError for a petiole of fewer than two points.
  Vector<int> findIndexPetiole(const Curve<float>& curve) const;
  // The index in [first, last) farthest from the middle of vertices first and last, distances
  // in whole pixels, the first of equal maxima; 0 when the range is empty.
  int findIndexMaxDistance(const Curve<float>& curve, int first, int last) const;
  // For a petiole pair p0 <= p1: (start, apex), the middle of the petiole stretch and the apex
  // on the stretch of larger area.
  Vector<int> findPoints(Curve<float>& curve, Vector<int>& petiole) const;
  // Appends the contour vertex to the apex item (made by the caller), which ends last in its
  // model's and slice's lists, and announces it.
  void drawApex(int index);
  // The petiole item becomes its points' nearest contour vertices, in increasing contour
  // order; the cache keeps the points from before.
  void putPetiolesOnCurve();
  // The same for the primary sinus item, in the order of its points.
  void putSinusOnCurve();
  // Rotates the curve to start at the origin and writes it into the contour item as its pixel
  // contour.
  void putOriginContour(Curve<float>& curve, int origin);
  // Re-bases the cached contour of the slice: it starts at the first junction of the petiole
  // item, then in the middle of the petiole stretch. When stored, the petiole item becomes its
  // junctions' nearest contour vertices, in its own order, and the contour item the contour as
  // stored. The apex index on the re-based contour.
  int rebaseContour(bool stored);
  // The curve's vertices truncated, oriented to a non-negative signed area. Off the pixel grid
  // (resampled), a vertex is repeated wherever truncation lengthened the curve, so that its
  // perimeter stays within its vertex count: reading it back takes it as it is.
  static Curve<int> pixelContour(const Curve<float>& curve);
  // The contour item that re-basing stores for the re-based cached contour: its pixel contour,
  // re-based on itself at the junctions snapped onto it when the cache was resampled, so that
  // a second re-basing leaves it as it is.
  Curve<int> storedContour(const Curve<float>& curve) const;
  // The distance in pixels from the middle of the two petiole vertices to the apex vertex.
  float comptuteLengthLeaf(const Vector<int>& petiole, int apex) const;
  // The item's vertices as floats times the factor.
  Vertices<float> getModelItemCalibration(const ModelItem& item, float factor) const;
  // Fills the contour (scaled by the slice's pixel width, oriented, not resampled), petiole,
  // apex, primary sinus and primary peak points of slice i, telling duplicate primary sinus and
  // peak items in a message box. Always true.
  bool getModelsForResampling(int i);

  // A landmark of the blade integrity check: its type, its contour index and its point as the
  // item holds it.
  struct BladeLandmark {
    enum Type { Apex = 0, FirstJunction = 1, SecondJunction = 2, Sinus = 3, Tip = 4 };
    Type type;
    int index;
    int x, y;
  };
  // One problem that the blade integrity check finds. The order problems name the two
  // consecutive landmarks (along the re-based contour) that do not fit; the junction problems
  // the misplaced landmark and the junction; the tip count the apex, sinuses and tips.
  struct BladeProblem {
    enum Kind {
      NoBlade,
      SmallBlade,        // found: the contour's vertex count
      NoApex,
      NoPetiole,
      PetioleCount,      // found: the number of junctions; landmarks: the junctions
      TipCount,          // found: tips, expected: tips expected; the apex, sinuses and tips
      FirstJunction,     // landmarks: the first row, the first junction
      SinusExpected,     // without tips, a landmark other than a sinus where one belongs
      TipExpected,       // a sinus not followed by a tip
      SinusAfterTip,     // a tip not followed by a sinus
      SecondJunction     // landmarks: the last row, the second junction
    };
    Kind kind;
    bool afterApex = false;
    std::vector<BladeLandmark> landmarks = {};
    int found = 0, expected = 0;
  };

  // Before the tip extraction: merges single temporary sinuses into the primary sinuses of
  // their side and asks the user about the slices left with single sinuses. Slices without an
  // apex point are skipped and named in a message. Whether the tip extraction may go on.
  bool checktemporarySinus();
  // The blade integrity check of slice i: re-bases its contour at the petiole and lists every
  // problem of its landmarks in the message (empty when it passed).
  void integretyBlade(int i, std::string& message);
  // The problems behind integretyBlade's message, one per text in its order. The petiole and
  // contour items are re-based only when stored; otherwise the stack is left as it was.
  std::vector<BladeProblem> checkBlade(int i, bool stored);
  // Folds every sinus and tip into fresh "Primary Sinus" and "Primary Peak" models and makes
  // empty "Secondary Sinus", "Secondary Peak" and "Smooth Blade" models.
  void createModelsForHierarchy();

 protected:
  // The stack document part of the process's stack.
  Stack& document() const;
  // Forgets every cached point set and item.
  void clearCache();
  // Asks, in a warning that lists the slices, whether to keep all single sinuses; the button
  // clicked (QMessageBox::Yes by default).
  static int askToKeepSingleSinuses(const QString& slices);

  int venationType = 0;
  ZRNStack* stack = nullptr;
  QProgressBar* progressBar = nullptr;

  std::unique_ptr<Curve<float>> contourPoints;
  std::unique_ptr<Vertices<float>> petiolePoints;
  std::unique_ptr<Vertices<float>> apexPoints;
  std::unique_ptr<Vertices<float>> primarySinusPoints;
  std::unique_ptr<Vertices<float>> secondarySinusPoints;
  std::unique_ptr<Vertices<float>> primarySinusDistalPoints;
  std::unique_ptr<Vertices<float>> temporarySinusPoints;
  std::unique_ptr<Vertices<float>> primaryPeaksPoints;
  std::unique_ptr<Vertices<float>> secondaryPeaksPoints;
  std::unique_ptr<Vertices<float>> primaryPeaksDistalPoints;

  Model* contourModel = nullptr;
  Model* petioleModel = nullptr;
  Model* apexModel = nullptr;
  Model* primarySinusModel = nullptr;
  Model* primarySinusDistalModel = nullptr;
  Model* secondarySinusModel = nullptr;
  Model* temporarySinusModel = nullptr;
  Model* primaryPeaksModel = nullptr;
  Model* primaryPeaksDistalModel = nullptr;
  Model* secondaryPeaksModel = nullptr;
  Model* smoothBladeModel = nullptr;

  ModelItem* contourItem = nullptr;
  ModelItem* petioleItem = nullptr;
  ModelItem* apexItem = nullptr;
  ModelItem* primarySinusItem = nullptr;
  ModelItem* secondarySinusItem = nullptr;
  ModelItem* primarySinusDistalItem = nullptr;
  ModelItem* temporarySinusItem = nullptr;
  ModelItem* primaryPeaksItem = nullptr;
  ModelItem* secondaryPeaksItem = nullptr;
  ModelItem* primaryPeaksDistalItem = nullptr;
  ModelItem* smoothBladeItem = nullptr;

  int currentSlice = -1;

 private:
  struct LandmarkStyle;
  static const LandmarkStyle& style(const char* name);
  // Adds and announces a model of that name and style to the target; the handle names it. A
  // point size given replaces the style's.
  void createModel(Stack& target, const char* name, Model*& handle,
                   std::optional<float> pointSize = std::nullopt);
  // The cached point set and item of a landmark model name other than "Contour"; false for
  // another name.
  bool cacheEntry(const std::string& name, std::unique_ptr<Vertices<float>>*& points,
                  ModelItem**& item);
  // Empties the model handles and cached items that name the model or its items.
  void forget(const Model& model);
  // Rewrites the item with the nearest contour vertices of the points, sorted or not.
  void snapOnContour(ModelItem& item, const Vertices<float>& points, bool sorted);
  // Rotates the curve to start at the vertex nearest the first junction, then at the middle of
  // the petiole stretch; findPoints' (start, apex) on the curve as it was in between.
  Vector<int> rebaseCurve(Curve<float>& curve, const Vertices<float>& junctions) const;
  // The order checks of the landmark table, sorted by contour index.
  static void checkOrder(const std::vector<BladeLandmark>& rows, bool noTips,
                         std::vector<BladeProblem>& problems);
};
