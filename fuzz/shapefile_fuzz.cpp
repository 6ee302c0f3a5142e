// Feeds each input to Shape<T>::loadFile for int, float, double and long double coordinates.
// A shape that loads has its bounding box taken (as the plug-in does with the mean curves it
// reads back) and, when it is a quadrilateral mesh, its triangle mesh built; then it is written,
// loaded again from that text and written again: both writes must be the same text, of the same
// kind. Errors of the system's own kinds are the expected outcome of reading the input;
// anything else is a finding.
#include <cstddef>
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
  fuzzRequire(textOf(*back) == once, "the shape loaded again writes the same text");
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
