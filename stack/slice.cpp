/*
 * Describes one image and works out its size with square pixels. width() and height() derive that
 * size from the source and the aspect ratio on each call; boundingBox(), sizeForSize() and load()
 * build on them, so these throw ProgramError without a source.
 */
#include "stack/slice.h"

#include <cmath>

#include "core/maths.h"
#include "core/programerror.h"
#include "core/throwerror.h"
#include "imaging/imagereader.h"
#include "imaging/resizexform.h"

namespace {

// The nearest whole size, 0 for a value that is not a number or negative.
unsigned int roundedSize(float value) {
  // Written as a negated test because a NaN fails every ordered comparison and so lands here too.
  if (!(value >= 0)) return 0;
  // Capped at the largest int, since callers cast the size to int.
  if (value >= 2147483647.0f) return 2147483647u;
  return unsigned(Maths::fround(value));
}

}  // namespace

Slice::Slice() : name("<slice>") {}

Slice::Slice(const Slice& other)
    : name(other.name),
      annotation(other.annotation),
      imageSource(other.imageSource ? other.imageSource->clone() : nullptr),
      pixelCalibration(other.pixelCalibration) {}

Slice& Slice::operator=(const Slice& other) {
  if (&other == this) return *this;
  name = other.name;
  annotation = other.annotation;
  imageSource.reset(other.imageSource ? other.imageSource->clone() : nullptr);
  pixelCalibration = other.pixelCalibration;
  return *this;
}

Slice::~Slice() = default;

// The clone is made before reset deletes the old source, so passing the slice's own source works.
void Slice::setImageSource(const ImageSource& source) { imageSource.reset(source.clone()); }

const ImageSource& Slice::getImageSource() const {
  if (!imageSource)
    throwError<ProgramError>("const ImageSource& Slice::getImageSource() const",
                             "This slice has no image source");
  return *imageSource;
}

bool Slice::isEmpty() const { return !imageSource || !imageSource->isDefined(); }

unsigned int Slice::width() const {
  const int columns = getImageSource().getSize2();
  const float a = pixelCalibration.getAspectRatio();
  // With ratio 2, 100 columns become 50 and the rows stay; with 0.5, 100 rows become 50.
  return a <= 1 ? unsigned(columns) : roundedSize(float(columns) / a);
}

unsigned int Slice::height() const {
  const int rows = getImageSource().getSize1();
  const float a = pixelCalibration.getAspectRatio();
  return a <= 1 ? roundedSize(a * float(rows)) : unsigned(rows);
}

BoundingBox<int> Slice::boundingBox() const {
  Vector<int> first(2), second(2);
  first.setZeros();
  second[0] = int(width()) - 1;
  second[1] = int(height()) - 1;
  return BoundingBox<int>(first, second);
}

void Slice::sizeForSize(unsigned int& w, unsigned int& h) const {
  const unsigned int W = width(), H = height();
  // For a corrected size of 200 x 100, the pair 100 x 100 gives 20000 > 10000, so h becomes 10000
  // / 200 = 50.
  if (W * h > H * w)
    h = roundedSize(float(H * w) / float(W));
  else if (W * h < H * w)
    w = roundedSize(float(W * h) / float(H));
}

void Slice::load(Image& image) const {
  ImageReader reader;
  reader.read(image, getImageSource());
  ResizeXForm resize(NearestInterpolation);
  resize.setSize(int(width()), int(height()));
  resize.apply(image);
}
