// The file name of an image source and the header read from that file when the name is set;
// no header before. Copies take the header only along with a name. Without a header the
// accessors answer a cleared header: sizes and depth 0, no palette, the default calibration.
#pragma once

#include <memory>
#include <string>

#include "imaging/imageheader.h"

class ImageSourceHeader {
 public:
  ImageSourceHeader() = default;
  ImageSourceHeader(const ImageSourceHeader& other);
  ImageSourceHeader& operator=(const ImageSourceHeader& other);

  // Stores the name and reads the file's header into a new one with an ImageReader. An
  // Exception passes on with the call added to its trail; the name then stays set and the
  // header holds what the reading left in it.
  void setFilename(const std::string& name, const char* call);
  const std::string& getFilename() const { return filename; }
  bool hasHeader() const { return header != nullptr; }
  const ImageHeader& getHeader() const;

 private:
  std::string filename;
  std::unique_ptr<ImageHeader> header;
};
