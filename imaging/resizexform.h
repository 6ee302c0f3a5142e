// Resizes images to a target width and height by nearest neighbour, optionally fitted inside the
// target box with the aspect ratio kept. Every depth is resampled; the result keeps the source's
// pixel calibration and, when indexed, its palette. Only nearest interpolation resizes: another
// mode is refused with UsageError when a resize is needed. Also halves images by 2 x 2 means.
// A progress relay, through ProgressProxy.
#pragma once

#include "core/progressproxy.h"
#include "imaging/imageprocessing.h"
#include "imaging/interpolationmode.h"

class ResizeXForm : public ImageProcessing, public ProgressProxy {
 public:
  // Target 0 x 0, aspect ratio not kept.
  explicit ResizeXForm(InterpolationMode mode);
  ~ResizeXForm() override;

  void setAspectFriendly(bool on) { aspectFriendly = on; }
  bool isAspectFriendly() const { return aspectFriendly; }
  void setSize(int targetWidth, int targetHeight);

  // A source width and height become the output size: the target, or with the aspect option
  // the largest box of the source's proportions inside it (the other side rounded to nearest,
  // ties to even, in single precision). A source without pixels keeps its size then.
  void convertSize(int& w, int& h) const;

  // The source assigned when it already has the output size, otherwise resampled.
  void apply(Image& destination, const Image& source) const override;
  // Nothing when the image has the output size; otherwise resized through the two-image apply.
  void apply(Image& image) const override;

  // destination becomes the output size at the source's depth, pixel (i, j) copied from source
  // pixel (floor(i Ws / Wd), floor(j Hs / Hd)) (column quotient in single precision, row in
  // double, both kept inside the source); zeros when the source has no pixels.
  void nearestResize(Image& destination, const Image& source) const;

  // destination becomes the source at half its width and height (rounded down), each pixel of
  // each channel the mean of a 2 x 2 block rounded down, with the header that Image::init
  // leaves: 8-bit grey (or identity palette) images as 8-bit grey, other palettes as 24-bit
  // colour, 24- and 32-bit images at their depth. DepthError for 16 bits, destination untouched.
  // The destination may be the source.
  void halve(Image& destination, const Image& source);
  // Channel 0 of an 8-bit image, by a resizer of its own; DepthError for another depth.
  void halveGrayscaleImage(Image& destination, const Image& source) const;
  // Channels 0 to 2, and 3 at 32 bits, by one resizer whose started, finished and canceled
  // notifications this object relays, once per channel; a cancel stays set for the later
  // channels, which are then cut without averaging. DepthError for 8 and 16 bits.
  void halveTrueColorImage(Image& destination, const Image& source);

 private:
  InterpolationMode interpolationMode;
  bool aspectFriendly = false;
  int width = 0;
  int height = 0;
};
