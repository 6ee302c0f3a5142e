// The process of the "Extract Tips" module. After the temporary sinuses are settled
// (checktemporarySinus), it places on every slice one tooth tip between each pair of
// consecutive primary sinuses, by maximal positive curvature or by local symmetry, and stores
// the tips as the points of one new "Primary Peak" item per slice, announced. A stretch in
// which no vertex scores below the method's initial value gets no tip. On a pinnate leaf the
// tip found between the two sinuses around the apex is dropped again. The model is deleted
// (announced) and created anew at every run. The window's slot builds, sets and runs it.
#pragma once

#include "geometry/edge.h"
#include "plugin/methodextractpeaks.h"
#include "plugin/modelsmanager.h"
#include "plugin/venationtypevalue.h"

class ExtractPeaks : public ModelsManager {
 public:
  ExtractPeaks();
  ~ExtractPeaks() override;

  void setMethodToExtract(const MethodExtractPeaks& value) { method = value; }
  // The curvature method looks |b - a| / divisor vertices to each side of a vertex.
  void setExcludeNeighbourhood(int divisor) { excludeNeighbourhood = divisor; }
  void setVenationType(const VenationTypeValue& value) { venation = value; }

  // The whole run; nothing changes when checktemporarySinus declines.
  void run();
  // Deletes the "Primary Peak" model, announcing it, and creates it anew.
  void createModels();
  // A new tip item of slice z, given its model and slice but in no list yet.
  void createModelsItems(int z);
  // The tips of slice z. ValueError when the slice has no contour or not two junctions.
  void process(int z);

  // Scores over the whole contour (n entries), only the vertices of the stretch from sinus
  // index a to b scored; the tip is the first smallest. Curvature: pi everywhere, and for
  // a + k <= i <= b - k, k = (int)(|b - a| / c) but at least 1, the angle at i between the chords
  // to i + k and i - k, taken as 2 pi minus it where their cross product is negative.
  Vector<float> findTeethCurvature(int a, int b, int c) const;
  // Local symmetry: 10000 everywhere, and at each vertex where the perpendicular bisector of a
  // chord sliding along the flank opposite the reference asymmetry crosses the contour, the
  // absolute difference of the areas on either side (the last chord to cross there wins; a
  // crossing on the first segment scores at its inner end). A chord that has no room to slide
  // is scored whole.
  Vector<float> findTeethDiffArea(int a, int b) const;
  // The signed area difference of the two halves of the stretch cut by the bisector of its
  // chord, truncated; 0 when the bisector crosses no segment.
  int aireRef(int a, int b) const;
  // The distance of each vertex strictly between a and b to the line through them; 0 elsewhere.
  Vector<float> distanceSegment(int a, int b) const;
  static float findVertexDistance(const Vector<float>& p, const Edge<float>& edge);
  // Two distinct points of the perpendicular bisector of the chord from q to r: its midpoint m
  // and m turned a quarter from the chord.
  static Edge<float> findMediatrice(const Vector<float>& q, const Vector<float>& r,
                                    const Vector<float>& m);

 private:
  // Appends the contour point of vertex t to the tip item, which joins its model and slice.
  void addTip(int t);
  // Drops the tip between the sinuses around the apex of a pinnate leaf.
  void dropApexTip(int apex);

  int excludeNeighbourhood = 0;
  MethodExtractPeaks method = MaximalCurvatureMethod;
  VenationTypeValue venation = VenationPinnate;
};
