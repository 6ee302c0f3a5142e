#include "geometry/curveresampling.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/sizeerror.h"
#include "core/throwerror.h"

namespace {

// A private copy of a source's coordinates (so that writing a destination on the same pool
// cannot change them) with the cumulative lengths along its chain: m entries for an open chain,
// m + 1 for a closed one, whose entry m (the perimeter) ends at vertex 0 again.
template <class T>
class Chain {
 public:
  Chain(const Curve<T>& source, bool closed)
      : m(source.getNumVertices()), d(source.getSpace()), coordinates(std::size_t(m) * d) {
    for (int i = 0; i < m; ++i) {
      const Vector<T>& v = source[i];
      if (v.getSize() != d)
        throwError<SizeError>("T Vector<T>::sdistance(const Vector&) const",
                              "The two vectors have different sizes");
      std::copy_n(v.data(), d, coordinates.data() + std::size_t(i) * d);
    }
    lengths.resize(closed ? m + 1 : m);
    lengths[0] = T(0);
    for (int i = 1; i < m; ++i) lengths[i] = lengths[i - 1] + distance(i - 1, i);
    if (closed) lengths[m] = lengths[m - 1] + distance(m - 1, 0);
  }

  int getSize() const { return m; }
  int getSpace() const { return d; }
  T length(int i) const { return lengths[i]; }
  T total() const { return lengths.back(); }

  // Vertex i (index m is vertex 0) into the target, which takes the dimension.
  void copyTo(Vector<T>& target, int i) const {
    target.setSize(d);
    std::copy_n(vertex(i), d, target.data());
  }

  // The point at arc length t on the segment from vertex i to vertex j (lengths i and j); the
  // start of a segment without length.
  void interpolate(Vector<T>& target, int i, int j, T t) const {
    const T span = lengths[j] - lengths[i];
    const T fraction = span > T(0) ? (t - lengths[i]) / span : T(0);
    const T* start = vertex(i);
    const T* end = vertex(j);
    target.setSize(d);
    for (int k = 0; k < d; ++k) target[k] = (end[k] - start[k]) * fraction + start[k];
  }

 private:
  const T* vertex(int i) const { return coordinates.data() + std::size_t(i < m ? i : 0) * d; }

  // As Vector<T>::distance: the squared differences summed in order, then the square root.
  T distance(int i, int j) const {
    const T* u = vertex(i);
    const T* v = vertex(j);
    T sum = T(0);
    for (int k = 0; k < d; ++k) {
      const T difference = v[k] - u[k];
      sum += difference * difference;
    }
    return std::sqrt(sum);
  }

  int m;
  int d;
  std::vector<T> coordinates;
  std::vector<T> lengths;
};

// Samples at arc lengths k P / n from vertex 0, for k = 0 to n - 1; each segment search moves on
// from the previous one and takes the segment that ends at a vertex whose length equals the
// target.
template <class T>
void fillPolygon(const Chain<T>& chain, Curve<T>& destination, int n) {
  chain.copyTo(destination[0], 0);
  if (n <= 1) return;
  const int m = chain.getSize();
  const T step = chain.total() / T(n);
  int s = 0;
  for (int i = 1; i < n; ++i) {
    const T t = step * T(i);
    int j = s + 1;
    while (j < m && chain.length(j) < t) ++j;
    chain.interpolate(destination[i], j - 1, j, t);
    s = j - 1;
  }
}

// Both ends kept, the n - 2 inner samples at running sums of the step L / (n - 1); a target equal
// to a vertex's length takes the segment that starts there.
template <class T>
void fillOpen(const Chain<T>& chain, Curve<T>& destination, int n) {
  const int m = chain.getSize();
  chain.copyTo(destination[0], 0);
  chain.copyTo(destination[n - 1], m - 1);
  if (n <= 2) return;
  if (m < 2) {
    for (int i = 1; i < n - 1; ++i) chain.copyTo(destination[i], 0);
    return;
  }
  const T step = chain.total() / T(n - 1);
  T t = T(0);
  int s = 0;
  for (int i = 1; i < n - 1; ++i) {
    t += step;
    int j = s + 1;
    while (j < m - 1 && chain.length(j) <= t) ++j;
    chain.interpolate(destination[i], j - 1, j, t);
    s = j - 1;
  }
}

// n samples of the source into the destination, which first gets n vertices of the source's
// space on a new pool, closed or open as the samples, unless it has them already.
template <class T>
void resampleInto(const Curve<T>& source, Curve<T>& destination, int n, bool closed) {
  const Chain<T> chain(source, closed);
  if (destination.getSpace() != chain.getSpace() || destination.getNumVertices() != n)
    destination = Curve<T>(chain.getSpace(), n, 0, 0, !closed);
  if (closed)
    fillPolygon(chain, destination, n);
  else
    fillOpen(chain, destination, n);
}

}  // namespace

template <class T>
void CurveResampling<T>::apply(const Curve<T>& source, Curve<T>& destination, int n) const {
  source.requireResampling(n, "void CurveResampling<T>::apply(const Curve<T>&,Curve<T>&,int) const");
  const bool open = source.isOpen();
  destination.setOpen(open);
  if (open)
    resamplePolyline(source, destination, n);
  else
    resamplePolygon(source, destination, n);
}

template <class T>
void CurveResampling<T>::resamplePolygon(const Curve<T>& source, Curve<T>& destination,
                                         int n) const {
  source.requireResampling(
      n, "void CurveResampling<T>::resamplePolygon(const Curve<T>&,Curve<T>&,int) const");
  resampleInto(source, destination, n, true);
}

template <class T>
void CurveResampling<T>::resamplePolyline(const Curve<T>& source, Curve<T>& destination,
                                          int n) const {
  source.requireResampling(
      n, "void CurveResampling<T>::resamplePolyline(const Curve<T>&,Curve<T>&,int) const");
  resampleInto(source, destination, n, false);
}

template <class T>
void CurveResampling<T>::fillPolyline(const Curve<T>& source, Curve<T>& destination) {
  const Chain<T> chain(source, false);
  fillOpen(chain, destination, destination.getNumVertices());
}

template class CurveResampling<float>;
template class CurveResampling<double>;
template class CurveResampling<long double>;
