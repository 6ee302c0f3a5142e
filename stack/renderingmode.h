// How the host draws a model in three dimensions. Values outside the six (6 for a text that
// names none) are legal: the type is an int.
#pragma once

enum RenderingMode : int {
  RenderingDot = 0,
  RenderingCurve = 1,
  RenderingWireframe = 2,
  RenderingSurface = 3,
  RenderingTriangularMesh = 4,
  RenderingTriangularSurface = 5
};
