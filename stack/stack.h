// The stack document: ordered slices (one image each, with the items drawn on it), the models
// that classify those items, the standard images that carry calibration curves and the
// viewing poses, with the defaults a new slice takes, the images path and its writing policy.
// It owns everything it lists; adding a slice or a standard image does not set its back
// reference (the caller calls setStack). Indexes and objects passed in must be valid and
// listed. Not copyable; the observable stack derives from it virtually.
#pragma once

#include <string>
#include <vector>

#include "core/lengthunit.h"
#include "imaging/image.h"
#include "imaging/pixelcalibration.h"
#include "imaging/voxelmatrix.h"
#include "stack/mprimitive.h"
#include "stack/poseowner.h"

class CalibrationCurve;
class Model;
class ModelItem;
class StackSlice;
class StandardImage;

class Stack : public PoseOwner {
 public:
  // No slice, model, standard image or pose; empty texts, false flags, spacing and thickness
  // 0, the default pixel calibration in micrometres.
  Stack();
  ~Stack() override;

  void setName(const std::string& text) { name = text; }
  const std::string& getName() const { return name; }
  void setAnnotation(const std::string& text) { annotation = text; }
  const std::string& getAnnotation() const { return annotation; }
  // A path that is not empty is stored ending with "/".
  void setImagesPath(const std::string& path);
  const std::string& getImagesPath() const { return imagesPath; }
  // Whether the writer writes image directories as they are (else relative to the file).
  void setAbsoluteImagesPathPolicy(bool absolute) { absoluteImagesPathPolicy = absolute; }
  bool getAbsoluteImagesPathPolicy() const { return absoluteImagesPathPolicy; }
  void setInvertedZAxis(bool inverted) { invertedZAxis = inverted; }
  bool hasInvertedZAxis() const { return invertedZAxis; }
  void setDefaultSliceThickness(float value) { defaultSliceThickness = value; }
  float getDefaultSliceThickness() const { return defaultSliceThickness; }
  // The spacing is also the default relative position.
  void setDefaultSliceSpacing(float value) { defaultSliceSpacing = value; }
  float getDefaultSliceSpacing() const { return defaultSliceSpacing; }
  void setDefaultRelativePosition(float value) { defaultSliceSpacing = value; }
  float getDefaultRelativePosition() const { return defaultSliceSpacing; }
  void setDefaultPixelCalibration(const PixelCalibration& calibration) {
    defaultPixelCalibration = calibration;
  }
  const PixelCalibration& getDefaultPixelCalibration() const { return defaultPixelCalibration; }
  void setLastSegmentedSlice(const std::string& sliceName) { lastSegmentedSlice = sliceName; }
  const std::string& getLastSegmentedSlice() const { return lastSegmentedSlice; }
  void setLastRegisteredSlice(const std::string& sliceName) { lastRegisteredSlice = sliceName; }
  const std::string& getLastRegisteredSlice() const { return lastRegisteredSlice; }

  // The unit of the default calibration; setting it also sets it on every slice's calibration
  // (no size changes).
  const LengthUnit& getLengthUnit() const { return defaultPixelCalibration.getLengthUnit(); }
  void setLengthUnit(const LengthUnit& unit);

  // Slices, indexed from 0.
  int getNumSlices() const { return int(slices.size()); }
  StackSlice* getSlice(int i) { return slices[i]; }
  const StackSlice* getSlice(int i) const { return slices[i]; }
  StackSlice* getFirstSlice() { return slices.front(); }
  const StackSlice* getFirstSlice() const { return slices.front(); }
  StackSlice* getLastSlice() { return slices.back(); }
  const StackSlice* getLastSlice() const { return slices.back(); }
  // The first slice of that exact name, or -1.
  int findSlice(const std::string& sliceName) const;
  // The index of that very slice, or -1.
  int findSlice(const StackSlice& slice) const;
  // The slice after this one; the last slice, an unlisted slice and any slice of an empty
  // stack give themselves.
  StackSlice* getNextSlice(const StackSlice& slice);
  const StackSlice* getNextSlice(const StackSlice& slice) const;
  // The slice before this one; the first slice and any slice of an empty stack give
  // themselves, an unlisted slice the last slice (it is being built for appending).
  StackSlice* getPreviousSlice(const StackSlice& slice);
  const StackSlice* getPreviousSlice(const StackSlice& slice) const;
  // The stack takes the slice over; an index equal to the count appends.
  void addSlice(StackSlice* slice);
  void addSlice(StackSlice* slice, int index);
  // Takes the slice out without deleting it (its items stay with it and in their models);
  // a relatively placed next slice keeps its absolute position unless the slice was first or
  // last.
  void removeSlice(int index);
  // The same, then deletes the slice with its items.
  void deleteSlice(int index);

  // Models, in creation order.
  int getNumModels() const { return int(models.size()); }
  Model* getModel(int i) { return models[i]; }
  const Model* getModel(int i) const { return models[i]; }
  int findModel(const std::string& modelName) const;
  int findModel(const Model& model) const;
  // Appends the model, taking it over, and puts each of its items into its slice's list.
  void addModel(Model* model);
  // Takes each item out of its slice's list, then the model out of the stack, undeleted.
  void removeModel(Model* model);
  // Deletes the model, whose items leave their slices.
  void deleteModel(int index);
  void deleteAllModels();
  bool hasGeometryModels(MPrimitive geometry) const;
  // Whether a model of that geometry holds an item.
  bool hasGeometryModelItems(MPrimitive geometry) const;
  std::vector<const Model*> listGeometryModels(MPrimitive geometry) const;

  // Standard images; the stack takes them over.
  void addStandardImage(StandardImage* image);
  int getNumCalibration() const { return int(standardImages.size()); }
  StandardImage* getStandardImage(int i) { return standardImages[i]; }
  const StandardImage* getStandardImage(int i) const { return standardImages[i]; }
  CalibrationCurve* getCalibration(int i);
  const CalibrationCurve* getCalibration(int i) const;
  // The two forms match different names: this one the standard image's own name...
  CalibrationCurve* getCalibration(const std::string& imageName);
  // ...and this one the name of the curve itself. Both give none when nothing matches.
  const CalibrationCurve* getCalibration(const std::string& curveName) const;

  // The colour content shared by every slice's image: 5 without slices, 4 at the first
  // difference. Reads the pixels of colour and palette images only, and none after a first
  // full-colour one.
  ImageColorContent colorContent() const;
  // Equal corrected sizes, no registration but on the first slice, and every slice from the
  // third on at exactly the second slice's relative position.
  bool isRegular() const;
  // Deletes the slices (with their items), the models and the standard images and empties the
  // last slice names; the rest stays.
  void clear();
  // To standard output: the prefix line, "Name = ", "Images path = ", then every slice and
  // model.
  void print(const std::string& prefix) const;

  // A volume of the slices, plane i from slice i (see stackToVolume), calibrated by the stack's
  // defaults. T is int, float, double or long double.
  template <class T>
  VoxelMatrix<T> toVoxelMatrix(ImageColorContent content) const;
  // Mask volumes, rows along x: value at the item's vertices on the plane of its slice.
  // Vertices outside the plane and items whose slice is not in the stack are skipped.
  void writeModelItemMask(VoxelMatrix<int>& volume, const ModelItem& item, int value) const;
  void writeModelMask(VoxelMatrix<int>& volume, const Model& model, int value) const;
  // Sizes (width rows, height columns, a plane per slice), zeroes and calibrates the volume,
  // then marks model m with m + 1, later models over earlier ones.
  void writeModelMasks(VoxelMatrix<int>& volume) const;

 private:
  // Keeps the absolute position of a relatively placed slice after the one leaving.
  void keepPositionBehind(int index);

  std::vector<StackSlice*> slices;
  float defaultSliceSpacing = 0;
  PixelCalibration defaultPixelCalibration;
  std::string name;
  std::string annotation;
  std::string imagesPath;
  bool absoluteImagesPathPolicy = false;
  bool invertedZAxis = false;
  float defaultSliceThickness = 0;
  std::vector<Model*> models;
  std::vector<StandardImage*> standardImages;
  std::string lastSegmentedSlice;
  std::string lastRegisteredSlice;
};
