// Values shared by the vector statistics tests.
#pragma once

#include <limits>
#include <vector>

#include "linalg/qavelvector.h"
#include "tests/common/vector_testing.h"

namespace vectorstatistics {

inline std::vector<unsigned> counts(const Vectorui& v) { return valuesOf(v); }

const float floatNan = std::numeric_limits<float>::quiet_NaN();
const char* const empty = "This vector is empty.";

}  // namespace vectorstatistics
