/*
 * Turns a power of ten into the name and symbol of a metric unit by way of one ordered table. A
 * single unit looks up its row by exponent and puts a placeholder where there is none. The list
 * functions walk the whole table instead, so entry i of the scales, the names and the symbols
 * belongs to the same prefix.
 */
#include "core/lengthunit.h"

#include <map>

namespace {

// The text of one row without the base unit. Both strings are empty at exponent 0, so the plain
// unit reads "meter" and "m".
struct Prefix {
  std::string name;
  std::string symbol;
};

using PrefixMap = std::map<int, Prefix>;

// Built on first use by any member; the initialisation of a local static is thread-safe.
const PrefixMap& prefixMap() {
  // The map sorts by exponent, which gives the lists their increasing order. The exponents -1, 1
  // and 2 have no row.
  static const PrefixMap map = {{-24, {"yopto", "y"}},       {-21, {"zepto", "z"}},
                                {-18, {"atto", "a"}},        {-15, {"femto", "f"}},
                                {-12, {"pico", "p"}},        {-9, {"nano", "n"}},
                                {-6, {"micro", "\xC2\xB5"}}, {-3, {"milli", "m"}},
                                {-2, {"centi", "c"}},        {0, {"", ""}},
                                {3, {"kilo", "k"}},          {6, {"mega", "M"}},
                                {9, {"giga", "G"}},          {12, {"tera", "T"}},
                                {15, {"peta", "P"}},         {18, {"exa", "E"}},
                                {21, {"zetta", "Z"}},        {24, {"yotta", "Y"}}};
  return map;
}

const char* const unknown = "???";

// Calls text once per row, in table order, to pick the string that goes into the list.
template <class Text>
std::vector<std::string> listOf(Text text) {
  std::vector<std::string> list;
  list.reserve(prefixMap().size());
  for (const auto& row : prefixMap()) list.push_back(text(row.second));
  return list;
}

}  // namespace

std::string LengthUnit::baseName() { return "meter"; }

std::string LengthUnit::baseSymbol() { return "m"; }

std::string LengthUnit::prefixName() const {
  const auto row = prefixMap().find(scale);
  return row == prefixMap().end() ? unknown : row->second.name;
}

std::string LengthUnit::prefixSymbol() const {
  const auto row = prefixMap().find(scale);
  return row == prefixMap().end() ? unknown : row->second.symbol;
}

std::string LengthUnit::name() const { return prefixName() + baseName(); }

std::string LengthUnit::symbol() const { return prefixSymbol() + baseSymbol(); }

std::vector<int> LengthUnit::availableScales() {
  std::vector<int> scales;
  scales.reserve(prefixMap().size());
  for (const auto& row : prefixMap()) scales.push_back(row.first);
  return scales;
}

std::vector<std::string> LengthUnit::availableNames() {
  return listOf([](const Prefix& prefix) { return prefix.name + baseName(); });
}

std::vector<std::string> LengthUnit::availableSymbols() {
  return listOf([](const Prefix& prefix) { return prefix.symbol + baseSymbol(); });
}
