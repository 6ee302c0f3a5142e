// A quaternion as its four components: the scalar part w, then the vector part x, y, z.
#pragma once

template <class T>
struct Quaternion {
  T w;
  T x;
  T y;
  T z;
};
