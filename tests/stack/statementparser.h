// A reader of the stack description grammar, for the tests only: every statement is a keyword,
// blank-separated arguments (words or double-quoted strings) and ";" with a line end, except
// "MeshVertexSmoothing" and "MeshNormalSmoothing", which end at the line end, and
// "MODELITEMDATA", whose data (points "x,y" or runs "row,column,length") follow on the next
// lines up to the ";". Keywords resolve through StackIO::getKeyword, so alternate forms read
// alike; a StackIO must be alive while parsing.
#pragma once

#include <map>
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

// The statements grouped as the file's blocks: the header statements, then one record per
// slice, model (with its items) and pose, each holding its statements by keyword (the last of
// a repeated keyword). "ImagesPath" is recorded with the slice that follows it.
struct DescribedBlock {
  std::map<StackIO::Keyword, Statement> statements;
  std::string imagesPath;  // the images path in force for a slice
  bool has(StackIO::Keyword k) const { return statements.count(k) > 0; }
  const std::vector<std::string>& arguments(StackIO::Keyword k) const {
    return statements.at(k).arguments;
  }
  const std::string& argument(StackIO::Keyword k, int i = 0) const { return arguments(k).at(i); }
};

struct DescribedModel {
  DescribedBlock block;
  std::vector<DescribedBlock> items;
};

struct Description {
  DescribedBlock header;
  std::vector<DescribedBlock> slices;
  std::vector<DescribedModel> models;
  std::vector<DescribedBlock> poses;
};

// error names a statement out of place.
Description describe(const std::vector<Statement>& statements, std::string& error);

// The number at the start of a text, as the C library reads it; NaN unless all of it is read.
float realArgument(const std::string& text);
int integerArgument(const std::string& text);
