// A tile of an ImageMosaic: a file name and the path name of its directory, with the header read
// from the file when the names are set (none before). Header and pixels both come from
// completeFileName(), the directory and the name joined by Image::joinPath.
#pragma once

#include <string>

#include "imaging/image.h"
#include "imaging/imagesourceheader.h"

class ImageMosaicItem {
 public:
  // Stores both names and reads the header; an Exception passes on with the call
  // "void ImageMosaicItem::setFilename(...)", the names set.
  void setFilename(const std::string& filename, const std::string& pathname);
  const std::string& getFilename() const { return filename; }
  const std::string& getPathname() const { return pathname; }
  std::string completeFileName() const { return Image::joinPath(pathname, filename); }

  // Those of the header; 0 and null without one.
  int getWidth() const { return file.getHeader().getWidth(); }
  int getHeight() const { return file.getHeader().getHeight(); }
  int getDepth() const { return file.getHeader().getDepth(); }
  const Colormap* getColormap() const { return file.getHeader().getColormap(); }

  // Reads the file with a reader of its own; an Exception passes on with the call
  // "void ImageMosaicItem::load(Image&)".
  void load(Image& image) const;

 private:
  std::string filename;
  std::string pathname;
  ImageSourceHeader file;
};
