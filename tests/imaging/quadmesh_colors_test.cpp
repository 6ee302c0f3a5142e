// The colour meshes of quadrilateral meshes through the images layer's colormaps.
#include <gtest/gtest.h>

#include "core/sizeerror.h"
#include "geometry/quadmesh.h"
#include "imaging/colormap.h"

namespace {

TEST(QuadMeshColors, ValuesTakeTheLevelsOfAColormap) {
  Colormap grey(256);
  grey.makeGrayscale();
  Matrix<float> values(2, 3);
  // Row by row the values are 0 to 5, so their smallest and largest take the ends of the colormap.
  for (int k = 0; k < 6; ++k) values(k / 3, k % 3) = float(k);
  const QuadMesh<int> colors = QuadMesh<float>::buildVertexColors(values, grey);
  ASSERT_EQ(colors.getHeight(), 2);
  ASSERT_EQ(colors.getWidth(), 3);
  // Value k takes level k * 255 / 5, so 1 gives 51 and 5 gives 255.
  const int expected[] = {0, 51, 102, 153, 204, 255};
  for (int k = 0; k < 6; ++k)
    for (int channel = 0; channel < 3; ++channel)
      EXPECT_EQ(colors[k / 3][k % 3][channel], expected[k]);
  const Colormap fire = Colormap::fire();
  const QuadMesh<int> hot = QuadMesh<float>::buildVertexColors(values, fire);
  // Element (1, 2) holds the largest value, 5, and element (0, 1) holds 1, whose level is 51.
  EXPECT_EQ(hot[1][2][0], fire.getRed()[255]);
  EXPECT_EQ(hot[0][1][2], fire.getBlue()[51]);
}

TEST(QuadMeshColors, AShortColormapIsRefused) {
  Colormap small(16);
  // Sixteen levels are too few, even for a mesh of a single vertex.
  small.makeGrayscale();
  EXPECT_THROW(QuadMesh<double>::buildVertexColors(Matrix<double>(1, 1), small), SizeError);
}

}  // namespace
