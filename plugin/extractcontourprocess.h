// The process of the "Extract Contour" module: on every slice it finds the outline of the leaf
// and stores it as the slice's new item of the "Contour" model, announced to the host. Binary
// images are thresholded by Otsu's method; photographs are segmented by a watershed flooded
// from the leaf's core and a frame near the border over a Gaussian gradient of the image. The
// traced outline is resampled by arc length according to the fidelity ratio. The "Contour" and
// "Petiole" models are deleted (announced) and created anew, the latter empty for the user.
//
// The slices are read one plane at a time. Their outlines are computed on all threads (one
// plane per thread, a few slices ahead at most), while the items, events, progress steps and
// messages come on the calling thread in slice order, exactly as a one-thread run makes them.
// A failure of the watershed, the tracing or the storing of a photograph's outline is told
// in a message box and leaves that slice without a contour; any other error leaves run, the
// slices before it keeping their contours. The window's slot builds, sets and runs it.
#pragma once

#include <exception>

#include "geometry/curve.h"
#include "imaging/imageheader.h"
#include "imaging/pixelmatrix.h"
#include "plugin/backgroundvalue.h"
#include "plugin/modelsmanager.h"

class StackSlice;

class ExtractContourProcess : public ModelsManager {
 public:
  // Fidelity 1, the red channel, a dark background, photographs.
  ExtractContourProcess();
  ~ExtractContourProcess() override;

  // 0 grey levels, 1 red, 2 green, 3 blue; any other content reads zeros.
  void setChannel(const ImageColorContent& value) { channel = value; }
  void setBackground(const BackgroundValue& value) { background = value; }
  // The fidelity ratio is the percentage over 100.
  void setFidelity(int percentage) { fidelity = float(percentage) / 100.0f; }
  float getFidelity() const { return fidelity; }
  // True: binary images; false: photographs.
  void setImageType(bool binary) { imageType = binary; }

  // The whole extraction. A stack without slices is refused (UsageError), and so is a
  // photograph smaller than the 5 by 5 pixels of the marker frame (SizeError naming the
  // slice), both before anything changes. Ends with the completion message.
  void run();
  // Deletes the "Contour" and "Petiole" models, announcing each deletion, and creates both.
  void createModels();

  // The steps of one slice; all of them may run on any thread.
  // The slice's image in the chosen channel, as integer levels.
  void loadPlane(const StackSlice& slice, PixelMatrix<int>& plane) const;
  // Every value v becomes 255 - v.
  static void invertPixelMatrix(PixelMatrix<int>& m);
  // A copy below the Otsu threshold lowered by a tenth 0, elsewhere 255, eroded by a 21 x 21
  // minimum.
  static PixelMatrix<int> threshoding(const PixelMatrix<int>& m);
  // The watershed marker: 255 on the largest bright region of threshoding(m) (the first in
  // raster order among equal ones) and on a four-pixel frame one pixel inside the border,
  // 0 elsewhere. m needs at least 5 rows and 5 columns.
  static void makeMarkerLPE(PixelMatrix<int>& m);
  // The Gaussian gradient magnitude truncated, sigma 3.5 below full fidelity, else 1.
  void gradient(PixelMatrix<int>& m) const;
  // Binarises m by Otsu's method, keeps the outlines and traces the one through the leftmost
  // pixel of the lowest outline row; the vertices are (column, row).
  static Curve<int> extractContour(PixelMatrix<int>& m);
  // Above 150 vertices: resampled to (int)(s x fidelity) vertices, repeated ones dropped,
  // truncated.
  void curveResampling(Curve<int>& c) const;
  // Resampled the same way to (int)((double)(s x fidelity) x 0.9) vertices, whatever s.
  void curveResamplingInverse(Curve<int>& c) const;

 private:
  // What the threads hand over for one slice.
  struct Outline {
    // The resampled outline; empty when the slice gets no contour.
    Curve<int> curve;
    // The watershed, the tracing or the resampling of a photograph failed.
    bool failed = false;
    // An error that leaves run.
    std::exception_ptr error;
  };

  // The outline of slice z from its image: read, inverted on a light background, segmented,
  // traced, kept when longer than a fifth of its rows, resampled. Never throws.
  Outline outline(int z) const;
  // On the calling thread: the slice's outcome, stored as its contour item or told.
  void finish(int z, Outline& result);
  // A new "Contour" item of slice z holding c, attached and announced.
  void store(const Curve<int>& c, int z);
  // Resamples c to n vertices by arc length, drops repeated vertices and truncates.
  static void resample(Curve<int>& c, int n);
  // Refuses what the run cannot handle, before anything changes.
  void checkSlices();

  float fidelity = 1.0f;
  ImageColorContent channel = RedOnlyContent;
  BackgroundValue background = DarkBackground;
  bool imageType = false;
};
