// Writes a stack as a stack description file: the header, a block per slice, per model (with
// its items) and per pose, byte for byte in the host's format. Standard images are not
// written. One writer can write any number of files; it keeps only its format version.
#pragma once

#include <ostream>
#include <string>

#include "stack/stackio.h"

class Stack;

class StackWriter : public StackIO {
 public:
  StackWriter() = default;
  ~StackWriter() override = default;

  // The whole file is made first, then written to a new file beside the target and renamed
  // over it once every byte is written and the file closed, so an existing file is either
  // replaced whole or left as it was. False, and no file changed, when the file cannot be
  // written or the stack cannot be described: a name written between quotes that holds a
  // double quote, ";" or a line break, a slice whose image is an LSM plane (or another source
  // kind the format has no statement for, or a source of another class than its kind names), a
  // slice without an image source, or an image directory that does not resolve under the
  // relative policy. Undefined model attributes are left out; items without a slice are not
  // written.
  bool write(const Stack& stack, const std::string& filename);

  // The blocks that write puts after the header, in this order, with the same refusals;
  // directory is that of the description file (empty for the current one). Nothing is put
  // on the stream when a block is refused.
  bool writeSlices(const Stack& stack, const std::string& directory, std::ostream& out) const;
  bool writeModels(const Stack& stack, std::ostream& out) const;
  bool writePoses(const Stack& stack, std::ostream& out) const;
};
