// The stack in which a normalisation run delivers its average shapes: one slice per mean, whose
// image is a black 1000 x 1000 picture written as TIFF into the output folder and whose items
// are the mean contour scaled to 800 pixels of extent and centred in the picture, its two
// junctions, its apex and, when chosen, its primary sinuses and peaks. The stack is written as
// a stack description file; the host's stack is not changed. Items are announced with
// item-creation events as they are made. Every file put in place on the thread while the
// object lives, the means and tables of the run included, is kept only once the description
// file is written: a run that fails before leaves the older files as they were
// (FileTransaction).
#pragma once

#include <string>

#include "core/filetransaction.h"
#include "geometry/curve.h"
#include "stack/stack.h"

class ModelsManager;

class AverageShapeStack {
 public:
  // The stack named name with images in the directory (ending with "/"): micrometre pixels,
  // absolute image paths, the models "Contour", "Petiole", "Apex", then "Primary Sinus" with
  // sinuses and "Primary Peak" with both, made by the manager's creators.
  AverageShapeStack(ModelsManager& creator, const std::string& name, const std::string& directory,
                    bool sinuses, bool peaks, bool palmate);

  Stack& getStack() { return stack; }
  const Stack& getStack() const { return stack; }

  // Appends the slice of the mean saved in meanFile: image name + "_" + two-digit
  // imageNumber + ".tif", relative position 0 for the first slice and relativePosition after.
  // counts: the points of each segment between the reference's landmarks, whose running sums
  // are the landmarks' vertices on the mean.
  void addMean(int imageNumber, const std::string& meanFile, const Vector<int>& counts,
               float relativePosition);
  // The description file, then the run's files kept; FileWriteError naming it, with the
  // system's reason, when it cannot be written.
  void write(const std::string& file);

  // Where the mean contour lands in the picture: its vertices divided by the pixel width that
  // makes its larger extent about the origin 800 pixels, then moved so that the middle of the
  // origin (the junctions' middle) and its middle vertex (the apex) lies at pixel (500, 500).
  // The pixel width, 1 for a mean without extent.
  static float place(Curve<float>& mean);

 private:
  Model& model(const char* name);
  void addItem(const char* modelName, StackSlice& slice, const Vertices<int>& points);

  FileTransaction files;
  Stack stack;
  std::string name;
  std::string directory;
  bool sinuses;
  bool peaks;
  bool palmate;
};
