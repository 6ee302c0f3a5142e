// Feeds each input to Shape<T>::loadFile for int, float, double and long double coordinates.
// A shape that loads has its bounding box taken (as the plug-in does with the mean curves it
// reads back) and, when it is a quadrilateral mesh, its triangle mesh built; then it is written,
// loaded again from that text and written again: both writes must be the same text (a triangle
// mesh's normals within 1e-5), of the same kind. Errors of the system's own kinds are the expected outcome of reading the input;
// anything else is a finding.
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "core/exception.h"
#include "fuzz/fuzzinput.h"
#include "geometry/quadmesh.h"
#include "geometry/shape.h"
#include "geometry/trimesh.h"

namespace {

template <class T>
std::string textOf(const Shape<T>& shape) {
  std::ostringstream out;
  shape.write(out);
  return out.str();
}

// Reading scales each normal of a triangle mesh to unit length again, which may move the last
// of its six digits: the texts agree up to the normals flag, the normals within 1e-5.
bool sameMesh(const std::string& once, const std::string& twice) {
  const std::size_t flag = once.rfind("\n# ");
  if (flag == std::string::npos || once.compare(0, flag, twice, 0, flag) != 0) return false;
  std::istringstream a(once.substr(flag)), b(twice.substr(flag));
  std::string u, v;
  while (a >> u) {
    if (!(b >> v)) return false;
    if (u == v) continue;
    const double x = std::strtod(u.c_str(), nullptr), y = std::strtod(v.c_str(), nullptr);
    if (!(std::fabs(x - y) <= 1e-5) && !(std::isnan(x) && std::isnan(y))) return false;
  }
  return !(b >> v);
}

template <class T>
void use(Shape<T>& shape) {
  shape.boundingBox();
  if (auto* mesh = dynamic_cast<QuadMesh<T>*>(&shape)) {
    try {
      mesh->toTriMesh(false);
    } catch (const Exception&) {
    }
  }
}

template <class T>
void roundTrip(const std::string& path) {
  std::unique_ptr<Shape<T>> shape;
  try {
    shape.reset(Shape<T>::loadFile(path));
  } catch (const Exception&) {
    return;
  }
  use(*shape);
  const std::string once = textOf(*shape);
  const std::string copy = fuzzFolder() + "once";
  std::ofstream(copy, std::ios::binary | std::ios::trunc) << once;
  std::unique_ptr<Shape<T>> back;
  try {
    back.reset(Shape<T>::loadFile(copy));
  } catch (const Exception& error) {
    fuzzRequire(false, "the shape written loads again: " + error.getWhat());
  }
  fuzzRequire(back->getShapeType() == shape->getShapeType(), "the shape loads back of its kind");
  const std::string twice = textOf(*back);
  if (shape->getShapeType() != TriMeshShape)
    fuzzRequire(twice == once, "the shape loaded again writes the same text");
  else
    fuzzRequire(sameMesh(once, twice), "the mesh loaded again writes the same text, normals near");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = writeFuzzInput(data, size, "input");
  if (path.empty()) return 0;
  roundTrip<int>(path);
  roundTrip<float>(path);
  roundTrip<double>(path);
  roundTrip<long double>(path);
  return 0;
}
