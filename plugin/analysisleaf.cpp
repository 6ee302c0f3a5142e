/*
 * Measures the leaf outline of each slice into two tables, one row per slice and one per tooth.
 * run checks the settings, passes the slices through process and then saves both tables together.
 * process finds the petiole, apex and sinuses as contour vertex indexes; lengths and areas stay in
 * pixels until process or writeToothRow scales them. The teeth are the stretches between
 * neighbouring sinuses, plus a terminal one across the apex for venationType 1. The member peaks
 * is shared state: process refills it before distanceHeightMedianTooth reads it.
 */
#include "plugin/analysisleaf.h"

#include <QFile>
#include <QMessageBox>
#include <cmath>
#include <limits>
#include <vector>

#include "core/filetransaction.h"
#include "core/throwerror.h"
#include "core/valueerror.h"
#include "plugin/projectfile.h"
#include "stack/stack.h"
#include "stack/stackslice.h"

namespace {

const float notANumber = std::numeric_limits<float>::quiet_NaN();

float distance(const Vector<float>& a, const Vector<float>& b) {
  const float dx = a[0] - b[0], dy = a[1] - b[1];
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

// The values of one slice's leaf row, which its tooth rows repeat.
struct AnalysisLeaf::LeafRow {
  std::string slice;
  // Lengths are already calibrated. widthIS stays NaN unless both sides of the apex have at least
  // two sinuses.
  float calibration, length, widthBB, widthIS, area, perimeter, petioleWidth;
  int upper, lower, terminal, total;
  bool hasSinuses;
};

std::string AnalysisLeaf::leafTableFile() const {
  return outputPath + "/" + prefix + "_LeafMeasures.txt";
}

std::string AnalysisLeaf::teethTableFile() const {
  return outputPath + "/" + prefix + "_TeethMeasures.txt";
}

void AnalysisLeaf::run() {
  if (!prefix.empty() && !ProjectFile::isPlainName(QString::fromStdString(prefix)))
    throwError<ValueError>("void AnalysisLeaf::run()",
                           "The prefix " + prefix +
                               " may not hold \"/\" or \"..\": the tables would leave the output "
                               "folder");
  if (outputPath.empty())
    throwError<ValueError>("void AnalysisLeaf::run()", "Choose the output folder of the tables");
  // A missing file is no error, as the result of remove is ignored.
  if (!projectPath.isEmpty()) QFile::remove(projectPath + "/subtituteString_tmp.txt");
  const int n = document().getNumSlices();
  for (int j = 0; j < n; ++j) {
    advanceProgress(j, n);
    // An error thrown here leaves run before any save, so one failing slice means that no table is
    // written.
    process(j);
  }
  // Both tables or neither; a table that cannot be written is no slice's failure.
  currentSlice = -1;
  FileTransaction tables;
  leafTable.save(leafTableFile(), true);
  teethTable.save(teethTableFile(), true);
  tables.commit();
  QMessageBox box;
  box.setText("Analysis is complete");
  box.exec();
}

// The width between sinuses is written at the one place that column selects; the other values keep
// their order.
void AnalysisLeaf::writeLeafValues(DataSet& table, int row, const LeafRow& leaf,
                                   WidthBetweenSinuses column) const {
  table.setValue("Species", row, species.toStdString());
  table.setValue("Genotype", row, genotype.toStdString());
  table.setValue("Age", row, age.toStdString());
  table.setValue("Leaf_Group", row, leafGroup.toStdString());
  table.setValue("Growth_Conditions", row, growthConditions.toStdString());
  table.setValue("Slice_Name", row, leaf.slice);
  table.setValue("Calibration", row, leaf.calibration);
  table.setValue("Blade_Length", row, leaf.length);
  table.setValue("Blade_Width(BB)", row, leaf.widthBB);
  const auto widthIS = [&](WidthBetweenSinuses here) {
    if (column == here) table.setValue("Blade_Width(IS)", row, leaf.widthIS);
  };
  widthIS(WidthBetweenSinuses::AfterWidthBetweenBases);
  table.setValue("Blade_Area", row, leaf.area);
  table.setValue("Blade_Perimeter", row, leaf.perimeter);
  table.setValue("Petiole_Width", row, leaf.petioleWidth);
  widthIS(WidthBetweenSinuses::AfterPetiole);
  table.setValue("Upper_Teeth_Number", row, leaf.upper);
  table.setValue("Lower_Teeth_Number", row, leaf.lower);
  table.setValue("Terminal_Teeth_Number", row, leaf.terminal);
  table.setValue("Total_Teeth_Number", row, leaf.total);
  widthIS(WidthBetweenSinuses::Last);
}

void AnalysisLeaf::writeLeafRow(int row, const LeafRow& leaf) {
  writeLeafValues(leafTable, row, leaf,
                  leaf.hasSinuses ? WidthBetweenSinuses::AfterPetiole : WidthBetweenSinuses::Last);
}

// Repeats the leaf's values ahead of the tooth's own. Lengths are scaled by the pixel width once,
// the area twice.
void AnalysisLeaf::writeToothRow(int row, const LeafRow& leaf, const Tooth& tooth,
                                 const Vector<int>& petiole, int apex) {
  writeLeafValues(teethTable, row, leaf, WidthBetweenSinuses::AfterWidthBetweenBases);

  const float pw = leaf.calibration;
  const float width = computeWidthTooth(tooth.s, tooth.e) * pw;
  const float height = computeHeightTooth(tooth.s, tooth.e) * pw;
  const float tip = computeDistanceProjectionSinusApex(tooth.measuredAt, petiole, apex);
  teethTable.setValue("Tooth_Position", row, tooth.position);
  teethTable.setValue("Tooth_Width", row, width);
  teethTable.setValue("Tooth_Height (altitude)", row, height);
  teethTable.setValue("Tooth_Height (median)", row,
                      computeHeightMedianTooth(tooth.s, tooth.e) * pw);
  teethTable.setValue("Tooth_Height/Tooth_Width", row, std::fabs(height / width));
  teethTable.setValue(
      "Tooth_Area", row,
      std::fabs(computeAireTooth(contourStretch(tooth.s, tooth.e, false)) * pw * pw));
  // Counts vertices, both ends included, instead of summing segment lengths: s = 10 and e = 25
  // give 16, or 8 at a pixel width of 0.5.
  teethTable.setValue("Tooth_Perimeter", row, float(tooth.e - tooth.s + 1) * pw);
  teethTable.setValue("Tooth_Position_From_The_Tip", row, tip);
  teethTable.setValue("Tooth_Position_From_The_Base", row, 100 - tip);
}

// Refuses a slice without contour or apex before writing any row. Tooth rows continue after those
// already in the table, while the leaf row is the slice index.
void AnalysisLeaf::process(int i) {
  int row = teethTable.size()[0];
  getModels(i);
  if (!contourPoints || contourPoints->getNumVertices() == 0)
    throwError<ValueError>("void AnalysisLeaf::process(int)",
                           "The slice has no contour: run Extract Contour");
  const int a = getApexIndex();
  if (a < 0)
    throwError<ValueError>("void AnalysisLeaf::process(int)",
                           "The slice has no apex point: run Extract Sinus or add the apex");
  const Vector<int> petiole = findIndexPetiole(*contourPoints);
  const StackSlice& slice = *document().getSlice(i);
  const float pw = slice.getPixelCalibration().getPixelWidth();

  // Filled by position, so the values must follow the field order of LeafRow. The perimeter is the
  // number of contour steps between the petiole vertices: indexes 20 and 400 give 380 pixels.
  LeafRow leaf{slice.getName(),
               pw,
               comptuteLengthLeaf(petiole, a) * pw,
               computeDistanceProjectionWidth(petiole, a) * pw,
               notANumber,
               computeAreaLeaf(petiole) * pw * pw,
               float(petiole[1] - petiole[0]) * pw,
               comptuteDistanceInterPetiole() * pw,
               0,
               0,
               0,
               0,
               primarySinusPoints && primarySinusPoints->getNumVertices() > 0};
  // Without sinuses the tooth counts stay 0, even for venationType 1, and the slice adds no tooth
  // rows.
  if (!leaf.hasSinuses) return writeLeafRow(i, leaf);

  // The split at the apex and comptuteWidthLeaf both rely on ascending order.
  Vector<int> sinuses = getPrimarySinusIndexes();
  sinuses.sort();
  // Replaced even when the slice has no peaks model, so that the previous slice's peaks do not
  // carry over.
  peaks = primaryPeaksPoints ? getPrimaryPeaksIndexes() : Vector<int>();
  peaks.sort();
  std::vector<int> up, down;
  // A sinus exactly at the apex goes to down. Both lists stay ascending, so up ends and down
  // starts next to the apex.
  for (int k = 0; k < sinuses.getSize(); ++k) (sinuses[k] < a ? up : down).push_back(sinuses[k]);
  const int nU = int(up.size()), nL = int(down.size());
  // n sinuses on one side enclose n - 1 teeth; a single sinus encloses none.
  leaf.upper = nU > 0 ? nU - 1 : 0;
  leaf.lower = nL > 0 ? nL - 1 : 0;
  // Two sinuses on each side ensure that comptuteWidthLeaf finds one below the apex; otherwise its
  // su would stay -1 and be used as an index.
  if (leaf.upper >= 1 && leaf.lower >= 1)
    leaf.widthIS = comptuteWidthLeaf(sinuses, petiole, a) * pw;
  const bool palmate = venationType == 1;
  leaf.terminal = palmate ? 1 : 0;
  leaf.total = leaf.upper + leaf.lower + leaf.terminal;
  writeLeafRow(i, leaf);

  std::vector<Tooth> teeth;
  // Teeth are numbered from the apex outwards: with up = {10, 25, 40}, k = 1 spans 25 to 40 and k
  // = 2 spans 10 to 25. Each is measured at its end nearer the apex.
  for (int k = 1; k <= leaf.upper; ++k)
    teeth.push_back({up[nU - k - 1], up[nU - k], k, up[nU - k]});
  if (palmate) {
    // Position 0 marks the terminal tooth. Without a sinus before the apex it starts at contour
    // vertex 0.
    const int s = nU > 0 ? up.back() : 0;
    const int e = nL > 0 ? down.front() : sinuses[sinuses.getSize() - 1];
    teeth.push_back({s, e, 0, s});
  }
  for (int k = 1; k <= leaf.lower; ++k) teeth.push_back({down[k - 1], down[k], k, down[k - 1]});
  for (const Tooth& tooth : teeth) writeToothRow(row++, leaf, tooth, petiole, a);
}

// Both end vertices are included, hence the + 1 in the size.
Curve<float> AnalysisLeaf::contourStretch(int first, int last, bool open) const {
  Curve<float> part(2, 0, last - first + 1, 0, open);
  for (int k = first; k <= last; ++k) part.append((*contourPoints)[k]);
  return part;
}

// Needs petiolePoints to hold at least two vertices; the result is in pixels.
float AnalysisLeaf::comptuteDistanceInterPetiole() const {
  return distance((*petiolePoints)[0], (*petiolePoints)[1]);
}

// The axis runs from the midpoint between the petiole vertices to the apex, so a projection
// parameter is 0 at the petiole and 1 at the apex.
Edge<float> AnalysisLeaf::computeSegPetioleApex(const Vector<int>& petiole, int apex) const {
  const Vector<float>& p = (*contourPoints)[petiole[0]];
  const Vector<float>& q = (*contourPoints)[petiole[1]];
  Edge<float> axis(2);
  for (int c = 0; c < 2; ++c) {
    axis[0][c] = (p[c] + q[c]) * 0.5f;
    axis[1][c] = (*contourPoints)[apex][c];
  }
  return axis;
}

// Distance to the infinite line, as t is not clamped to the segment. For the line (0, 0) to (4, 0)
// and p = (1, 3), t is 0.25, the foot (1, 0) and the result 3. The line's two points must differ,
// or the division by norm gives NaN.
float AnalysisLeaf::findVertexDistance(const Vector<float>& p, const Edge<float>& line) {
  const Vector<float>& a = line[0];
  const Vector<float>& b = line[1];
  const float dx = b[0] - a[0], dy = b[1] - a[1];
  const float norm = std::sqrt(dx * dx + dy * dy);
  const float t = ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / norm / norm;
  const float ex = a[0] + t * dx - p[0], ey = a[1] + t * dy - p[1];
  return std::sqrt(ex * ex + ey * ey);
}

// Adds the largest distance from the axis before the apex to the largest after it, so the two
// vertices need not lie opposite each other. An empty range contributes 0.
float AnalysisLeaf::computeDistanceProjectionWidth(const Vector<int>& petiole, int apex) const {
  const Edge<float> axis = computeSegPetioleApex(petiole, apex);
  auto widest = [&](int first, int last) {
    float w = 0;
    for (int k = first; k < last; ++k)
      w = std::max(w, findVertexDistance((*contourPoints)[k], axis));
    return w;
  };
  return widest(petiole[0], apex) + widest(apex, petiole[1]);
}

float AnalysisLeaf::computeAreaLeaf(const Vector<int>& petiole) const {
  return contourStretch(petiole[0], petiole[1], false).twiceArea(0, 1) * 0.5f;
}

float AnalysisLeaf::comptuteWidthLeaf(const Vector<int>& sinuses, const Vector<int>& petiole,
                                      int apex) const {
  // The upward scan ends on the last sinus below the apex, the downward scan on the first above
  // it: {10, 40, 70, 90} with apex 50 gives 40 and 70.
  int su = -1, sl = petiole[1];
  for (int k = 0; k < sinuses.getSize(); ++k)
    if (sinuses[k] < apex) su = sinuses[k];
  for (int k = sinuses.getSize() - 1; k >= 0; --k)
    if (sinuses[k] > apex) sl = sinuses[k];
  return distance((*contourPoints)[su], (*contourPoints)[sl]);
}

// Percentage of the axis length between the apex and the projection of vertex k: t = 0.25 gives
// 75. The distance is unsigned, so a projection beyond the apex also counts as positive.
float AnalysisLeaf::computeDistanceProjectionSinusApex(int k, const Vector<int>& petiole,
                                                       int apex) const {
  const Edge<float> axis = computeSegPetioleApex(petiole, apex);
  const Vector<float>& m = axis[0];
  const Vector<float>& tip = axis[1];
  const Vector<float>& p = (*contourPoints)[k];
  const float dx = tip[0] - m[0], dy = tip[1] - m[1];
  const float length = std::sqrt(dx * dx + dy * dy);
  const float t = ((p[0] - m[0]) * dx + (p[1] - m[1]) * dy) / length / length;
  Vector<float> q(2);
  q[0] = m[0] + t * dx;
  q[1] = m[1] + t * dy;
  return 100 * distance(q, tip) / length;
}

float AnalysisLeaf::computeWidthTooth(int s, int e) const {
  return distance((*contourPoints)[s], (*contourPoints)[e]);
}

// Indexed by contour vertex, not by place within the tooth. Entries other than those strictly
// between s and e must read 0, and fresh storage is uninitialised, so setZeros comes first.
Vector<float> AnalysisLeaf::distanceSegment(int s, int e) const {
  Vector<float> distances(contourPoints->getNumVertices());
  distances.setZeros();
  Edge<float> line(2);
  line[0] = (*contourPoints)[s];
  line[1] = (*contourPoints)[e];
  for (int k = s + 1; k < e; ++k) distances[k] = findVertexDistance((*contourPoints)[k], line);
  return distances;
}

// The zero entries make the height 0 when no vertex lies between s and e.
float AnalysisLeaf::computeHeightTooth(int s, int e) const { return distanceSegment(s, e).max(); }

// Measures from the middle of the chord s to e to the last peak strictly between them; 0 when
// there is none.
float AnalysisLeaf::distanceHeightMedianTooth(int s, int e) const {
  int t = -1;
  for (int k = 0; k < peaks.getSize(); ++k)
    if (peaks[k] > s && peaks[k] < e) t = peaks[k];
  if (t < 0) return 0;
  const Vector<float>& a = (*contourPoints)[s];
  const Vector<float>& b = (*contourPoints)[e];
  Vector<float> middle(2);
  middle[0] = (a[0] + b[0]) * 0.5f;
  middle[1] = (a[1] + b[1]) * 0.5f;
  return distance(middle, (*contourPoints)[t]);
}

// The result is in square pixels; writeToothRow drops its sign and scales it.
float AnalysisLeaf::computeAireTooth(Curve<float> tooth) { return tooth.twiceArea(0, 1) * 0.5f; }
