// Feeds each input to ProjectFile::read as a project file. When every value read can be
// stored, the values are written with writeValues and read again: they must come back the
// same. Errors of the system's own kinds are the expected outcome of reading the input;
// anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/exception.h"
#include "fuzz/fuzzinput.h"
#include "plugin/projectfile.h"

namespace {

bool sameValues(const ProjectFile& a, const ProjectFile& b) {
  return a.projectName == b.projectName && a.species == b.species && a.genotype == b.genotype &&
         a.age == b.age && a.growthCondition == b.growthCondition && a.leafGroup == b.leafGroup &&
         a.venationType == b.venationType;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = writeFuzzInput(data, size, "input.vpj");
  if (path.empty()) return 0;
  ProjectFile values;
  try {
    if (!values.read(QString::fromStdString(path)) || !values.unstorableKey().isEmpty()) return 0;
  } catch (const Exception&) {
    return 0;
  }
  const QString copy = QString::fromStdString(fuzzFolder() + "once.vpj");
  fuzzRequire(values.writeValues(copy), "storable values are written");
  ProjectFile back;
  fuzzRequire(back.read(copy), "the project file written reads");
  fuzzRequire(sameValues(back, values), "the values read survive a write");
  return 0;
}
