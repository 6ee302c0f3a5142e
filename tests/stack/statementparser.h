// A reader of the stack description grammar, for the tests only: every statement is a keyword,
// blank-separated arguments (words or double-quoted strings) and ";" with a line end, except
// "MeshVertexSmoothing" and "MeshNormalSmoothing", which end at the line end, and
// "MODELITEMDATA", whose data (points "x,y" or runs "row,column,length") follow on the next
// lines up to the ";". Keywords resolve through StackIO::getKeyword, so alternate forms read
// alike; a StackIO must be alive while parsing.
#pragma once

#include <string>
#include <vector>

#include "stack/stackio.h"

struct Statement {
  StackIO::Keyword keyword = StackIO::NoKeyword;
  std::string text;
  std::vector<std::string> arguments;  // quoted ones without their quotes
  std::vector<bool> quoted;
  std::vector<std::vector<int>> data;  // one entry per point or run
};

// The statements in file order; on a malformed text, error names the offset and the fault
// and the statements read so far are returned.
std::vector<Statement> parseStatements(const std::string& text, std::string& error);

// The file's bytes.
std::string readFile(const std::string& path);
