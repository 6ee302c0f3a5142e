/*
 * Writes trace lines to standard output, using a shared nesting depth and a count of entries per
 * name. enterFunction() raises the depth after its line and leaveFunction() lowers it before its
 * own, so both lines of a call stand at the same indent. The two must be called in pairs, or later
 * lines shift.
 */
#include "core/trace.h"

#include <iostream>
#include <map>

namespace {

int depth = 0;

// Built on first use, so tracing works from the initialisation of other statics too.
std::map<std::string, int>& countMap() {
  static std::map<std::string, int> counts;
  return counts;
}

// Terminal escape sequences; each coloured text is followed by normalColour so that the colour
// does not run on.
const char* const enterColour = "\033[1;33m";
const char* const leaveColour = "\033[33m";
const char* const printColour = "\033[34;1m";
const char* const normalColour = "\033[0m";

}  // namespace

void traceIndent() {
  for (int level = 0; level < depth; ++level) std::cout << "|   ";
}

void Trace::enterFunction(const std::string& name) {
  traceIndent();
  // A new name starts at 0 in the map, so its first entry shows [1].
  const int count = ++countMap()[name];
  std::cout << "ENTER> " << enterColour << name << normalColour << " [" << count << "]"
            << std::endl;
  ++depth;
}

void Trace::leaveFunction(const std::string& name) {
  --depth;
  traceIndent();
  std::cout << "LEAVE> " << leaveColour << name << normalColour << std::endl;
}

void Trace::print(const std::string& message) {
  traceIndent();
  std::cout << "PRINT> " << printColour << message << normalColour << std::endl;
}

std::ostream& Trace::eval(const std::string& name) {
  traceIndent();
  return std::cout << "EVAL> " << name << " = ";
}

void OBSOLETE(const std::string& oldSignature, const std::string& newSignature) {
  traceIndent();
  std::cout << "*** WARNING: Obsolete call to " << oldSignature << std::endl;
  std::cout << "***   Replace by call to: " << newSignature << std::endl;
}
