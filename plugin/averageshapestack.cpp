/*
 * Builds a stack of averaged outlines slice by slice and keeps its files provisional until the
 * end. The constructor sets up the stack and its models, which addItem later finds by name, so the
 * flags fixed there also decide which items addMean makes. Each addMean call writes a picture,
 * loads a mean, lets place scale and move it, and turns chosen vertices into items. The call to
 * write comes last, because only its success commits the files.
 */
#include "plugin/averageshapestack.h"

#include <cmath>
#include <cstdio>

#include "core/filewriteerror.h"
#include "core/lengthunit.h"
#include "core/throwerror.h"
#include "geometry/curve.h"
#include "imaging/image.h"
#include "imaging/imagesourcefile.h"
#include "imaging/pixelmatrix.h"
#include "plugin/modelsmanager.h"
#include "stack/framework/zrneventserver.h"
#include "stack/framework/zrnmodelitemevent.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"
#include "stack/stackwriter.h"

namespace {

PixelCalibration micrometres(float width) {
  LengthUnit unit;
  unit.setScale(-6);
  PixelCalibration calibration;
  calibration.setLengthUnit(unit);
  calibration.setAspectRatio(1);
  calibration.setPixelWidth(width);
  return calibration;
}

// Truncates toward zero instead of rounding: (899.9, 500.2) becomes (899, 500).
Vector<int> pixel(const Vector<float>& v) {
  Vector<int> point(2);
  point[0] = int(v[0]);
  point[1] = int(v[1]);
  return point;
}

}  // namespace

AverageShapeStack::AverageShapeStack(ModelsManager& creator, const std::string& name,
                                     const std::string& directory, bool sinuses, bool peaks,
                                     bool palmate)
    : name(name),
      directory(directory),
      sinuses(sinuses),
      peaks(sinuses && peaks),
      palmate(palmate) {
  stack.setName(name);
  stack.setAbsoluteImagesPathPolicy(true);
  stack.setImagesPath(directory);
  stack.setDefaultPixelCalibration(micrometres(1));
  creator.createModelContour(stack);
  creator.createModelPetiole(stack);
  creator.createModelApex(stack);
  // The members are tested, not the parameters of the same name: this->peaks is already false when
  // peaks were asked for without sinuses.
  if (this->sinuses) creator.createModelPrimarySinus(stack);
  if (this->peaks) creator.createModelPrimaryPeaks(stack);
}

Model& AverageShapeStack::model(const char* modelName) {
  return *stack.getModel(stack.findModel(modelName));
}

void AverageShapeStack::addItem(const char* modelName, StackSlice& slice,
                                const Vertices<int>& points) {
  auto* item = new ModelItem;
  item->setModel(&model(modelName));
  item->setSlice(&slice);
  item->setVertices(points);
  if (std::string(modelName) == "Contour") item->setClockwise(false);
  item->attach();
  // Announced after attach, so the item already has its model, slice and vertices.
  ZRNModelItemCreateEvent event(*item);
  ZRNEventServer::notifyEvent(event);
}

float AverageShapeStack::place(Curve<float>& mean) {
  const BoundingBox<float> box = mean.boundingBox();
  const Vector<float>& low = box.getVertex1();
  const Vector<float>& high = box.getVertex2();
  const float extent =
      std::max(std::fabs(low[0]) + std::fabs(high[0]), std::fabs(low[1]) + std::fabs(high[1]));
  float width = extent / 800;
  // The negated test also catches NaN, which width <= 0 would let through to the division below.
  if (!(width > 0) || !std::isfinite(width)) width = 1;
  mean /= width;
  Vector<float> shift(mean.getSpace());
  shift.setZeros();
  // Works on scaled coordinates, so it must follow the division. With the middle vertex at x = 800
  // the shift is 500 - 400 = 100: the origin lands on x = 100 and that vertex on 900.
  shift[0] = 500 - 0.5f * mean[mean.getNumVertices() / 2][0];
  shift[1] = 500;
  mean.translate(shift);
  return width;
}

void AverageShapeStack::addMean(int imageNumber, const std::string& meanFile,
                                const Vector<int>& counts, float relativePosition) {
  char number[16];
  std::snprintf(number, sizeof number, "_%02d.tif", imageNumber);
  const std::string imageName = name + number;
  PixelMatrix<int> black(1000, 1000);
  black.setZeros();
  Image image;
  black.convertToImage(image, 8);
  image.writeFile(imageName, directory, true);

  Curve<float> mean(meanFile);
  auto* slice = new StackSlice;
  slice->setName(imageName);
  ImageSourceFile source;
  source.setFilename(directory + imageName);
  slice->setImageSource(source);
  // place changes mean itself, so it has to run before the vertices are read below. The returned
  // width is what leads from pixels back to the mean's own units.
  slice->setPixelCalibration(micrometres(place(mean)));
  // Asked before addSlice, while the count is still 0 for the first slice.
  slice->setRelativePosition(stack.getNumSlices() == 0 ? 0 : relativePosition);
  slice->setStack(&stack);
  stack.addSlice(slice);

  const int n = mean.getNumVertices();
  Vertices<int> contour(2, 0, n, 0), petiole(2, 0, 2, 0), apex(2, 0, 1, 0);
  for (int k = 0; k < n; ++k) contour.append(pixel(mean[k]));
  petiole.append(pixel(mean[n - 1]));
  petiole.append(pixel(mean[0]));
  apex.append(pixel(mean[n / 2]));
  addItem("Contour", *slice, contour);
  addItem("Petiole", *slice, petiole);
  addItem("Apex", *slice, apex);
  if (!sinuses) return;

  Vertices<int> sinusPoints(2, 0, 0, 0), peakPoints(2, 0, 0, 0);
  int vertex = 0;
  // Running sums give the landmark vertices; the last count is left out because it only leads to
  // the contour's end. Eight counts of 10 with n = 80 give 10, 20, 30, 40, 50, 60, 70: 40 is the
  // apex and is skipped, and with peaks the odd i give peaks 20 and 60, the even i sinuses 10, 30,
  // 50 and 70.
  for (int i = 0; i <= counts.getSize() - 2; ++i) {
    vertex += counts[i];
    if (vertex == n / 2 || vertex >= n) continue;
    (peaks && i % 2 == 1 ? peakPoints : sinusPoints).append(pixel(mean[vertex]));
  }
  addItem("Primary Sinus", *slice, sinusPoints);
  if (!peaks) return;
  // The apex skipped in the loop joins the peaks here, so it stands last and not in contour order.
  peakPoints.append(pixel(mean[n / 2]));
  if (palmate) peakPoints.append(pixel(mean[n / 2]));
  addItem("Primary Peak", *slice, peakPoints);
}

void AverageShapeStack::write(const std::string& file) {
  StackWriter writer;
  if (!writer.write(stack, file))
    throwFileError<FileWriteError>("void AverageShapeStack::write(const std::string&)",
                                   "The stack description file cannot be written: " +
                                       writer.getError(),
                                   file);
  files.commit();
}
