// What the stack's colour content reads: the slices' files are removed once the slices hold
// their headers, so that any pixel read fails.
#include <gtest/gtest.h>

#include <cstdio>

#include "core/exception.h"
#include "stack/stack.h"
#include "tests/stack/stack_testing.h"

TEST(StackColourContent, ReadsNoPixelOfAGreyImageNorAnyAfterAFullColourOne) {
  TemporaryFolder folder;
  const std::string grey = writeTiff(greyImage(8, 8), folder.path() + "grey.tif");
  const std::string grey2 = writeTiff(greyImage(8, 8, 9), folder.path() + "grey2.tif");
  const std::string colour = writeTiff(colourImage(8, 8, 10, 20, 30), folder.path() + "c.tif");
  const std::string colour2 = writeTiff(colourImage(8, 8, 9, 0, 0), folder.path() + "c2.tif");
  const std::string red = writeTiff(colourImage(8, 8, 90, 0, 0), folder.path() + "r.tif");
  Stack greys, colours, reds;
  addSlice(greys, "a", grey);
  addSlice(greys, "b", grey2);
  addSlice(colours, "a", colour);
  addSlice(colours, "b", colour2);
  addSlice(reds, "a", red);
  for (const std::string& file : {grey, grey2, colour2}) std::remove(file.c_str());
  EXPECT_EQ(greys.colorContent(), GrayContent);
  EXPECT_EQ(colours.colorContent(), FullColorContent);
  // A colour image's pixels tell its content: they are read.
  std::remove(red.c_str());
  EXPECT_THROW(reds.colorContent(), Exception);
}
