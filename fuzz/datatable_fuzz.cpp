// Feeds each input to DataSet as a tab-separated data table file. The table read is written,
// read from that text and written again, twice: reading fixes the column types from the first
// row and drops a pair of quotes, so the first write may differ from the input, but the text
// that a table read back writes must read back as the same text. Errors of the system's own
// kinds are the expected outcome of reading the input; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "core/exception.h"
#include "fuzz/fuzzinput.h"
#include "linalg/dataset.h"

namespace {

std::string textOf(const DataSet& table) {
  std::ostringstream out;
  out << table;
  return out.str();
}

std::string readBack(const std::string& text) {
  DataSet table;
  table.setFieldSeparator('\t');
  std::istringstream in(text);
  in >> table;
  return textOf(table);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = writeFuzzInput(data, size, "input.txt");
  if (path.empty()) return 0;
  std::string once;
  try {
    once = textOf(DataSet(path, '\t'));
  } catch (const Exception&) {
    return 0;
  }
  const std::string twice = readBack(once);
  fuzzRequire(readBack(twice) == twice, "a table read back writes the text it was read from");
  return 0;
}
