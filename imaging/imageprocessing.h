// An operation on whole images, applied in place or from a source into a destination. It has no
// progress subject of its own; an implementation that reports progress carries its own.
#pragma once

class Image;

class ImageProcessing {
 public:
  virtual ~ImageProcessing();

  // Transforms the image in place.
  virtual void apply(Image& image) const = 0;
  // Writes the transform of source into destination; source is left unchanged.
  virtual void apply(Image& destination, const Image& source) const = 0;
};
