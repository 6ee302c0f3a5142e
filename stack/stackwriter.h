// Writes a stack as a stack description file: the header, a block per slice, per model (with
// its items) and per pose, byte for byte in the host's format. Standard images are not
// written. One writer can write any number of files; it keeps only its format version.
#pragma once

#include <ostream>
#include <string>

#include "stack/stackio.h"

class PixelCalibration;
class Stack;
template <class T>
class VoxelMatrix;

class StackWriter : public StackIO {
 public:
  StackWriter() = default;
  ~StackWriter() override = default;

  // The whole text is made once the new file beside the target could be created, then written
  // and put in place by a FileReplacement: a symbolic link at the name is followed and the file
  // it names replaced whole, or left as it was. False, and no file changed, when the file
  // cannot be written (a name that is no regular file, a missing directory, a full disk:
  // getError says why; nothing of the stack is read when the file cannot be created) or the
  // stack cannot be described: a name written between quotes that holds a double quote, ";" or
  // a line break, a slice whose image is an LSM plane (or another source kind the format has no
  // statement for, or a source of another class than its kind names), a slice without an image
  // source, or an image directory that does not resolve under the relative policy; a mosaic
  // whose tiles lie in different directories or whose tile names hold a blank, a double quote,
  // ";" or a line break; a plane of a volume outside the volume, or of a volume in memory when
  // the stack's images path (the volume's file followed by "/") names no file. Undefined model
  // attributes are left out; items without a slice are not written.
  bool write(const Stack& stack, const std::string& filename);
  // Why the last write returned false: the system's reason, "Not a regular file" or "The stack
  // cannot be described"; empty after a success.
  const std::string& getError() const { return error; }

  // The blocks that write puts after the header, in this order, with the same refusals;
  // directory is that of the description file (empty for the current one). Nothing is put
  // on the stream when a block is refused.
  bool writeSlices(const Stack& stack, const std::string& directory, std::ostream& out) const;
  bool writeModels(const Stack& stack, std::ostream& out) const;
  bool writePoses(const Stack& stack, std::ostream& out) const;

  // The volume as a stack the host opens: plane k becomes the 8-bit grey TIFF file
  // imagesPath + name + "_" + label + ".tif" (label: k with at least three digits, zero-padded)
  // with the plane's calibration, each voxel truncated toward zero and kept to its low 8 bits
  // (-1 gives 255, 256 gives 0), replacing an existing file; then the stack named name, one
  // slice per plane (named by its label, with the calibration and the spacing as relative
  // position), is written to descriptionDirectory + name + ".sdf". A "/" is added to a
  // non-empty images path without one; an empty one is the current directory.
  // Refused before anything is written: a name holding "/" or equal to "." or ".." (ValueError),
  // a volume whose planes have no pixels, no voxel data or other sizes than the volume's
  // (SizeError). The image writer's and reader's errors for a plane pass on (the files before
  // it stay, no description is written); FileWriteError naming the description file when it
  // cannot be written or the stack cannot be described (a name holding a double quote, ";" or
  // a line break). Uses nothing of this writer. T is int, float, double or long double.
  template <class T>
  void saveAsStack(const VoxelMatrix<T>& volume, const std::string& name,
                   const std::string& imagesPath, const std::string& descriptionDirectory,
                   const PixelCalibration& calibration, float spacing) const;

 private:
  std::string error;
};

// The same export; T is float or double.
template <class T>
void saveVolumeAsStack(const VoxelMatrix<T>& volume, const std::string& name,
                       const std::string& imagesPath, const std::string& descriptionDirectory,
                       const PixelCalibration& calibration, float spacing);
