/*
 * Stores an error's origin and message and builds its call trail as one string, numbered by a
 * counter that starts at zero.
 */
#include "core/exception.h"

Exception::Exception() : where("<unknown>"), what("Undocumented error"), calls("<unknown>"), callCount(0) {}

void Exception::setWhere(const std::string& signature) { where = signature; }

const std::string& Exception::getWhere() const { return where; }

void Exception::setWhat(const std::string& message) { what = message; }

const std::string& Exception::getWhat() const { return what; }

void Exception::addWhere(const std::string& signature) {
  ++callCount;
  std::string entry = "[" + std::to_string(callCount) + "] " + signature;
  // The first entry replaces the "<unknown>" placeholder; later ones are appended on new lines.
  if (callCount <= 1)
    calls = std::move(entry);
  else
    calls += "\n" + entry;
}

void Exception::addCall(const std::string& signature) { addWhere(signature); }

std::string Exception::callStack() const {
  std::string stack = "[0] " + where;
  // With no calls recorded, the trail still holds its placeholder and is left out. Origin f passed
  // on by g gives "[0] f", then "[1] g".
  if (callCount != 0) stack += "\n" + calls;
  return stack;
}

void Exception::print(std::ostream& stream) const {
  stream << "Exception raised:" << std::endl;
  stream << "  What: " << what << std::endl;
  stream << "  Where: " << where << std::endl;
  stream << "  Calls: " << callStack() << std::endl;
}

std::ostream& operator<<(std::ostream& stream, const Exception& error) {
  error.print(stream);
  return stream;
}
