// Where the picture of a stack slice comes from. The kinds and their getType numbers, which the
// stack description files record: 0 an image file, 1 a mosaic of files, 2 a plane of a voxel
// matrix in memory, 3 a plane of a voxel matrix file, 4 a page of a multi-page TIFF file, 5 a
// plane of an LSM file. A kind that names a file reads the file's header when the name is set
// and answers sizes, depth and palette from it; the pixels are read by ImageReader::read.
#pragma once

#include "imaging/colormap.h"
#include "linalg/qavelvector.h"

class ImageSource {
 public:
  virtual ~ImageSource() = default;

  // A new source of the same kind and content, owned by the caller.
  virtual ImageSource* clone() const = 0;
  virtual int getType() const = 0;
  // Whether the source designates a picture.
  virtual bool isDefined() const = 0;
  // Rows, columns and bits per pixel of the picture.
  virtual int getSize1() const = 0;
  virtual int getSize2() const = 0;
  virtual int getDepth() const = 0;
  // The palette, or null.
  virtual const Colormap* getColormap() const = 0;

  // [getSize1(), getSize2()].
  Vector<int> getSize() const;
};
