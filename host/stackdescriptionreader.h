// Reads a stack description file back into a stack: the header, the slices with their image
// sources (image files, mosaics of files, pages of TIFF stacks and planes of voxel matrix
// files; each file's header is read now, its pixels when the slice is shown), the models with
// their properties and items, and the poses. Writing the stack read with StackWriter gives the
// file's bytes again.
//
// Anything else is refused with FileFormatError, the file name set on it and the message
// "line N: FAULT in "STATEMENT"" (the statement's first line). Image directories are the
// file's: under the relative policy relative to the description file's folder (unless given
// absolute), under the absolute policy as written. A slice name shared by several slices
// takes the items for it to the first of them, as the format cannot tell them apart. A
// region's runs lie inside their slice's image in the order the writer gives them (rows
// ascending, apart within a row), at most an image's 2^30 pixels; pixel widths and aspect
// ratios are positive and finite.
#pragma once

#include <string>

#include "stack/stackio.h"

class Stack;

class StackDescriptionReader : public StackIO {
 public:
  StackDescriptionReader() = default;
  ~StackDescriptionReader() override = default;

  // The stack must hold no slice, model, standard image or pose (UsageError); the header
  // values that the file states replace the stack's. FileReadError when the file cannot be
  // read. On a refusal the message is also put in the log and counted as a fatal error, and
  // the stack is left without slices, models or poses (its header values may have changed).
  void read(const std::string& filename, Stack& stack);
};
