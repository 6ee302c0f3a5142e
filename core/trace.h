// A call tracer for diagnostics on standard output: one coloured line per event, indented by
// the nesting depth, with a per-name count of entries. Process-wide state, for one thread.
#pragma once

#include <ostream>
#include <string>

class Trace {
 public:
  Trace() = delete;

  // "ENTER> " name " [count]"; then one level deeper.
  static void enterFunction(const std::string& name);
  // One level up, then "LEAVE> " name.
  static void leaveFunction(const std::string& name);
  // "PRINT> " message.
  static void print(const std::string& message);
  // "EVAL> " name " = ", without line end; returns standard output, on which the caller
  // writes the value and ends the line.
  static std::ostream& eval(const std::string& name);
};

// "|   " once per level of depth; nothing at depth 0 or below.
void traceIndent();

// Two warning lines: the outdated call (indented) and its replacement (not indented).
void OBSOLETE(const std::string& oldSignature, const std::string& newSignature);
