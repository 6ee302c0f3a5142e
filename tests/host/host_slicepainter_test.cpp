// Slices drawn as the host's view draws them, into pictures of the image's size.
#include <gtest/gtest.h>

#include <QDir>

#include "host/itemeditor.h"
#include "host/photostackbuilder.h"
#include "host/slicepainter.h"
#include "imaging/image.h"
#include "imaging/imagewriter.h"
#include "stack/framework/zrnstack.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"
#include "tests/host/host_testing.h"

namespace {

const QRgb grey = qRgb(100, 100, 100);
const QRgb red = qRgb(255, 0, 0);
const QRgb blue = qRgb(0, 0, 255);
const QRgb green = qRgb(0, 255, 0);

Vertices<int> vertices(std::initializer_list<std::pair<int, int>> points) {
  Vertices<int> result(2, 0, 0, 0);
  for (const auto& [x, y] : points) {
    Vector<int> p(2);
    p[0] = x;
    p[1] = y;
    result.append(p);
  }
  return result;
}

// A grey image of that size with a red rectangle from (w/6, h/4) to (5w/6, 3h/4), a blue point
// at (w/12, 7h/8) and a green region of one run along row h/8 from column w/2, w/4 long.
QImage paintedSlice(int w, int h) {
  PhotoFolder photos;
  const QString folder = photos.file("one");
  QDir().mkpath(folder);
  Image image(w, h, 8);
  for (int y = 0; y < h; ++y) std::fill_n(image.getPixels()[y], w, (unsigned char)100);
  ImageWriter().write(image, (folder + "/leaf.tif").toStdString(), true);
  ZRNStack stack;
  PhotoStackBuilder(folder).build(stack);
  StackSlice& slice = *stack.getSlice(0);
  ItemEditor editor(stack);
  editor.addItem(editor.addModel("Contour", PrimitivePolygon, Qt::red), slice,
                 vertices({{w / 6, h / 4}, {5 * w / 6, h / 4}, {5 * w / 6, 3 * h / 4}, {w / 6, 3 * h / 4}}));
  editor.addItem(editor.addModel("Apex", PrimitivePolypoint, Qt::blue), slice, vertices({{w / 12, 7 * h / 8}}));
  auto* region = new ModelItem;
  region->setModel(&editor.addModel("Blade", PrimitiveRegion, Qt::green));
  region->setSlice(&slice);
  RLEItemSet runs;
  RLEItem run;
  run.setOrigin(h / 8, w / 2);
  run.setLength(w / 4);
  runs.add(run);
  region->setRLEItemSet(runs);
  region->attach();
  return SlicePainter::paint(slice);
}

}  // namespace

TEST(SlicePainter, DrawsTheImageThenEachModelsItemsInItsColour) {
  const int w = 60, h = 40;
  const QImage picture = paintedSlice(w, h);
  EXPECT_EQ(picture.size(), QSize(w, h));
  EXPECT_EQ(picture.pixel(w / 2, h / 2), grey) << "inside the rectangle, away from its sides";
  EXPECT_EQ(picture.pixel(w / 2, h / 4), red) << "on the top side";
  EXPECT_EQ(picture.pixel(5 * w / 6, h / 2), red) << "on the right side";
  EXPECT_EQ(picture.pixel(w / 12, 7 * h / 8), blue);
  EXPECT_EQ(picture.pixel(w / 2, h / 8), green);
  EXPECT_EQ(picture.pixel(3 * w / 4 - 1, h / 8), green) << "the region's last pixel";
  EXPECT_EQ(picture.pixel(3 * w / 4, h / 8), grey);
  EXPECT_EQ(picture.pixel(w / 2, h / 8 + 1), grey);
  // Lines only, no dots on a polygon's vertices: a dot at the corner would reach this pixel.
  EXPECT_EQ(picture.pixel(w / 6 - 2, h / 4 - 2), grey) << "beside the top-left corner";
}

TEST(SlicePainter, LinesGrowWithTheImage) {
  // Lines 2 pixels wide up to 1000 pixels a side, centred on the pixels' middles: two rows
  // above a side lie outside such a line, inside the 6 pixels of a 3000-pixel image's line.
  const QImage small = paintedSlice(60, 40);
  EXPECT_EQ(small.pixel(30, 10 - 2), grey);
  const QImage large = paintedSlice(3000, 2000);
  EXPECT_EQ(large.pixel(1500, 500 - 2), red);
  EXPECT_EQ(large.pixel(1500, 500 - 4), grey);
  // Dots of 1.5 times the line's width in radius, outlined by such a line: 12 pixels.
  EXPECT_EQ(large.pixel(250 + 11, 1750), blue);
  EXPECT_EQ(large.pixel(250 + 13, 1750), grey);
}
