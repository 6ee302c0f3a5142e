// The role of a contour when a stack of contours is triangulated into a surface: none, the
// contour that begins the surface, or the one that ends it.
#pragma once

enum CurveStackTriangulationContourTag : int {
  NoContourTag = 0,
  BeginContourTag = 1,
  EndContourTag = 2
};
