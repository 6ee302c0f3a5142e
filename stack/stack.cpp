/*
 * Keeps the stack's slices, models and standard images in vectors of owned pointers. Lookups go by
 * address or exact name and feed the neighbour queries and the mask writers. Removing a slice
 * first corrects the relative position of the slice behind it, while adding or removing a model
 * links its items to their slices or unlinks them. The volume and mask builders put slice i on
 * plane i.
 */
#include "stack/stack.h"

#include <algorithm>
#include <iostream>

#include "core/system.h"
#include "imaging/imagereader.h"
#include "imaging/imagesource.h"
#include "imaging/voxelcalibration.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"
#include "stack/stacktovolume.h"
#include "stack/standardimage.h"

namespace {

template <class T>
int indexOf(const std::vector<T*>& list, const T* object) {
  const auto found = std::find(list.begin(), list.end(), object);
  return found == list.end() ? -1 : int(found - list.begin());
}

template <class T>
int indexOfName(const std::vector<T*>& list, const std::string& name) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i]->getName() == name) return int(i);
  return -1;
}

// Grey by the header alone for 8- and 16-bit images without a palette; else by the pixels.
ImageColorContent contentOf(const StackSlice& slice, Image& image) {
  const ImageSource& source = slice.getImageSource();
  if ((source.getDepth() == 8 || source.getDepth() == 16) && !source.getColormap())
    return GrayContent;
  ImageReader().read(image, source);
  return image.colorContent();
}

}  // namespace

Stack::Stack() {
  LengthUnit micrometre;
  micrometre.setScale(-6);
  defaultPixelCalibration.setLengthUnit(micrometre);
}

// Poses are not touched by clear(); the PoseOwner destructor, which runs after this one, deletes
// them.
Stack::~Stack() { clear(); }

void Stack::setImagesPath(const std::string& path) {
  imagesPath = path;
  System::ensureDirSeparator(imagesPath);
}

void Stack::setLengthUnit(const LengthUnit& unit) {
  defaultPixelCalibration.setLengthUnit(unit);
  for (StackSlice* slice : slices) {
    // The getter gives read-only access, so a copy is changed and set back; each slice keeps its
    // own pixel sizes.
    PixelCalibration calibration = slice->getPixelCalibration();
    calibration.setLengthUnit(unit);
    slice->setPixelCalibration(calibration);
  }
}

int Stack::findSlice(const std::string& sliceName) const { return indexOfName(slices, sliceName); }

int Stack::findSlice(const StackSlice& slice) const { return indexOf(slices, &slice); }

const StackSlice* Stack::getNextSlice(const StackSlice& slice) const {
  const int i = findSlice(slice);
  return i >= 0 && i + 1 < getNumSlices() ? slices[i + 1] : &slice;
}

StackSlice* Stack::getNextSlice(const StackSlice& slice) {
  // The cast of this picks the const overload; without it the function would call itself without
  // end.
  return const_cast<StackSlice*>(static_cast<const Stack*>(this)->getNextSlice(slice));
}

const StackSlice* Stack::getPreviousSlice(const StackSlice& slice) const {
  // Must come before back(), which is undefined on an empty vector.
  if (slices.empty()) return &slice;
  const int i = findSlice(slice);
  if (i < 0) return slices.back();
  return i > 0 ? slices[i - 1] : &slice;
}

StackSlice* Stack::getPreviousSlice(const StackSlice& slice) {
  return const_cast<StackSlice*>(static_cast<const Stack*>(this)->getPreviousSlice(slice));
}

void Stack::addSlice(StackSlice* slice) { slices.push_back(slice); }

void Stack::addSlice(StackSlice* slice, int index) { slices.insert(slices.begin() + index, slice); }

// With relative slices at absolute 0, 2 and 5, taking out index 1 changes the next relative
// position from 3 to 5 - 0 = 5. Call it while the leaving slice is still listed, because both
// neighbours are found from its index.
void Stack::keepPositionBehind(int index) {
  if (index <= 0 || index + 1 >= getNumSlices()) return;
  StackSlice* next = slices[index + 1];
  if (!next->useRelativePosition()) return;
  const float behind = next->getAbsolutePosition();
  const float before = slices[index - 1]->getAbsolutePosition();
  next->setRelativePosition(behind - before);
}

void Stack::removeSlice(int index) {
  keepPositionBehind(index);
  slices.erase(slices.begin() + index);
}

void Stack::deleteSlice(int index) {
  keepPositionBehind(index);
  delete slices[index];
  slices.erase(slices.begin() + index);
}

int Stack::findModel(const std::string& modelName) const { return indexOfName(models, modelName); }

int Stack::findModel(const Model& model) const { return indexOf(models, &model); }

void Stack::addModel(Model* model) {
  models.push_back(model);
  for (int i = 0; i < model->getNumItems(); ++i) model->getItem(i)->attachToSlice();
}

void Stack::removeModel(Model* model) {
  for (int i = 0; i < model->getNumItems(); ++i) model->getItem(i)->detachFromSlice();
  // Drops the pointer wherever it is listed; for an unlisted model the list stays as it is, but
  // its items are detached all the same.
  models.erase(std::remove(models.begin(), models.end(), model), models.end());
}

void Stack::deleteModel(int index) {
  delete models[index];
  models.erase(models.begin() + index);
}

void Stack::deleteAllModels() {
  // Going from the back keeps the remaining indexes valid and lets each erase shift nothing.
  for (int i = getNumModels() - 1; i >= 0; --i) deleteModel(i);
}

bool Stack::hasGeometryModels(MPrimitive geometry) const {
  return !listGeometryModels(geometry).empty();
}

bool Stack::hasGeometryModelItems(MPrimitive geometry) const {
  for (const Model* model : listGeometryModels(geometry))
    if (model->getNumItems() > 0) return true;
  return false;
}

std::vector<const Model*> Stack::listGeometryModels(MPrimitive geometry) const {
  std::vector<const Model*> list;
  for (const Model* model : models) {
    const ModelProperties& properties = model->getProperties();
    if (properties.definesGeometry() && properties.getGeometry() == geometry) list.push_back(model);
  }
  return list;
}

void Stack::addStandardImage(StandardImage* image) { standardImages.push_back(image); }

CalibrationCurve* Stack::getCalibration(int i) { return standardImages[i]->getCalibrationCurve(); }

const CalibrationCurve* Stack::getCalibration(int i) const {
  return standardImages[i]->getCalibrationCurve();
}

CalibrationCurve* Stack::getCalibration(const std::string& imageName) {
  const int i = indexOfName(standardImages, imageName);
  return i < 0 ? nullptr : standardImages[i]->getCalibrationCurve();
}

const CalibrationCurve* Stack::getCalibration(const std::string& curveName) const {
  for (const StandardImage* image : standardImages) {
    const CalibrationCurve* curve = image->getCalibrationCurve();
    if (curve && curve->getName() == curveName) return curve;
  }
  return nullptr;
}

ImageColorContent Stack::colorContent() const {
  if (slices.empty()) return NoContent;
  // One image serves as the read buffer for all slices, and is left unread where the header
  // settles the content.
  Image image;
  const ImageColorContent first = contentOf(*slices.front(), image);
  // Any other content, as the same, leaves it full colour.
  for (std::size_t i = 1; i < slices.size() && first != FullColorContent; ++i)
    if (contentOf(*slices[i], image) != first) return FullColorContent;
  // Reached when all slices agree, or at once when the first is full colour, since no later slice
  // could change that answer.
  return first;
}

bool Stack::isRegular() const {
  // A single slice is regular, an empty stack is not.
  if (slices.size() <= 1) return !slices.empty();
  const unsigned int width = slices.front()->width(), height = slices.front()->height();
  for (std::size_t i = 0; i < slices.size(); ++i) {
    const StackSlice& slice = *slices[i];
    if (slice.width() != width || slice.height() != height) return false;
    // The first slice has none before it to be registered against, so its registration is ignored.
    if (i > 0 && !slice.getRegistration().isNull()) return false;
  }
  if (slices.size() < 3) return true;
  // Index 1 holds the first gap; the first slice's own relative position plays no part. The
  // comparison is exact and negated, so a NaN makes the stack irregular.
  const float spacing = slices[1]->getRelativePosition();
  for (std::size_t i = 2; i < slices.size(); ++i)
    if (!(slices[i]->getRelativePosition() == spacing)) return false;
  return true;
}

void Stack::clear() {
  // Slices first: each deletes its items, which leave their models.
  for (StackSlice* slice : slices) delete slice;
  slices.clear();
  for (Model* model : models) delete model;
  models.clear();
  for (StandardImage* image : standardImages) delete image;
  standardImages.clear();
  lastSegmentedSlice.clear();
  lastRegisteredSlice.clear();
}

void Stack::print(const std::string& prefix) const {
  if (!prefix.empty()) std::cout << prefix << '\n';
  std::cout << "Name = " << name << '\n';
  std::cout << "Images path = " << imagesPath << std::endl;
  for (const StackSlice* slice : slices) slice->print(" ");
  for (const Model* model : models) model->print(" ");
}

template <class T>
VoxelMatrix<T> Stack::toVoxelMatrix(ImageColorContent content) const {
  VoxelMatrix<T> volume;
  stackToVolume(*this, volume, content);
  VoxelCalibration calibration;
  calibration.setLengthUnit(getLengthUnit());
  calibration.setVoxelWidth(defaultPixelCalibration.getPixelWidth());
  calibration.setVoxelHeight(defaultPixelCalibration.getPixelHeight());
  calibration.setVoxelDepth(defaultSliceSpacing);
  volume.setVoxelCalibration(calibration);
  return volume;
}

// The template body is defined here, so just these four element types can be linked from other
// source files.
template VoxelMatrix<int> Stack::toVoxelMatrix<int>(ImageColorContent) const;
template VoxelMatrix<float> Stack::toVoxelMatrix<float>(ImageColorContent) const;
template VoxelMatrix<double> Stack::toVoxelMatrix<double>(ImageColorContent) const;
template VoxelMatrix<long double> Stack::toVoxelMatrix<long double>(ImageColorContent) const;

void Stack::writeModelItemMask(VoxelMatrix<int>& volume, const ModelItem& item, int value) const {
  const StackSlice* slice = item.getSlice();
  const int plane = slice ? findSlice(*slice) : -1;
  // Covers both an item without a slice and one whose slice is not in this stack.
  if (plane < 0) return;
  const Vertices<int>& vertices = item.getVertices();
  for (int i = 0; i < vertices.getNumVertices(); ++i) {
    const int x = vertices[i][0], y = vertices[i][1];
    // The volume is indexed plane, x, y while contains takes x, y, plane; the check skips vertices
    // drawn beyond the image edge.
    if (volume.contains(x, y, plane)) volume[plane][x][y] = value;
  }
}

void Stack::writeModelMask(VoxelMatrix<int>& volume, const Model& model, int value) const {
  for (int i = 0; i < model.getNumItems(); ++i)
    writeModelItemMask(volume, *model.getItem(i), value);
}

void Stack::writeModelMasks(VoxelMatrix<int>& volume) const {
  VoxelCalibration calibration;
  calibration.setVoxelHeight(defaultPixelCalibration.getPixelWidth());
  calibration.setVoxelWidth(defaultPixelCalibration.getPixelHeight());
  calibration.setVoxelDepth(defaultSliceSpacing);
  // The first slice sets the size for all planes; vertices of a larger slice that fall outside it
  // are skipped when marking.
  const int width = slices.empty() ? 0 : int(slices.front()->width());
  const int height = slices.empty() ? 0 : int(slices.front()->height());
  volume.setSize(width, height, getNumSlices());
  // Zero is the background, so it has to be written after sizing and before the marks.
  volume.setZeros();
  volume.setVoxelCalibration(calibration);
  // Model 0 writes 1, which keeps it apart from the background; a vertex shared by models 0 and 1
  // ends as 2.
  for (int m = 0; m < getNumModels(); ++m) writeModelMask(volume, *models[m], m + 1);
}
