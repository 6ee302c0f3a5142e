// Draws a stack slice as the host's view shows it: the slice's image, then every item of a
// model over it in the model's item colour (polygons and polylines as lines, point sets as
// dots, regions pixel by pixel). The image is read from the slice's source through the imaging
// layer, whose errors pass on.
#pragma once

#include <QImage>

class Image;
class QPainter;
class StackSlice;

class SlicePainter {
 public:
  // The slice at its image's own size, with lines and dots that grow with the image so that
  // they stay readable on a large photograph.
  static QImage paint(const StackSlice& slice);
  // The image as a picture: 8-bit levels (palette indexes too) as grey, 16-bit levels scaled to
  // 8 bits, 24- and 32-bit colours as they are.
  static QImage picture(const Image& image);
  // The slice's items through the painter's transform from image pixels: lines of that width
  // and dots of 1.5 times it in radius outlined by such a line, in image pixels.
  static void drawItems(QPainter& painter, const StackSlice& slice, double lineWidth);
};
