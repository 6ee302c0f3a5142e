/*
 * Keeps the radius and ball settings consistent and turns the offset matrices of Neighbourhood
 * into one list per axis. Entry i of every list comes from row i of the same matrix, so the lists
 * must be read with a common index.
 */
#include "imaging/neighbourhoodfilter.h"

#include "core/programerror.h"
#include "core/throwerror.h"
#include "core/trace.h"
#include "imaging/neighbourhood.h"

namespace {

// Column k of the offset matrix into the list, resized first.
void offsetColumn(const Matrix<int>& offsets, int k, Vector<int>& list) {
  list.setSize(offsets.getSize1());
  for (int i = 0; i < offsets.getSize1(); ++i) list[i] = offsets(i, k);
}

}  // namespace

NeighbourhoodFilter::~NeighbourhoodFilter() = default;

void NeighbourhoodFilter::setHalfSize(int halfSize) {
  OBSOLETE("void NeighbourhoodFilter::setHalfSize(const int)",
           "void NeighbourhoodFilter::setRadius(const int)");
  // Goes through the virtual setter, so a filter that overrides setRadius also sees calls made
  // under the old name.
  setRadius(halfSize);
}

int NeighbourhoodFilter::getHalfSize() const {
  OBSOLETE("int NeighbourhoodFilter::getHalfSize() const", "int NeighbourhoodFilter::getRadius() const");
  return radius;
}

void NeighbourhoodFilter::setBallMode(bool on) {
  // Only switching on is checked, so the mode can still be switched off after acceptance has been
  // withdrawn.
  if (on && !ballAccepted)
    throwError<ProgramError>("void NeighbourhoodFilter::setBallMode(const bool)",
                             "This filter does not accept ball mode");
  ball = on;
}

void NeighbourhoodFilter::initCircularNeighborhood(int radius, Vector<int>& rows, Vector<int>& columns) {
  const Matrix<int> offsets = Neighbourhood::circularNeighbourhood(radius);
  offsetColumn(offsets, 0, rows);
  offsetColumn(offsets, 1, columns);
}

void NeighbourhoodFilter::initSphericalNeighborhood(int radius, Vector<int>& rows, Vector<int>& columns,
                                                    Vector<int>& planes) {
  const Matrix<int> offsets = Neighbourhood::sphericalNeighbourhood(radius);
  offsetColumn(offsets, 0, rows);
  offsetColumn(offsets, 1, columns);
  offsetColumn(offsets, 2, planes);
}
