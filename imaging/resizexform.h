// Resizes images to a target width and height by nearest neighbour, optionally fitted inside the
// target box with the aspect ratio kept. Every depth is resampled; the result keeps the source's
// pixel calibration and, when indexed, its palette. Only nearest interpolation resizes: another
// mode is refused with UsageError when a resize is needed. Also a progress relay, through
// ProgressProxy.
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

 private:
  InterpolationMode interpolationMode;
  bool aspectFriendly = false;
  int width = 0;
  int height = 0;
};
