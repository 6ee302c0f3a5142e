// The offset lists of the standard pixel and voxel neighbourhoods, of discs and of balls.
// Each list is a Matrix<int> with per-row storage, one offset per row: (row, column) for the
// planar lists, (row, column, plane) for the spatial ones. The four fixed lists leave out the
// centre; discs and balls hold it. A scope for static functions only.
#pragma once

#include "linalg/qavelmatrix.h"

class Neighbourhood {
 public:
  Neighbourhood() = default;

  // The 4 and 8 nearest pixels; the 8-list pairs each offset with its negation in the next row
  // and starts with the 4-list.
  static Matrix<int> neighbourhood4();
  static Matrix<int> neighbourhood8();
  // The 6 face and 26 face, edge and corner neighbours of a voxel; the 26-list is paired as the
  // 8-list, the 6-list takes the negative step first on each axis.
  static Matrix<int> neighbourhood6();
  static Matrix<int> neighbourhood26();
  // Every integer offset within the radius (border included), in lexicographic order; a
  // negative radius gives no offset.
  static Matrix<int> circularNeighbourhood(int radius);
  static Matrix<int> sphericalNeighbourhood(int radius);
};
