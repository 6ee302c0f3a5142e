/*
 * Turns a template's signature text into one for a concrete type and raises the TypeError that
 * carries it.
 */
#include "core/throwerror.h"

#include <cctype>

#include "core/typeerror.h"

namespace {

// The cast is needed because isalnum() is undefined for negative char values.
bool isIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

std::string concreteSignature(const std::string& signature, const char* typeName) {
  std::string result;
  result.reserve(signature.size() + 16);
  const size_t n = signature.size();
  for (size_t i = 0; i < n; ++i) {
    // A T touching a letter, digit or underscore belongs to a longer name: for int, "T Type<T>"
    // becomes "int Type<int>".
    const bool standalone = signature[i] == 'T' && (i == 0 || !isIdentifierChar(signature[i - 1])) &&
                            (i + 1 == n || !isIdentifierChar(signature[i + 1]));
    if (standalone)
      result += typeName;
    else
      result += signature[i];
  }
  return result;
}

void throwNotAvailable(const std::string& signature, const char* typeName) {
  throwError<TypeError>(concreteSignature(signature, typeName),
                        std::string("Method not available for type '") + typeName + "'");
}
