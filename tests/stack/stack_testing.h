// Fixtures of the stack tests: small TIFF images written by the system's own writer into a
// temporary folder (tests/common/temporaryfolder.h), slices on them, and tiny vertex sets.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "geometry/vertices.h"
#include "imaging/image.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stack.h"
#include "stack/stackslice.h"
#include "tests/common/temporaryfolder.h"

// An 8-bit grey image whose pixel (x, y) is (x + 3 y) mod 256 plus the offset.
Image greyImage(int width, int height, int offset = 0);
// A 24-bit image of one colour.
Image colourImage(int width, int height, unsigned char red, unsigned char green,
                  unsigned char blue);
// Writes the image as a TIFF file; returns the file name.
std::string writeTiff(const Image& image, const std::string& filename);

// A slice named name on an image file, given its stack; not yet added.
StackSlice* newSlice(Stack& stack, const std::string& name, const std::string& filename);
// The same, added at the end of the stack.
StackSlice* addSlice(Stack& stack, const std::string& name, const std::string& filename);

// A model of the geometry, named, added to the stack.
Model* addModel(Stack& stack, const std::string& name, MPrimitive geometry);
// An item of the model on the slice (none allowed) with the vertices, attached.
ModelItem* addItem(Model* model, StackSlice* slice, const Vertices<int>& vertices);

Vector<int> point(int x, int y);
// A vertex set of dimension 2 on its own pool.
Vertices<int> vertexSet(std::initializer_list<std::pair<int, int>> points);
