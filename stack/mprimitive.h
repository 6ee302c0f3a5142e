// The geometry of a model's items: a closed vertex list, an open one, a point set or pixel runs.
// Values outside the four (4 for a text that names none) are legal: the type is an int.
#pragma once

enum MPrimitive : int {
  PrimitivePolygon = 0,
  PrimitivePolyline = 1,
  PrimitivePolypoint = 2,
  PrimitiveRegion = 3
};
