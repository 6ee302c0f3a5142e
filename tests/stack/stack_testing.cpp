/*
 * Builds the test data from the bottom up: images with computable pixels, TIFF files of them,
 * slices on those files, and models with attached items. The add functions return the raw pointer
 * for further set-up after handing the object to the stack or attaching it.
 */
#include "tests/stack/stack_testing.h"

#include "imaging/imagesourcefile.h"
#include "imaging/imagewriter.h"

// The cast wraps the whole sum, offset included: pixel (199, 99) with offset 100 is 199 + 297 +
// 100 = 596, stored as 84.
Image greyImage(int width, int height, int offset) {
  Image image(width, height, 8);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.getPixels()[y][x] = (unsigned char)(x + 3 * y + offset);
  return image;
}

Image colourImage(int width, int height, unsigned char red, unsigned char green,
                  unsigned char blue) {
  Image image(width, height, 24);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Three bytes per pixel, red first.
      unsigned char* pixel = image.getPixels()[y] + 3 * x;
      pixel[0] = red;
      pixel[1] = green;
      pixel[2] = blue;
    }
  return image;
}

std::string writeTiff(const Image& image, const std::string& filename) {
  ImageWriter().write(image, filename, true);
  return filename;
}

StackSlice* newSlice(Stack& stack, const std::string& name, const std::string& filename) {
  StackSlice* slice = new StackSlice;
  slice->setName(name);
  slice->setStack(&stack);
  ImageSourceFile source;
  source.setFilename(filename);
  slice->setImageSource(source);
  // The stack's default calibration is read now, so a test has to set it before making the slice.
  slice->setPixelCalibration(stack.getDefaultPixelCalibration());
  return slice;
}

StackSlice* addSlice(Stack& stack, const std::string& name, const std::string& filename) {
  StackSlice* slice = newSlice(stack, name, filename);
  stack.addSlice(slice);
  return slice;
}

Model* addModel(Stack& stack, const std::string& name, MPrimitive geometry) {
  Model* model = new Model;
  model->setName(name);
  model->getProperties().setGeometry(geometry);
  stack.addModel(model);
  return model;
}

ModelItem* addItem(Model* model, StackSlice* slice, const Vertices<int>& vertices) {
  ModelItem* item = new ModelItem;
  item->setModel(model);
  item->setSlice(slice);
  item->setVertices(vertices);
  // Attaching comes last, once model, slice and vertices are set.
  item->attach();
  return item;
}

Vector<int> point(int x, int y) {
  Vector<int> p(2);
  p[0] = x;
  p[1] = y;
  return p;
}

Vertices<int> vertexSet(std::initializer_list<std::pair<int, int>> points) {
  Vertices<int> set(2, 0, 0, 0);
  for (const auto& [x, y] : points) set.append(point(x, y));
  return set;
}
