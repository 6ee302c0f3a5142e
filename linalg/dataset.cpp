/*
 * Holds a table as type-erased columns of equal length and converts it to and from separated text.
 * Each column carries a type tag, and visitCells turns the tag back into the concrete Cells<T>, so
 * work on all columns is written once as a generic lambda. Named access goes through find, then
 * existing or obtain, which compare the tag before cellsAs casts unchecked. Growth goes through
 * growRows, which keeps the columns equally long. Output needs checkWritable before write, because
 * write does not look for separators inside the cells.
 */
#include "linalg/dataset.h"

#include <algorithm>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>
#include <string_view>
#include <type_traits>

#include "core/fileinfo.h"
#include "core/filereaderror.h"
#include "core/filewriteerror.h"
#include "core/nameerror.h"
#include "core/numberformat.h"
#include "core/rangeerror.h"
#include "core/throwerror.h"
#include "core/typeerror.h"
#include "core/usageerror.h"
#include "core/valueerror.h"
#include "core/wholefile.h"

namespace {

// A new cell type needs a tag here, a CellTraits entry, a case in visitCells and typeNameOf, and
// its instantiations at the end.
enum class CellType { Text, Int, Long, Float, Double, LongDouble };

// The cell type of T, its name in messages and its printf conversion.
template <class T>
struct CellTraits;
#define VELLORA_CELL_TRAITS(T, tag, typeName, printConversion) \
  template <>                                                  \
  struct CellTraits<T> {                                       \
    static constexpr CellType type = CellType::tag;            \
    static constexpr const char* name = typeName;              \
    static constexpr const char* conversion = printConversion; \
  };
VELLORA_CELL_TRAITS(std::string, Text, "text", "%s")
VELLORA_CELL_TRAITS(int, Int, "int", "%d")
VELLORA_CELL_TRAITS(long, Long, "long", "%ld")
VELLORA_CELL_TRAITS(float, Float, "float", "%f")
VELLORA_CELL_TRAITS(double, Double, "double", "%lf")
VELLORA_CELL_TRAITS(long double, LongDouble, "long double", "type error")
#undef VELLORA_CELL_TRAITS

const char* const getValuesWhere = "const Vector<T>& DataSet::getValues(const string &) const";
const char* const appendWhere = "void DataSet::append(const DataSet&)";
const char* const saveWhere = "void DataSet::save(const string&, const bool) const";
const char* const loadWhere = "void DataSet::load(const string&)";
const char* const writeWhere = "ostream& operator<<(ostream&, const DataSet&)";

}  // namespace

class DataSet::ColumnCells {
 public:
  explicit ColumnCells(CellType cellType) : type(cellType) {}
  // Virtual because the table deletes its columns through pointers to this base.
  virtual ~ColumnCells() = default;

  // Set once by Cells<T> from its own T; the unchecked casts in cellsAs rely on it matching the
  // real class.
  const CellType type;
};

namespace {

// The cells in a standard vector, whose capacity grows geometrically, and the Vector view of
// exactly the row cells that the table hands out.
template <class T>
class Cells final : public DataSet::ColumnCells {
 public:
  // The store starts with value-initialised cells (0 or empty text). The view starts empty and is
  // aimed at the store once that exists.
  explicit Cells(int rows) : ColumnCells(CellTraits<T>::type), store(rows), view(0, nullptr) {
    repoint();
  }
  // Written out so that the copy's view refers to the copy's own store and not to the cells of
  // other.
  Cells(const Cells& other) : ColumnCells(other.type), store(other.store), view(0, nullptr) {
    repoint();
  }

  // May move the cells, so pointers and references to single cells end here. The Vector object
  // itself stays where it is and is aimed anew, so a reference from data<T> survives growth.
  void resize(int rows) {
    store.resize(rows);
    repoint();
  }
  Vector<T>& cells() { return view; }
  const Vector<T>& cells() const { return view; }

 private:
  // A store without elements may have no storage, but then the view is empty too.
  void repoint() { view.setSize(int(store.size()), store.data()); }

  std::vector<T> store;
  Vector<T> view;
};

// Casts without a runtime check: the caller must have compared the column's type with T first. A
// const column gives const cells.
template <class T, class Column>
auto& cellsAs(Column& column) {
  if constexpr (std::is_const_v<Column>)
    return static_cast<const Cells<T>&>(column);
  else
    return static_cast<Cells<T>&>(column);
}

// Calls visit with the column's cells under their own type.
template <class Column, class Visit>
decltype(auto) visitCells(Column& column, Visit&& visit) {
  // All branches are compiled for every visitor, so visit must accept each cell type and return
  // the same type for all of them.
  switch (column.type) {
    case CellType::Text: return visit(cellsAs<std::string>(column));
    case CellType::Int: return visit(cellsAs<int>(column));
    case CellType::Long: return visit(cellsAs<long>(column));
    case CellType::Float: return visit(cellsAs<float>(column));
    case CellType::Double: return visit(cellsAs<double>(column));
    case CellType::LongDouble: break;
  }
  return visit(cellsAs<long double>(column));
}

// Finds the element type from the unevaluated expression cells()[0], so a generic lambda can name
// the cell type of the column it was given.
template <class CellsT>
using CellOf = std::remove_const_t<std::remove_reference_t<decltype(std::declval<CellsT&>().cells()[0])>>;

const char* typeNameOf(CellType type) {
  switch (type) {
    case CellType::Text: return CellTraits<std::string>::name;
    case CellType::Int: return CellTraits<int>::name;
    case CellType::Long: return CellTraits<long>::name;
    case CellType::Float: return CellTraits<float>::name;
    case CellType::Double: return CellTraits<double>::name;
    case CellType::LongDouble: break;
  }
  return CellTraits<long double>::name;
}

[[noreturn]] void throwTypeMismatch(const char* where, const std::string& name, CellType stored,
                                    const char* wanted) {
  throwError<TypeError>(where, "Column '" + name + "' holds " + typeNameOf(stored) +
                                   " cells, not " + wanted);
}

void checkRow(int row, int rows, const char* where) {
  if (row < 0 || row >= rows) throwError<RangeError>(where, "Row out of range");
}

// The braces build a three-character search set. The carriage return belongs to it because
// readLine drops one at the end of a line.
bool holdsBreak(const std::string& text, char separator) {
  return text.find_first_of(std::string{separator, '\n', '\r'}) != std::string::npos;
}

// The length test keeps front and back off an empty string, and keeps a lone quote from counting
// as both ends of a pair.
bool isQuoted(const std::string& text) {
  return text.size() >= 2 && text.front() == '"' && text.back() == '"';
}

// Text that the reader would change: quoted text loses its quotes, and a number or an empty
// field makes a numeric column when it comes first (trailing empty fields are not fields). Such
// text is quoted in every row, so that a cell is written alike whatever its row.
bool needsQuotes(const std::string& text) {
  // The converted values are discarded; what counts is whether the whole text converts. The text
  // 42 is written as "42" in quotes, since bare it would start an int column.
  int whole = 0;
  float real = 0;
  return isQuoted(text) || DataSet::isType(text, whole) || DataSet::isType(text, real);
}

// With both floatfield bits set, as std::hexfloat does, neither case matches and the general
// notation is used.
RealNotation notationOf(const std::ostream& stream) {
  switch (stream.flags() & std::ios_base::floatfield) {
    case std::ios_base::fixed: return RealNotation::Fixed;
    case std::ios_base::scientific: return RealNotation::Scientific;
    default: return RealNotation::General;
  }
}

struct CellWriter {
  std::string& line;
  int precision;
  RealNotation notation;

  void operator()(const std::string& text) const {
    if (needsQuotes(text))
      line.append(1, '"').append(text).append(1, '"');
    else
      line += text;
  }
  void operator()(int value) const { appendNumber(line, (long long)value); }
  void operator()(long value) const { appendNumber(line, (long long)value); }
  void operator()(float value) const { (*this)(double(value)); }
  void operator()(double value) const { appendNumber(line, value, precision, true, notation); }
  // Leaves the field empty. The overload must exist: visitCells compiles this call too, and
  // without it the conversions to the other number types would be ambiguous.
  void operator()(long double) const {}
};

// The fields of a line: every separator ends one (possibly empty); the text after the last
// separator is a field only when it is not empty.
void splitFields(std::string_view line, char separator, std::vector<std::string_view>& fields) {
  // The fields are views into the caller's line and hold only until that line changes. With a
  // comma as separator, "a,,b," gives three fields: a, an empty one and b.
  fields.clear();
  std::size_t start = 0;
  for (std::size_t end; (end = line.find(separator, start)) != std::string_view::npos;
       start = end + 1)
    fields.push_back(line.substr(start, end - start));
  if (start < line.size()) fields.push_back(line.substr(start));
}

bool readLine(std::istream& stream, std::string& line) {
  // A last line without a newline still counts as a line; false comes only when nothing more could
  // be read.
  if (!std::getline(stream, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

// A cell after the first row, read as its column's type: text loses its quotes, a number is
// read from the start of the field (0 when it holds none).
struct CellReader {
  std::string& field;
  int row;

  void operator()(Cells<std::string>& cells) const {
    DataSet::removeQuotes(field);
    cells.cells()[row] = field;
  }
  // Characters after the number are ignored and the column's type stays, so in a column that its
  // first row made int, the field 12abc is stored as 12.
  template <class T>
  void operator()(Cells<T>& cells) const {
    bool inRange = true;
    parseNumber(field.c_str(), cells.cells()[row], inRange);
  }
  // The reader makes no other column types.
  void operator()(Cells<long double>&) const {}
};

}  // namespace

DataSet::DataSet() : rows(0), separator('\t') {}

// The separator must be set before load, because reading splits the lines by it.
DataSet::DataSet(const std::string& filename, const char& fieldSeparator) : DataSet() {
  separator = fieldSeparator;
  load(filename);
}

DataSet::DataSet(const DataSet& other) : DataSet() { assign(other); }

DataSet& DataSet::operator=(const DataSet& other) {
  if (&other != this) assign(other);
  return *this;
}

DataSet::~DataSet() = default;

void DataSet::assign(const DataSet& other) {
  if (&other == this) return;
  // All cells are copied before this table is touched, so a failure while copying them leaves it
  // unchanged. The old columns die on return, and with them any Vector reference that data<T> gave
  // out.
  std::vector<std::unique_ptr<ColumnCells>> copies;
  copies.reserve(other.columns.size());
  for (const auto& column : other.columns)
    visitCells(*column, [&](const auto& cells) {
      copies.push_back(std::make_unique<std::decay_t<decltype(cells)>>(cells));
    });
  columns.swap(copies);
  names = other.names;
  rows = other.rows;
  separator = other.separator;
}

// Only the column pointers change hands, so a Vector reference obtained earlier stays valid but
// now belongs to the other table.
void DataSet::swap(DataSet& other) {
  std::swap(rows, other.rows);
  names.swap(other.names);
  columns.swap(other.columns);
  std::swap(separator, other.separator);
}

void DataSet::clear() {
  columns.clear();
  names.clear();
  rows = 0;
}

Vector<int> DataSet::size() const {
  Vector<int> result(2);
  result[0] = rows;
  result[1] = int(names.size());
  return result;
}

int DataSet::numRows() const { return rows; }

const std::vector<std::string>& DataSet::variableNames() const { return names; }

void DataSet::setFieldSeparator(const char& fieldSeparator) { separator = fieldSeparator; }

const char& DataSet::getFieldSeparator() const { return separator; }

// Each visit returns a const char*, whatever the cell type, and the return converts it to a
// string.
std::string DataSet::columnType(int column) const {
  if (column < 0 || column >= int(columns.size()))
    throwError<RangeError>("string DataSet::columnType(const int) const",
                           "Column index out of range");
  return visitCells(*columns[column], [](const auto& cells) {
    return CellTraits<CellOf<decltype(cells)>>::conversion;
  });
}

std::string DataSet::columnTypes() const {
  std::string result;
  for (int c = 0; c < int(columns.size()); ++c) result += columnType(c);
  return result;
}

void DataSet::removeQuotes(std::string& text) {
  if (isQuoted(text)) text = text.substr(1, text.size() - 2);
}

template <class T>
bool DataSet::isType(const std::string& field, T& value) {
  bool inRange = true;
  const std::size_t used = parseNumber(field.c_str(), value, inRange);
  // An int must also be in range, while a float counts even when it is not. With a 32-bit int,
  // 3000000000 is therefore refused as int, and read goes on to try float.
  return used == field.size() && (inRange || std::is_floating_point_v<T>);
}

// A linear scan with exact comparison; the index found serves both names and columns. Loops over
// many rows do better to hold the reference from data<T> than to look the name up for each cell.
int DataSet::find(const std::string& name) const {
  for (int c = 0; c < int(names.size()); ++c)
    if (names[c] == name) return c;
  return -1;
}

template <class T>
int DataSet::existing(const std::string& name, const char* where) const {
  const int column = find(name);
  if (column < 0) throwError<NameError>(where, "Variable name not found");
  if (columns[column]->type != CellTraits<T>::type)
    throwTypeMismatch(where, name, columns[column]->type, CellTraits<T>::name);
  return column;
}

template <class T>
int DataSet::obtain(const std::string& name, const char* where) {
  return find(name) < 0 ? addColumn<T>(name) : existing<T>(name, where);
}

// Does not look for an existing column of that name; callers do so first. The new column gets the
// table's current number of cells at once, which keeps all columns equally long.
template <class T>
int DataSet::addColumn(const std::string& name) {
  columns.push_back(std::make_unique<Cells<T>>(rows));
  names.push_back(name);
  return int(names.size()) - 1;
}

// The row count is set last, so it never runs ahead of a column if lengthening one of them throws.
void DataSet::growRows(int count) {
  for (const auto& column : columns)
    visitCells(*column, [count](auto& cells) { cells.resize(count); });
  rows = count;
}

template <class T>
Vector<T>& DataSet::data(const std::string& name) {
  const int column = obtain<T>(name, "Vector<T>& DataSet::data(const string &)");
  return cellsAs<T>(*columns[column]).cells();
}

template <class T>
void DataSet::ensureRow(Vector<T>& column, int row) {
  // The vector is recognised by its address, not its contents. The type is compared first because
  // the cast is valid only for a column of T. The search visits the columns on each call, even
  // when no growth is needed.
  const bool owned = std::any_of(columns.begin(), columns.end(), [&](const auto& cells) {
    return cells->type == CellTraits<T>::type && &cellsAs<T>(*cells).cells() == &column;
  });
  if (!owned)
    throwError<UsageError>("void DataSet::ensureRow(Vector<T>&, const int)",
                           "The vector is not a column of this table");
  // Every column holds the table's rows, so a row at or beyond this column's end lies beyond
  // the table's.
  if (row >= column.getSize()) growRows(row + 1);
}

template <class T>
void DataSet::setValue(const std::string& name, int row, const T& value) {
  const char* where = "void DataSet::setValue(const string &, const int, const T&)";
  // Checked before obtain, so a negative row does not leave a new column behind.
  if (row < 0) throwError<RangeError>(where, "Row out of range");
  const int column = obtain<T>(name, where);
  // Comes after obtain, so a type mismatch adds no rows and a new column grows with the rest. On a
  // table of 2 rows, writing row 4 makes 5 rows, and rows 2 and 3 hold 0 or empty text.
  if (row >= rows) growRows(row + 1);
  cellsAs<T>(*columns[column]).cells()[row] = value;
}

template <class T>
void DataSet::setValues(const std::string& name, const T& value) {
  if (rows == 0) return;
  const int column = obtain<T>(name, "void DataSet::setValues(const string &, const T&)");
  Vector<T>& cells = cellsAs<T>(*columns[column]).cells();
  for (int r = 0; r < rows; ++r) cells[r] = value;
}

template <class T>
void DataSet::setValues(const std::string& name, const Vector<T>& values) {
  const int count = values.getSize();
  // An empty vector changes nothing: no column is created, and the name and type are not checked.
  if (count <= 0) return;
  const int column = obtain<T>(name, "void DataSet::setValues(const string &, const Vector<T>&)");
  // A shorter vector does not shrink the table: with 5 rows and 3 values, rows 3 and 4 keep their
  // cells.
  if (count > rows) growRows(count);
  Vector<T>& cells = cellsAs<T>(*columns[column]).cells();
  for (int r = 0; r < count; ++r) cells[r] = values[r];
}

template <class T>
const T& DataSet::getValue(const std::string& name, int row) const {
  const char* where = "const T& DataSet::getValue(const string &, const int) const";
  // The column is checked before the row, so a missing name gives a NameError even when the row is
  // out of range too.
  const int column = existing<T>(name, where);
  checkRow(row, rows, where);
  // The reference points into the column's storage and may dangle once the table grows.
  return cellsAs<T>(std::as_const(*columns[column])).cells()[row];
}

template <class T>
const Vector<T>& DataSet::getValues(const std::string& name) const {
  const int column = existing<T>(name, getValuesWhere);
  return cellsAs<T>(std::as_const(*columns[column])).cells();
}

template <class T>
void DataSet::crop(const std::string& name, const T& value) {
  // A missing name or another cell type throws here, before anything has changed.
  const Vector<T>& key = getValues<T>(name);
  std::vector<int> kept;
  // With the key column {3, 5, 3} and the value 3, kept becomes {0, 2}. A NaN value equals no cell
  // and so keeps no row.
  for (int r = 0; r < rows; ++r)
    if (key[r] == value) kept.push_back(r);

  DataSet result;
  result.separator = separator;
  if (!kept.empty()) {
    // Must precede addColumn, which sizes each new column by the row count of result.
    result.rows = int(kept.size());
    for (int c = 0; c < int(columns.size()); ++c) {
      if (columns[c]->type == CellType::LongDouble) continue;
      visitCells(std::as_const(*columns[c]), [&](const auto& source) {
        using Cell = CellOf<decltype(source)>;
        const int added = result.addColumn<Cell>(names[c]);
        Vector<Cell>& cells = cellsAs<Cell>(*result.columns[added]).cells();
        for (int i = 0; i < result.rows; ++i) cells[i] = source.cells()[kept[i]];
      });
    }
  }
  // The new table takes over only when complete, since key, and possibly value, refer to cells of
  // the old one. The old cells are freed with result on return.
  swap(result);
}

void DataSet::append(const DataSet& other) {
  // These counts are taken before any growth, so a table can be appended to itself: growRows would
  // otherwise change other.rows during the work.
  const int added = other.rows;
  const int start = rows;
  const int count = int(other.columns.size());
  if (added == 0) return;
  // A first pass compares all types before any column is added, so a mismatch leaves this table as
  // it was.
  for (int c = 0; c < count; ++c) {
    const int here = find(other.names[c]);
    if (here >= 0 && other.columns[c]->type != CellType::LongDouble &&
        columns[here]->type != other.columns[c]->type)
      throwTypeMismatch(appendWhere, names[here], columns[here]->type,
                        typeNameOf(other.columns[c]->type));
  }
  // Maps each column of other to its index here; -1 marks the long double columns that are
  // skipped.
  std::vector<int> targets(count, -1);
  for (int c = 0; c < count; ++c) {
    if (other.columns[c]->type == CellType::LongDouble) continue;
    targets[c] = find(other.names[c]);
    if (targets[c] < 0)
      targets[c] = visitCells(*other.columns[c], [&](const auto& cells) {
        return addColumn<CellOf<decltype(cells)>>(other.names[c]);
      });
  }
  // Lengthens every column, so those that other lacks get 0 or empty cells in the added rows. With
  // 3 rows here and 2 there, the table grows to 5 and row 0 of other lands in row 3.
  growRows(start + added);
  for (int c = 0; c < count; ++c) {
    if (targets[c] < 0) continue;
    visitCells(*other.columns[c], [&](const auto& source) {
      using Cell = CellOf<decltype(source)>;
      Vector<Cell>& target = cellsAs<Cell>(*columns[targets[c]]).cells();
      for (int i = 0; i < added; ++i) target[start + i] = source.cells()[i];
    });
  }
}

void DataSet::checkWritable(const char* where) const {
  // Numbers need no such check here; only names and text cells are searched. Row numbers in the
  // message count data rows from 0, without the header line.
  for (const std::string& name : names)
    if (holdsBreak(name, separator))
      throwError<ValueError>(where, "Column name '" + name +
                                        "' holds the field separator or a line break");
  for (int c = 0; c < int(columns.size()); ++c) {
    if (columns[c]->type != CellType::Text) continue;
    const Vector<std::string>& cells = cellsAs<std::string>(std::as_const(*columns[c])).cells();
    for (int r = 0; r < rows; ++r)
      if (holdsBreak(cells[r], separator))
        throwError<ValueError>(where, "Row " + std::to_string(r) + " of column '" + names[c] +
                                          "' holds the field separator or a line break");
  }
}

void DataSet::write(std::ostream& stream) const {
  // A table without columns writes nothing at all, not even a line break.
  if (names.empty()) return;
  std::string line;
  for (std::size_t c = 0; c < names.size(); ++c) {
    if (c) line += separator;
    // An empty name needs quotes because the reader does not count an empty field at the end of a
    // line. A quoted name gets a second pair, since the reader strips one.
    line += isQuoted(names[c]) || names[c].empty() ? '"' + names[c] + '"' : names[c];
  }
  line += '\n';
  stream << line;
  const bool hasReals = std::any_of(columns.begin(), columns.end(), [](const auto& column) {
    return column->type == CellType::Float || column->type == CellType::Double;
  });
  // The flag remains set on the caller's stream after the call.
  if (hasReals && rows > 0) stream.setf(std::ios_base::showpoint);
  const int precision = int(stream.precision());
  const RealNotation notation = notationOf(stream);
  for (int r = 0; r < rows; ++r) {
    line.clear();
    // Holds a reference to line, so each cell written is appended straight to the row being built.
    const CellWriter writeCell{line, precision, notation};
    for (std::size_t c = 0; c < columns.size(); ++c) {
      if (c) line += separator;
      visitCells(*columns[c], [&](const auto& cells) { writeCell(cells.cells()[r]); });
    }
    line += '\n';
    stream << line;
  }
  stream.flush();
}

void DataSet::read(std::istream& stream) {
  clear();
  std::string line;
  std::vector<std::string_view> fields;
  // An empty stream leaves line empty, which gives no header and a table without columns.
  readLine(stream, line);
  splitFields(line, separator, fields);
  // The names are copied because the views in fields point into line, which the next row
  // overwrites.
  std::vector<std::string> header(fields.begin(), fields.end());
  for (std::string& name : header) removeQuotes(name);

  // Field k of a row goes to column fieldColumn[k]; a repeated name keeps its first field.
  std::vector<int> fieldColumn(header.size(), -1);
  std::string field;
  // Columns are created only on row 0, so a header with no line after it gives a table without
  // columns.
  for (int row = 0; readLine(stream, line); ++row) {
    splitFields(line, separator, fields);
    if (row == 0) {
      // Set before the columns are added, so that each is created with the cell 0 that is filled
      // below.
      if (!header.empty()) rows = 1;
      for (std::size_t k = 0; k < header.size(); ++k) {
        if (find(header[k]) >= 0) continue;
        field.assign(k < fields.size() ? fields[k] : std::string_view());
        int whole = 0;
        float real = 0;
        // The order decides the type: 12 gives an int column, 2.5 a float column, and "12" in
        // quotes a text column holding 12. An empty field counts as the int 0.
        if (isType(field, whole)) {
          fieldColumn[k] = addColumn<int>(header[k]);
          cellsAs<int>(*columns[fieldColumn[k]]).cells()[0] = whole;
        } else if (isType(field, real)) {
          fieldColumn[k] = addColumn<float>(header[k]);
          cellsAs<float>(*columns[fieldColumn[k]]).cells()[0] = real;
        } else {
          removeQuotes(field);
          fieldColumn[k] = addColumn<std::string>(header[k]);
          cellsAs<std::string>(*columns[fieldColumn[k]]).cells()[0] = field;
        }
      }
      continue;
    }
    const std::size_t count = std::min(fields.size(), fieldColumn.size());
    for (std::size_t k = 0; k < count; ++k) {
      if (fieldColumn[k] < 0) continue;
      // The table grows only when a field is stored, so blank lines at the end add no rows. A
      // blank line between data rows still counts, and its row holds 0 or empty text.
      if (row >= rows) growRows(row + 1);
      // Copied into a string because parseNumber takes a C string, while a field ends in the
      // middle of line without a terminator.
      field.assign(fields[k]);
      visitCells(*columns[fieldColumn[k]], CellReader{field, row});
    }
  }
}

std::ostream& operator<<(std::ostream& stream, const DataSet& table) {
  // Runs before any output, so a name or cell that cannot be written leaves the stream untouched.
  table.checkWritable(writeWhere);
  table.write(stream);
  return stream;
}

std::istream& operator>>(std::istream& stream, DataSet& table) {
  table.read(stream);
  return stream;
}

void DataSet::load(const std::string& filename) {
  // Tested before read clears the table, so a missing file leaves the present contents in place.
  if (!FileInfo::fileExists(filename)) throwError<FileReadError>(loadWhere, "The file does not exist");
  // Binary mode passes line ends through unchanged on every platform; readLine removes the
  // carriage return itself.
  std::ifstream file(filename, std::ios_base::binary);
  read(file);
}

void DataSet::save(const std::string& filename, const bool overwrite) const {
  if (!overwrite && FileInfo::fileExists(filename))
    throwFileError<FileWriteError>(saveWhere, "File exists", filename);
  checkWritable(saveWhere);
  // The whole text is built in memory before the file is touched. A new string stream has
  // precision 6 and general notation, so saved numbers do not depend on the settings of any other
  // stream.
  std::ostringstream text;
  write(text);
  writeWholeFile(filename, text.str(), saveWhere, "The file cannot be created",
                 "The file cannot be written");
}

// The template bodies are visible only in this file, so a cell type links elsewhere only if it is
// instantiated here.
#define VELLORA_DATASET_ACCESS(T)                                                 \
  template Vector<T>& DataSet::data<T>(const std::string&);                       \
  template void DataSet::setValue<T>(const std::string&, int, const T&);          \
  template void DataSet::setValues<T>(const std::string&, const T&);              \
  template void DataSet::setValues<T>(const std::string&, const Vector<T>&);      \
  template const T& DataSet::getValue<T>(const std::string&, int) const;          \
  template const Vector<T>& DataSet::getValues<T>(const std::string&) const;
VELLORA_DATASET_ACCESS(std::string)
VELLORA_DATASET_ACCESS(int)
VELLORA_DATASET_ACCESS(long)
VELLORA_DATASET_ACCESS(float)
VELLORA_DATASET_ACCESS(double)
VELLORA_DATASET_ACCESS(long double)
#undef VELLORA_DATASET_ACCESS

template void DataSet::ensureRow<int>(Vector<int>&, int);
template void DataSet::ensureRow<long>(Vector<long>&, int);
template void DataSet::ensureRow<float>(Vector<float>&, int);
template void DataSet::ensureRow<double>(Vector<double>&, int);
template void DataSet::ensureRow<long double>(Vector<long double>&, int);

template void DataSet::crop<std::string>(const std::string&, const std::string&);
template void DataSet::crop<int>(const std::string&, const int&);
template void DataSet::crop<long>(const std::string&, const long&);
template void DataSet::crop<float>(const std::string&, const float&);
template void DataSet::crop<double>(const std::string&, const double&);

// Int and float are the two number types that read tries when it chooses a column's type.
template bool DataSet::isType<int>(const std::string&, int&);
template bool DataSet::isType<float>(const std::string&, float&);
