/*
 * Fills a voxel volume plane by plane from the images of a stack. The sizes the slices report are
 * compared first, then the volume is sized, and one working image is loaded, checked again and
 * converted for each plane. The content value picks the conversion, and a value outside the known
 * range ends the work with zero planes before an image is loaded.
 */
#include "stack/stacktovolume.h"

#include "core/sizeerror.h"
#include "core/throwerror.h"
#include "stack/stack.h"
#include "stack/stackslice.h"

namespace {

const char* const where =
    "void stackToVolume(const Stack&,VoxelMatrix<T>&,const ImageColorContent&)";

[[noreturn]] void refuseSize(const StackSlice& slice) {
  throwError<SizeError>(where,
                        "Slice \"" + slice.getName() + "\" differs in size from the first slice");
}

void requireEqualSizes(const Stack& stack, unsigned int width, unsigned int height) {
  for (int i = 1; i < stack.getNumSlices(); ++i) {
    const StackSlice& slice = *stack.getSlice(i);
    if (slice.width() != width || slice.height() != height) refuseSize(slice);
  }
}

}  // namespace

template <class T>
void stackToVolume(const Stack& stack, VoxelMatrix<T>& volume, ImageColorContent content) {
  const int n = stack.getNumSlices();
  if (n == 0) {
    volume.setSize(0, 0, 0);
    return;
  }
  const unsigned int width = stack.getSlice(0)->width();
  const unsigned int height = stack.getSlice(0)->height();
  // Runs before the volume is resized, so a refusal here leaves the caller's volume untouched.
  requireEqualSizes(stack, width, height);
  volume.setSize(int(height), int(width), n);
  if (content < GrayContent || content > BlueOnlyContent) {
    volume.setZeros();
    return;
  }
  Image image;
  for (int i = 0; i < n; ++i) {
    const StackSlice& slice = *stack.getSlice(i);
    slice.load(image);
    // A plane of another size would break the volume.
    if (image.getWidth() != int(width) || image.getHeight() != int(height)) refuseSize(slice);
    if (content == GrayContent) {
      // Changes the working image in place, which is fine because the next pass loads it anew.
      image.make8bitsGrayscale();
      volume[i].convertFromImage(image);
    } else {
      // Channels count from 0 while the colour contents start at 1, so red (1) becomes channel 0
      // and blue (3) channel 2.
      volume[i].convertFromImage(image, ImageChannel(content - RedOnlyContent));
    }
  }
}

template void stackToVolume(const Stack&, VoxelMatrix<int>&, ImageColorContent);
template void stackToVolume(const Stack&, VoxelMatrix<float>&, ImageColorContent);
template void stackToVolume(const Stack&, VoxelMatrix<double>&, ImageColorContent);
template void stackToVolume(const Stack&, VoxelMatrix<long double>&, ImageColorContent);
