// The process of the "Analysis" module: measures every slice's blade and each of its primary
// teeth from the slice's landmarks ("Contour", "Petiole", "Apex", "Primary Sinus", "Primary
// Peak") and writes two tab-separated tables into the output folder: prefix +
// "_LeafMeasures.txt" (one row per slice) and prefix + "_TeethMeasures.txt" (one row per
// tooth). Lengths are the slice's pixel width times pixels, areas its square times square
// pixels. Contour indices refer to the cached contour of the slice being measured (getModels).
//
// A prefix holding "/" or "..", a slice without an apex point and a table that cannot be
// written stop the run with an error; nothing else is reported before "Analysis is complete".
// The two tables replace older ones together or not at all, and a table that cannot be
// written names no slice.
// Construct, set, run once. GUI thread only.
#pragma once

#include <QString>
#include <string>

#include "geometry/edge.h"
#include "linalg/dataset.h"
#include "plugin/modelsmanager.h"

class AnalysisLeaf : public ModelsManager {
 public:
  AnalysisLeaf() = default;
  ~AnalysisLeaf() override = default;

  void setOutputPath(const QString& path) { outputPath = path.toStdString(); }
  void setPrefix(const QString& text) { prefix = text.toStdString(); }
  // The folder whose working file "subtituteString_tmp.txt" the run removes; none when empty.
  void setProjectPath(const QString& path) { projectPath = path; }
  void setProjectName(const QString& text) { projectName = text; }
  void setSpecie(const QString& text) { species = text; }
  void setGenotype(const QString& text) { genotype = text; }
  void setAge(const QString& text) { age = text; }
  void setLeafGroup(const QString& text) { leafGroup = text; }
  void setGrowthConditions(const QString& text) { growthConditions = text; }

  // Measures every slice, writes both tables (replacing older ones) and says so.
  void run();
  // Appends the measures of slice i: its leaf row i and its tooth rows.
  void process(int i);

  const DataSet& getLeafTable() const { return leafTable; }
  const DataSet& getTeethTable() const { return teethTable; }
  // The two files of the output folder and prefix.
  std::string leafTableFile() const;
  std::string teethTableFile() const;

  // Measures on the cached contour C, in pixels. The distance between the first two points of
  // the petiole item itself.
  float comptuteDistanceInterPetiole() const;
  // The largest distances from the blade axis on either side of the apex, added up.
  float computeDistanceProjectionWidth(const Vector<int>& petiole, int apex) const;
  // The signed area of the polygon C[p0] .. C[p1].
  float computeAreaLeaf(const Vector<int>& petiole) const;
  // |C[su] - C[sl]|: su the last sinus below the apex, sl the first above it (p1 without one).
  float comptuteWidthLeaf(const Vector<int>& sinuses, const Vector<int>& petiole, int apex) const;
  // From the middle of the junctions to the apex.
  Edge<float> computeSegPetioleApex(const Vector<int>& petiole, int apex) const;
  // The place of C[k]'s projection on the blade axis: 100 |Q - C[a]| / |C[a] - M|.
  float computeDistanceProjectionSinusApex(int k, const Vector<int>& petiole, int apex) const;
  float computeWidthTooth(int s, int e) const;
  // The distance from p to its orthogonal projection on the line through the edge.
  static float findVertexDistance(const Vector<float>& p, const Edge<float>& line);
  // Per contour vertex k: its distance from the line through C[s] and C[e] for s < k < e, 0
  // elsewhere.
  Vector<float> distanceSegment(int s, int e) const;
  float computeHeightTooth(int s, int e) const;
  // From the middle of C[s] and C[e] to the last primary peak strictly between them; 0 without.
  float distanceHeightMedianTooth(int s, int e) const;
  float computeHeightMedianTooth(int s, int e) const { return distanceHeightMedianTooth(s, e); }
  // Half the signed shoelace sum of the tooth.
  static float computeAireTooth(Curve<float> tooth);

 private:
  struct LeafRow;
  struct Tooth {
    int s, e, position, measuredAt;
  };

  // Where the blade width between the sinuses joins the columns of a table's first row.
  enum class WidthBetweenSinuses { AfterWidthBetweenBases, AfterPetiole, Last };

  // The texts and the leaf's values in row `row` of the table.
  void writeLeafValues(DataSet& table, int row, const LeafRow& leaf,
                       WidthBetweenSinuses column) const;
  void writeLeafRow(int row, const LeafRow& leaf);
  void writeToothRow(int row, const LeafRow& leaf, const Tooth& tooth, const Vector<int>& petiole,
                     int apex);
  // Vertices first .. last of the cached contour, open or closed.
  Curve<float> contourStretch(int first, int last, bool open) const;

  std::string outputPath;
  std::string prefix;
  DataSet leafTable;
  DataSet teethTable;
  QString projectPath;
  QString projectName;
  QString species;
  QString genotype;
  QString age;
  QString growthConditions;
  QString leafGroup;
  // The sorted primary peak indices of the slice being measured.
  Vector<int> peaks;
};
