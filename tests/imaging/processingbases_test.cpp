// The processing bases: one progress subject behind the pixel and voxel interfaces, and masks
// that are referred to, replaced and forgotten on each interface separately.
#include "core/usageerror.h"
#include "imaging/separablefilter.h"
#include "tests/common/testing.h"
#include "tests/imaging/filters_testing.h"
#include "tests/imaging/pixelmatrix_testing.h"

using namespace filtertest;
using namespace pixeltest;

namespace {

using PixelBase = MaskPixelMatrixProcessing<float>;
using VoxelBase = MaskVoxelMatrixProcessing<float>;

// Each interface keeps its own mask, so the three states of absent, set and replaced are followed
// through both references to the one filter.
TEST(ProcessingBases, MasksAreSetReplacedAndUnsetOnEachInterface) {
  SeparableFilter<float> filter;
  PixelBase& pixels = filter;
  VoxelBase& voxels = filter;
  EXPECT_FALSE(pixels.hasMask());
  EXPECT_FALSE(voxels.hasMask());
  expectError<UsageError>([&] { pixels.getMask(); }, "No mask is set",
                          "const PixelMatrix<T>& MaskPixelMatrixProcessing<T>::getMask() const");
  expectError<UsageError>([&] { voxels.getMask(); }, "No mask is set",
                          "const VoxelMatrix<T>& MaskVoxelMatrixProcessing<T>::getMask() const");
  const PixelMatrix<float> first = pixelsOf<float>(1, 2, {1, 0}), second = pixelsOf<float>(1, 2, {0, 1});
  const VoxelMatrix<float> volume(1, 2, 3);
  // The argument's type picks the interface: the second pixel mask replaces the first, and the
  // voxel mask set afterwards leaves the pixel mask in place.
  filter.setMask(first);
  filter.setMask(second);
  filter.setMask(volume);
  // Addresses are compared because a mask is held by reference, so the matrix has to live as long
  // as the filter uses it.
  EXPECT_EQ(&pixels.getMask(), &second);
  EXPECT_EQ(&voxels.getMask(), &volume);
  pixels.unsetMask();
  EXPECT_FALSE(pixels.hasMask());
  EXPECT_TRUE(voxels.hasMask());
  voxels.unsetMask();
  EXPECT_FALSE(voxels.hasMask());
  EXPECT_EQ(elementsOf(second), (std::vector<long double>{0, 1}));
}

TEST(ProcessingBases, BothInterfacesShareOneSubject) {
  SeparableFilter<float> filter;
  // A kernel of the single value 1 has an odd length, fits lines of one voxel and keeps their
  // values.
  Vector<float> one(1);
  one[0] = 1;
  filter.setKernel1(one);
  filter.setKernel2(one);
  filter.setKernel3(one);
  Recorder recorder;
  // The same recorder is added through both interfaces, yet each event is expected once, so the
  // second addition must not register it again.
  static_cast<PixelMatrixProcessing<float>&>(filter).addMonitor(recorder);
  static_cast<VoxelMatrixProcessing<float>&>(filter).addMonitor(recorder);
  VoxelMatrix<float> v(1, 1, 1);
  v(0, 0, 0) = 2;
  static_cast<VoxelMatrixProcessing<float>&>(filter).apply(v);
  // One plane counts its row and its column, giving 2, and the single line through the planes adds
  // 1, hence a total of 3.
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"started", "2/3", "3/3", "finished"}));
  static_cast<VoxelMatrixProcessing<float>&>(filter).cancel();
  EXPECT_TRUE(static_cast<PixelMatrixProcessing<float>&>(filter).isCanceled());
}

TEST(ProcessingBases, DestroyingAFilterLeavesItsMask) {
  PixelMatrix<float> mask = pixelsOf<float>(1, 3, {1, 1, 0});
  {
    SeparableFilter<float> filter;
    filter.setMask(mask);
  }
  EXPECT_EQ(elementsOf(mask), (std::vector<long double>{1, 1, 0}));
}

}  // namespace
