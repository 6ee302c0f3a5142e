/*
 * Turns stack description text into statements, groups them into blocks, and converts argument
 * text to numbers. One cursor moves forward over the text, and each reading step either advances
 * it or throws a string, which ends the run and becomes the error text with the offset reached.
 * Grouping then walks the statements in file order and files each one under the block opened last,
 * so the order of the statements decides where they belong. Number conversion is separate and is
 * applied by callers to single arguments.
 */
#include "tests/stack/statementparser.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "core/numberformat.h"

namespace {

class Parser {
 public:
  explicit Parser(const std::string& text) : text(text) {}

  // Statements completed before a fault stay in the result, while the one being read is dropped,
  // since it is pushed only after it returns whole.
  std::vector<Statement> run(std::string& error) {
    std::vector<Statement> statements;
    try {
      while (skipLineEnds()) statements.push_back(statement());
    } catch (const std::string& fault) {
      error = "offset " + std::to_string(at) + ": " + fault;
    }
    return statements;
  }

 private:
  bool skipLineEnds() {
    while (at < text.size() && text[at] == '\n') ++at;
    return at < text.size();
  }

  // Gives '\0' past the end, so callers can compare the next character without a bounds check of
  // their own.
  char peek() const { return at < text.size() ? text[at] : '\0'; }

  void expect(char c, const char* what) {
    if (peek() != c) throw std::string("expected ") + what;
    ++at;
  }

  std::string word() {
    const std::size_t start = at;
    while (at < text.size() && text[at] != ' ' && text[at] != ';' && text[at] != '\n' &&
           text[at] != '"')
      ++at;
    if (at == start) throw std::string("expected a word");
    return text.substr(start, at - start);
  }

  std::string quotedString() {
    expect('"', "an opening quote");
    // The search also stops at a line end, so a missing closing quote fails on its own line
    // instead of swallowing text up to a later quote.
    const std::size_t end = text.find_first_of("\"\n", at);
    if (end == std::string::npos || text[end] != '"') throw std::string("unterminated string");
    const std::string value = text.substr(at, end - at);
    at = end + 1;
    return value;
  }

  Statement statement() {
    Statement s;
    s.text = word();
    s.keyword = StackIO::getKeyword(s.text);
    // The concatenation makes this a std::string, the one type that run() catches; a bare literal
    // would escape it.
    if (s.keyword == StackIO::NoKeyword) throw "unknown keyword " + s.text;
    const bool endsAtLineEnd = s.keyword == StackIO::MeshVertexSmoothingKeyword ||
                               s.keyword == StackIO::MeshNormalSmoothingKeyword;
    if (s.keyword == StackIO::ModelItemDataKeyword) {
      expect('\n', "a line end after MODELITEMDATA");
      data(s);
    } else {
      while (peek() == ' ') {
        ++at;
        // The quote mark is noted before the argument is read, keeping quoted and arguments the
        // same length, index for index.
        s.quoted.push_back(peek() == '"');
        s.arguments.push_back(s.quoted.back() ? quotedString() : word());
      }
    }
    if (!endsAtLineEnd) expect(';', "\";\" ending the statement");
    expect('\n', "a line end after the statement");
    return s;
  }

  // " a,b" or " a,b,c" items, line ends allowed between them, up to the ";".
  void data(Statement& s) {
    while (peek() != ';') {
      if (peek() == '\n') {
        ++at;
        continue;
      }
      expect(' ', "a blank before a data item");
      std::vector<int> item;
      item.push_back(number());
      while (peek() == ',') {
        ++at;
        item.push_back(number());
      }
      s.data.push_back(item);
    }
  }

  int number() {
    int value = 0;
    bool inRange = true;
    const std::size_t read = parseNumber(text.c_str() + at, value, inRange);
    // A blank is refused here explicitly, so "1, 2" fails at the second number.
    if (read == 0 || !inRange || text[at] == ' ') throw std::string("expected an integer");
    at += read;
    return value;
  }

  const std::string& text;
  std::size_t at = 0;
};

}  // namespace

std::vector<Statement> parseStatements(const std::string& text, std::string& error) {
  error.clear();
  return Parser(text).run(error);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

Description describe(const std::vector<Statement>& statements, std::string& error) {
  Description d;
  // Points at the block being filled. Growing a vector can move its elements, so the pointer is
  // set again right after each emplace_back.
  DescribedBlock* block = &d.header;
  std::string imagesPath;
  error.clear();
  for (const Statement& s : statements) {
    switch (s.keyword) {
      case StackIO::ImagesPathKeyword:
        imagesPath = s.arguments.empty() ? "" : s.arguments[0];
        // Skips the store below: the path is kept for this slice and later ones, until another
        // path replaces it.
        continue;
      case StackIO::SliceKeyword:
      case StackIO::StackSliceKeyword:
        d.slices.emplace_back();
        block = &d.slices.back();
        block->imagesPath = imagesPath;
        break;
      case StackIO::ModelKeyword:
        d.models.emplace_back();
        block = &d.models.back().block;
        break;
      case StackIO::ModelItemKeyword:
        if (d.models.empty()) {
          error = "an item before any model";
          return d;
        }
        d.models.back().items.emplace_back();
        block = &d.models.back().items.back();
        break;
      case StackIO::PoseKeyword:
        d.poses.emplace_back();
        block = &d.poses.back();
        break;
      default:
        break;
    }
    block->statements[s.keyword] = s;
  }
  return d;
}

float realArgument(const std::string& text) {
  float value = 0;
  bool inRange = true;
  const std::size_t read = parseNumber(text.c_str(), value, inRange);
  return read == text.size() && !text.empty() ? value : std::nanf("");
}

int integerArgument(const std::string& text) {
  int value = 0;
  bool inRange = true;
  const std::size_t read = parseNumber(text.c_str(), value, inRange);
  // A count of characters read that falls short of the text, or a value out of range, gives
  // -999999.
  return read == text.size() && inRange ? value : -999999;
}
