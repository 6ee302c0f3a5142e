/*
 * Tests DataSet, a table of named columns that hold different cell types but share one row count.
 * The tests cover growing and reading columns, cropping and appending rows, and the text form with
 * its round trips through strings and files. The helpers written and readFrom run the stream
 * operators without touching the disk; the DataSetFiles fixture supplies a scratch directory where
 * save and load are the subject. A recurring rule is that a refused operation leaves the table, or
 * the file already on disk, as it was.
 */
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <locale>
#include <sstream>
#include <string>

#include <stdlib.h>
#include <unistd.h>

#include "core/filereaderror.h"
#include "core/filewriteerror.h"
#include "core/nameerror.h"
#include "core/rangeerror.h"
#include "core/typeerror.h"
#include "core/usageerror.h"
#include "core/valueerror.h"
#include "linalg/dataset.h"
#include "tests/common/decimalcomma.h"
#include "tests/common/filesizelimit.h"
#include "tests/common/testing.h"

namespace {

// These texts must match the signatures the errors report. crop looks its column up through
// getValues, so its errors carry getValuesWhere.
const char* const getValuesWhere = "const Vector<T>& DataSet::getValues(const string &) const";
const char* const getValueWhere = "const T& DataSet::getValue(const string &, const int) const";
const char* const setValueWhere = "void DataSet::setValue(const string &, const int, const T&)";
const char* const saveWhere = "void DataSet::save(const string&, const bool) const";
const char* const loadWhere = "void DataSet::load(const string&)";
const char* const writeWhere = "ostream& operator<<(ostream&, const DataSet&)";

std::string written(const DataSet& table) {
  std::ostringstream stream;
  stream << table;
  return stream.str();
}

// The separator has to be set before the extraction, because >> splits the lines with the one the
// table holds at that moment.
DataSet readFrom(const std::string& text, char separator = '\t') {
  DataSet table;
  table.setFieldSeparator(separator);
  std::istringstream stream(text);
  stream >> table;
  return table;
}


// A leaf measures table: text, int and float columns, written row by row.
DataSet leafTable() {
  // The template argument for Name is spelled out because T would otherwise be deduced as const
  // char*. Count becomes -1, 1, 3 and Size 1.5, 2.5, 3.5, which floats hold exactly.
  DataSet table;
  const char* names[] = {"leaf", "stem", "tip"};
  for (int r = 0; r < 3; ++r) {
    table.setValue<std::string>("Name", r, names[r]);
    table.setValue("Count", r, r * 2 - 1);
    table.setValue("Size", r, 1.5f + float(r));
  }
  return table;
}

// A scratch directory removed with its files at the end of each test.
class DataSetFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name into its argument, so this must be a writable array and not a
    // string literal.
    char pattern[] = "/tmp/dataset_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory = pattern;
  }
  // rmdir removes empty directories only, so a file created in a test must have its name from path
  // to be deleted first. Names that were never created do no harm, since the result of remove is
  // ignored.
  void TearDown() override {
    for (const std::string& file : files) std::remove(file.c_str());
    rmdir(directory.c_str());
  }
  // Registers the name for removal at once, whether or not the file is ever made.
  std::string path(const std::string& name) {
    files.push_back(directory + "/" + name);
    return files.back();
  }
  // Binary mode keeps the bytes as they are, so line ends can be compared exactly.
  static std::string contents(const std::string& file) {
    std::ifstream stream(file, std::ios_base::binary);
    return std::string(std::istreambuf_iterator<char>(stream), {});
  }
  static void create(const std::string& file, const std::string& text) {
    std::ofstream(file, std::ios_base::binary) << text;
  }

  std::string directory;
  std::vector<std::string> files;
};

TEST(DataSetColumns, NewTableIsEmpty) {
  DataSet table;
  EXPECT_EQ(table.size()[0], 0);
  EXPECT_EQ(table.size()[1], 0);
  EXPECT_EQ(table.numRows(), 0);
  EXPECT_EQ(table.columnTypes(), "");
  EXPECT_EQ(table.getFieldSeparator(), '\t');
}

TEST(DataSetColumns, ColumnTypesFollowCreationOrder) {
  DataSet table;
  // data creates the column when the name is new, which is why declaring columns is enough here.
  table.data<std::string>("a");
  table.data<int>("b");
  table.data<float>("c");
  EXPECT_EQ(table.columnTypes(), "%s%d%f");
  table.data<long>("d");
  table.data<double>("e");
  table.data<long double>("f");
  // long double has no format of its own; its place in the string is taken by the words "type
  // error", without an exception.
  EXPECT_EQ(table.columnTypes(), "%s%d%f%ld%lftype error");
}

TEST(DataSetColumns, WritingBelowTheEndLengthensEveryColumn) {
  DataSet table;
  // Writing row 4 of an empty table makes five rows, and the cells skipped over read as zero.
  table.setValue("x", 4, 7);
  EXPECT_EQ(table.numRows(), 5);
  ASSERT_EQ(table.getValues<int>("x").getSize(), 5);
  EXPECT_EQ(table.getValue<int>("x", 4), 7);
  for (int r = 0; r < 4; ++r) EXPECT_EQ(table.getValue<int>("x", r), 0);

  // A new column that reaches further lengthens the older ones as well: row 6 makes seven rows for
  // x too.
  table.setValue<std::string>("name", 6, "late");
  EXPECT_EQ(table.numRows(), 7);
  EXPECT_EQ(table.getValues<int>("x").getSize(), 7);
  EXPECT_EQ(table.getValue<std::string>("name", 0), "");
  EXPECT_EQ(table.size()[1], 2);
}

TEST(DataSetColumns, RowCountOnlyGrows) {
  DataSet table;
  table.setValue("x", 9, 1);
  // y is created in a table of ten rows and gets ten cells, although the row written is 2.
  table.setValue("y", 2, 2.5f);
  EXPECT_EQ(table.numRows(), 10);
  EXPECT_EQ(table.getValues<float>("y").getSize(), 10);
  std::istringstream lines(written(table));
  int lineCount = 0;
  for (std::string line; std::getline(lines, line);) ++lineCount;
  // One header line and ten rows.
  EXPECT_EQ(lineCount, 11);
  // Rows 0 to 8 hold the default 0 and match; row 9 holds 1 and goes, leaving nine.
  table.crop("x", 0);
  EXPECT_EQ(table.numRows(), 9);
}

TEST(DataSetColumns, SetValuesFillsRowsOrGrowsTheTable) {
  DataSet table;
  // A single value fills existing rows; with no rows there is nothing to fill, and the column is
  // not even created.
  table.setValues("x", 3);
  EXPECT_EQ(table.size()[1], 0);

  Vector<int> values(4);
  for (int i = 0; i < 4; ++i) values[i] = 10 * i;
  table.setValues("x", values);
  EXPECT_EQ(table.numRows(), 4);
  EXPECT_EQ(table.getValue<int>("x", 3), 30);
  table.setValues("y", 2.5);
  for (int r = 0; r < 4; ++r) EXPECT_EQ(table.getValue<double>("y", r), 2.5);

  Vector<int> shorter(2);
  shorter[0] = -1;
  shorter[1] = -2;
  // A shorter vector overwrites the first two rows and leaves the rest, so row 2 keeps its 20.
  table.setValues("x", shorter);
  EXPECT_EQ(table.numRows(), 4);
  EXPECT_EQ(table.getValue<int>("x", 1), -2);
  EXPECT_EQ(table.getValue<int>("x", 2), 20);
}

TEST(DataSetColumns, ColumnsViewTheCells) {
  DataSet table;
  table.setValue("x", 2, 5L);
  Vector<long>& column = table.data<long>("x");
  // The column is a view of the cells held by the table, so a write through it is a write to the
  // table.
  EXPECT_TRUE(column.isShallow());
  column[0] = 8;
  EXPECT_EQ(table.getValue<long>("x", 0), 8);
  // Growing to 41 rows may move the cells; the reference obtained before must then show the new
  // size and still find the 8.
  table.setValue("x", 40, 1L);
  EXPECT_EQ(column.getSize(), 41);
  EXPECT_EQ(column[0], 8);
}

TEST(DataSetColumns, EnsureRowLengthensTheTableThroughAColumn) {
  DataSet table;
  table.setValue<std::string>("name", 1, "b");
  Vector<float>& column = table.data<float>("x");
  ASSERT_EQ(column.getSize(), 2);
  // Row 1 already exists, so this call changes nothing; row 4 below is the first that needs more
  // rows.
  table.ensureRow(column, 1);
  EXPECT_EQ(table.numRows(), 2);
  table.ensureRow(column, 4);
  EXPECT_EQ(table.numRows(), 5);
  EXPECT_EQ(column.getSize(), 5);
  EXPECT_EQ(table.getValues<std::string>("name").getSize(), 5);
  EXPECT_EQ(table.getValue<std::string>("name", 1), "b");
  column[4] = 2.5f;
  EXPECT_EQ(table.getValue<float>("x", 4), 2.5f);
  // Asking for a lower row never shortens the table.
  table.ensureRow(column, 2);
  EXPECT_EQ(table.numRows(), 5);

  const char* where = "void DataSet::ensureRow(Vector<T>&, const int)";
  const char* what = "The vector is not a column of this table";
  Vector<float> foreign(1);
  DataSet other;
  other.setValue("x", 0, 1.0f);
  expectError<UsageError>([&] { table.ensureRow(foreign, 3); }, what, where);
  // The other table's column has the same name and cell type. It is still refused, so a column is
  // recognised by the vector itself and not by its description.
  expectError<UsageError>([&] { table.ensureRow(other.data<float>("x"), 8); }, what, where);
  EXPECT_EQ(table.numRows(), 5);
  EXPECT_EQ(other.numRows(), 1);
}

// Unlike data, the reading calls and crop do not create a missing column.
TEST(DataSetColumns, UnknownNamesThrowNameErrorAndAddNothing) {
  DataSet table;
  table.setValue("x", 0, 1);
  expectError<NameError>([&] { table.getValues<int>("y"); }, "Variable name not found",
                         getValuesWhere);
  expectError<NameError>([&] { table.getValue<float>("y", 0); }, "Variable name not found",
                         getValueWhere);
  expectError<NameError>([&] { table.crop("y", 1); }, "Variable name not found", getValuesWhere);
  EXPECT_EQ(table.size()[1], 1);
}

TEST(DataSetColumns, EveryTypedAccessChecksTheCellType) {
  DataSet table;
  table.setValue("Red", 0, 1.5f);
  const std::string what = "Column 'Red' holds float cells, not int";
  struct Case {
    std::function<void()> call;
    const char* where;
  };
  // The calls are stored as functions and run in the loop below. They ask for int cells in a float
  // column, by reading, writing, creating or cropping, and must name the operation that refused.
  const Case cases[] = {
      {[&] { table.getValues<int>("Red"); }, getValuesWhere},
      {[&] { table.getValue<int>("Red", 0); }, getValueWhere},
      {[&] { table.setValue("Red", 0, 1); }, setValueWhere},
      {[&] { table.setValues("Red", 1); }, "void DataSet::setValues(const string &, const T&)"},
      {[&] { table.setValues("Red", Vector<int>(1)); },
       "void DataSet::setValues(const string &, const Vector<T>&)"},
      {[&] { table.data<int>("Red"); }, "Vector<T>& DataSet::data(const string &)"},
      {[&] { table.crop("Red", 1); }, getValuesWhere},
  };
  for (const Case& c : cases) expectError<TypeError>(c.call, what, c.where);
  EXPECT_EQ(table.getValue<float>("Red", 0), 1.5f);
  // String cells are called "text" in the message.
  expectError<TypeError>([&] { table.getValues<std::string>("Red"); },
                         "Column 'Red' holds float cells, not text", getValuesWhere);
}

TEST(DataSetColumns, RowsAndColumnIndexesOutsideTheTableThrowRangeError) {
  DataSet table;
  table.setValue("x", 2, 1);
  // Rows 0 to 2 exist. Reading row 3 is an error, whereas writing there would have lengthened the
  // table; writing is refused for negative rows.
  expectError<RangeError>([&] { table.getValue<int>("x", 3); }, "Row out of range",
                          getValueWhere);
  expectError<RangeError>([&] { table.getValue<int>("x", -1); }, "Row out of range",
                          getValueWhere);
  expectError<RangeError>([&] { table.setValue("x", -1, 4); }, "Row out of range",
                          setValueWhere);
  expectError<RangeError>([&] { table.columnType(1); }, "Column index out of range",
                          "string DataSet::columnType(const int) const");
}

TEST(DataSetColumns, CopiesAreIndependent) {
  // The source lives on the heap so that it can be destroyed before the copies are read; cells
  // still shared with it would then be gone.
  auto source = std::make_unique<DataSet>(leafTable());
  DataSet copy(*source);
  copy.setValue<std::string>("Name", 0, "changed");
  EXPECT_EQ(source->getValue<std::string>("Name", 0), "leaf");
  DataSet assigned;
  // The target has six rows and another column, both of which the assignment must replace.
  assigned.setValue("other", 5, 1);
  assigned = *source;
  source.reset();
  EXPECT_EQ(assigned.numRows(), 3);
  EXPECT_EQ(assigned.variableNames(), copy.variableNames());
  EXPECT_EQ(copy.getValue<float>("Size", 2), 3.5f);
  EXPECT_EQ(assigned.getValue<std::string>("Name", 0), "leaf");
  assigned = assigned;
  EXPECT_EQ(assigned.numRows(), 3);
}

TEST(DataSetColumns, SwapExchangesEverything) {
  DataSet a = leafTable();
  DataSet b;
  b.setFieldSeparator(',');
  b.setValue("z", 0, 1L);
  a.swap(b);
  // The field separator travels with the cells.
  EXPECT_EQ(a.getFieldSeparator(), ',');
  EXPECT_EQ(a.numRows(), 1);
  EXPECT_EQ(b.numRows(), 3);
  EXPECT_EQ(b.getValue<std::string>("Name", 1), "stem");
  EXPECT_EQ(a.getValue<long>("z", 0), 1L);
}

TEST(DataSetRows, CropKeepsMatchingRowsInOrder) {
  DataSet table;
  const char* kinds[] = {"a", "b", "a", "c", "a"};
  for (int r = 0; r < 5; ++r) {
    table.setValue<std::string>("kind", r, kinds[r]);
    table.setValue("index", r, r);
    table.setValue("wide", r, (long double)r);
  }
  table.setFieldSeparator(';');
  table.crop<std::string>("kind", "a");
  EXPECT_EQ(table.numRows(), 3);
  // The long double column, which has no format, is dropped by the crop; the separator survives
  // it.
  EXPECT_EQ(table.columnTypes(), "%s%d");
  EXPECT_EQ(table.getValue<int>("index", 0), 0);
  EXPECT_EQ(table.getValue<int>("index", 1), 2);
  EXPECT_EQ(table.getValue<int>("index", 2), 4);
  EXPECT_EQ(table.getFieldSeparator(), ';');

  // When no row matches, the columns go as well, not just their cells.
  table.crop("index", 99);
  EXPECT_EQ(table.numRows(), 0);
  EXPECT_TRUE(table.variableNames().empty());
  EXPECT_EQ(table.size()[1], 0);
}

TEST(DataSetRows, AppendMatchesColumnsByName) {
  DataSet table = leafTable();
  DataSet other;
  // The columns come in another order than in leafTable, one is missing and two are new, so
  // matching by position would fail.
  other.setValue("Count", 0, 40);
  other.setValue<std::string>("Name", 1, "vein");
  other.setValue("Extra", 1, 2.5);
  other.setValue("Wide", 1, 1.0L);
  table.append(other);
  EXPECT_EQ(table.numRows(), 5);
  // The rows of the other table follow the three already there: its row 0 becomes row 3 and its
  // row 1 becomes row 4.
  EXPECT_EQ(table.getValue<int>("Count", 3), 40);
  EXPECT_EQ(table.getValue<std::string>("Name", 4), "vein");
  EXPECT_EQ(table.getValue<std::string>("Name", 3), "");
  // Columns the other table lacks are lengthened with zeros; new ones start with zeros.
  ASSERT_EQ(table.getValues<float>("Size").getSize(), 5);
  EXPECT_EQ(table.getValue<float>("Size", 4), 0.0f);
  EXPECT_EQ(table.getValue<double>("Extra", 0), 0.0);
  EXPECT_EQ(table.getValue<double>("Extra", 4), 2.5);
  // Extra is added as a new column, while the long double column Wide is left out.
  EXPECT_EQ(table.columnTypes(), "%s%d%f%lf");
  EXPECT_EQ(written(table).substr(written(table).rfind("vein")), "vein\t0\t0.00000\t2.50000\n");
}

TEST(DataSetRows, AppendOfItselfDoublesTheRows) {
  DataSet table = leafTable();
  // The argument grows along with the table, so the number of rows to copy must be the one from
  // before the call: 3 + 3 = 6.
  table.append(table);
  EXPECT_EQ(table.numRows(), 6);
  for (int r = 0; r < 3; ++r)
    EXPECT_EQ(table.getValue<std::string>("Name", r + 3), table.getValue<std::string>("Name", r));
}

TEST(DataSetRows, AppendOfAnotherCellTypeChangesNothing) {
  DataSet table = leafTable();
  DataSet other;
  // Fresh precedes the mismatched Count. The column count staying at 3 shows that the types are
  // checked before anything is added.
  other.setValue("Fresh", 0, 1);
  other.setValue("Count", 0, 1.5f);
  expectError<TypeError>([&] { table.append(other); }, "Column 'Count' holds int cells, not float",
                         "void DataSet::append(const DataSet&)");
  EXPECT_EQ(table.numRows(), 3);
  EXPECT_EQ(table.size()[1], 3);
}

TEST(DataSetText, RemoveQuotesTakesOneEnclosingPair) {
  // One enclosing pair of double quotes is taken off. A lone quote, a quote at one end and single
  // quotes stay, and of two nested pairs the inner one remains.
  const std::pair<std::string, std::string> cases[] = {
      {"\"\"", ""},           {"\"", "\""},         {"'a'", "'a'"},
      {"\"a\"b\"", "a\"b"},   {"\"\"a\"\"", "\"a\""}, {"a\"", "a\""},
  };
  for (const auto& [text, expected] : cases) {
    std::string field = text;
    DataSet::removeQuotes(field);
    EXPECT_EQ(field, expected) << text;
  }
}

TEST(DataSetText, IsTypeConvertsWholeFields) {
  struct Case {
    const char* field;
    bool isInt;
    bool isFloat;
    float value;
  };
  // The result says whether the whole field was consumed, and the number converted so far is
  // stored even when it was not: "1.5abc" gives false and 1.5. Leading blanks are accepted and
  // trailing ones not; an empty field counts as zero of either type; 99999999999 is too large for
  // int but fine as float.
  const Case cases[] = {
      {"", true, true, 0},          {"  12", true, true, 12},   {"12 ", false, false, 12},
      {"3.5", false, true, 3.5f},   {"1e3", false, true, 1000}, {"-0.25", false, true, -0.25f},
      {"1.5abc", false, false, 1.5f}, {"0x1p3", false, true, 8}, {"inf", false, true, INFINITY},
      {"-7", true, true, -7},        {"99999999999", false, true, 1e11f},
  };
  for (const Case& c : cases) {
    // No expected float is -1, so an output left unwritten would be noticed.
    int whole = -1;
    float real = -1;
    EXPECT_EQ(DataSet::isType(c.field, whole), c.isInt) << c.field;
    EXPECT_EQ(DataSet::isType(c.field, real), c.isFloat) << c.field;
    EXPECT_EQ(real, c.value) << c.field;
  }
}

TEST(DataSetText, WritesTheHeaderAndOneLinePerRow) {
  DataSet table;
  table.setValue<std::string>("Name", 0, "leaf");
  table.setValue("Count", 0, 3);
  table.setValue("Size", 0, 1.5f);
  EXPECT_EQ(written(table), "Name\tCount\tSize\nleaf\t3\t1.50000\n");

  DataSet cells;
  cells.setValue("whole", 0, 2.0);
  cells.setValue("big", 0, 1234567.0f);
  cells.setValue("small", 0, -0.0000125);
  cells.setValue("long", 0, -5000000000L);
  cells.setValue("wide", 0, 1.0L);
  // Numbers have six significant digits with trailing zeros kept, so 2.0 stays recognisable as a
  // fraction type. The long double cell is an empty field, which leaves a separator at the end of
  // the line.
  EXPECT_EQ(written(cells), "whole\tbig\tsmall\tlong\twide\n2.00000\t1.23457e+06\t-1.25000e-05\t-5000000000\t\n");
}

TEST(DataSetText, EmptyTablesWriteNothingOrTheHeader) {
  EXPECT_EQ(written(DataSet()), "");
  DataSet table;
  table.data<int>("a");
  table.data<std::string>("b");
  EXPECT_EQ(written(table), "a\tb\n");
  // The types come from the first data row; a header alone therefore yields no columns at all.
  EXPECT_EQ(readFrom("a\tb\n").size()[1], 0);
  EXPECT_EQ(readFrom("a\tb\n").numRows(), 0);
}

TEST(DataSetText, NumbersIgnoreTheStreamLocale) {
  DataSet table;
  table.setValue("x", 0, 1234567);
  table.setValue("y", 0, 0.5);
  std::ostringstream stream;
  // The locale takes ownership of the facet, so nothing here deletes it.
  stream.imbue(std::locale(std::locale::classic(), new DecimalComma));
  stream.precision(3);
  stream << table;
  // The decimal comma of the stream is ignored but its precision of 3 is respected, giving 0.500.
  // The showpoint flag stays set afterwards.
  EXPECT_EQ(stream.str(), "x\ty\n1234567\t0.500\n");
  EXPECT_TRUE(stream.flags() & std::ios_base::showpoint);
}

TEST(DataSetText, ReadsTypesFromTheFirstRow) {
  // The first row decides: 3 makes an int column, 1.5 a float one, the quoted 12 a text one and
  // the empty field an int one. Later rows are converted to those types however they look.
  const DataSet table = readFrom(
      "Name\tCount\tSize\tLabel\tEmpty\n"
      "leaf\t3\t1.5\t\"12\"\t\n"
      "stem\t3.7\t2.5e1\tx\t9\n"
      "\"tip\"\t12abc\tnan\ty\tz\n"
      "vein\tabc\t-\n");
  EXPECT_EQ(table.columnTypes(), "%s%d%f%s%d");
  ASSERT_EQ(table.numRows(), 4);
  EXPECT_EQ(table.getValue<std::string>("Label", 0), "12");
  EXPECT_EQ(table.getValue<int>("Empty", 0), 0);
  // A later field gives the number at its start: 3.7 becomes 3 and 12abc becomes 12, while abc, z
  // and a lone minus sign become zero. A field missing at the end of a line is zero or empty text.
  EXPECT_EQ(table.getValue<int>("Count", 1), 3);
  EXPECT_EQ(table.getValue<float>("Size", 1), 25.0f);
  EXPECT_EQ(table.getValue<std::string>("Name", 2), "tip");
  EXPECT_EQ(table.getValue<int>("Count", 2), 12);
  EXPECT_TRUE(std::isnan(table.getValue<float>("Size", 2)));
  EXPECT_EQ(table.getValue<int>("Empty", 2), 0);
  EXPECT_EQ(table.getValue<int>("Count", 3), 0);
  EXPECT_EQ(table.getValue<float>("Size", 3), 0.0f);
  EXPECT_EQ(table.getValue<std::string>("Label", 3), "");
}

TEST(DataSetText, ToleratesRaggedLines) {
  // The short first row leaves c empty, which makes it an int column. The blank line counts as a
  // row of empty fields, and the fields beyond the three names are ignored.
  const DataSet table = readFrom("a,b,c\n1,x\n\n4,y,5,extra,more\n", ',');
  EXPECT_EQ(table.columnTypes(), "%d%s%d");
  EXPECT_EQ(table.numRows(), 3);
  EXPECT_EQ(table.getValue<int>("c", 0), 0);
  EXPECT_EQ(table.getValue<std::string>("b", 1), "");
  EXPECT_EQ(table.getValue<int>("a", 2), 4);
  EXPECT_EQ(table.getValue<int>("c", 2), 5);

  // When a name is repeated its first column is kept and the second one skipped, while b still
  // takes the third field.
  const DataSet repeated = readFrom("a\ta\tb\n1\tx\t2\n3\ty\t4\n");
  EXPECT_EQ(repeated.columnTypes(), "%d%d");
  EXPECT_EQ(repeated.getValue<int>("a", 1), 3);
  EXPECT_EQ(repeated.getValue<int>("b", 1), 4);
}

TEST(DataSetText, ReadsCarriageReturnLineEnds) {
  // The carriage return must go before the fields are split, or the last name would be "Size" with
  // a control character at its end.
  const DataSet table = readFrom("\"Name\"\tCount\tSize\r\nleaf\t3\t1.5\r\n\"stem\"\t4\t2\r\n");
  EXPECT_EQ(table.variableNames(), (std::vector<std::string>{"Name", "Count", "Size"}));
  EXPECT_EQ(table.columnTypes(), "%s%d%f");
  EXPECT_EQ(table.getValue<std::string>("Name", 1), "stem");
  EXPECT_EQ(table.getValue<float>("Size", 1), 2.0f);
}

TEST(DataSetText, WrittenTablesReadBackCellForCell) {
  DataSet table;
  // Texts that look like numbers, are empty or carry their own quotes are the ones a reader could
  // change. Note holds them in reverse, so another text decides the type in its first row.
  const char* names[] = {"12", "\"quoted\"", "", "plain text", "-3.5e2"};
  for (int r = 0; r < 5; ++r) {
    table.setValue<std::string>("Name", r, names[r]);
    table.setValue<std::string>("Note", r, names[4 - r]);
    // The counts run from -2000000 to 2000012; their seven digits would be damaged if integers
    // were written with six significant digits.
    table.setValue("Count", r, r * 1000003 - 2000000);
    table.setValue("Size", r, std::ldexp(1.25f, 10 * r - 20));
    // Whole numbers in a float column are written as 0.00000 or 1.00000, so the column is not read
    // back as int.
    table.setValue("Whole", r, float(r));
    table.setValue("Precise", r, std::sqrt(double(r + 2)));
  }
  // The quotes belong to the name, so the header has to protect them; setting row 0 also gives the
  // other rows empty texts.
  table.setValue<std::string>("\"Odd name\"", 0, "");
  const DataSet back = readFrom(written(table));
  EXPECT_EQ(back.variableNames(), table.variableNames());
  EXPECT_EQ(back.columnTypes(), "%s%s%d%f%f%f%s");
  ASSERT_EQ(back.numRows(), 5);
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(back.getValue<std::string>("Name", r), names[r]);
    EXPECT_EQ(back.getValue<std::string>("Note", r), names[4 - r]);
    EXPECT_EQ(back.getValue<int>("Count", r), table.getValue<int>("Count", r));
    const float size = table.getValue<float>("Size", r);
    // Six significant digits leave a relative error of at most 5e-6, within the tolerance of 1e-5.
    EXPECT_NEAR(back.getValue<float>("Size", r), size, 1e-5 * size);
    EXPECT_EQ(back.getValue<float>("Whole", r), float(r));
    EXPECT_NEAR(back.getValue<float>("Precise", r), std::sqrt(double(r + 2)), 1e-5);
    EXPECT_EQ(back.getValue<std::string>("\"Odd name\"", r), "");
  }
}

TEST(DataSetText, TextCellsAreWrittenAlikeInEveryRow) {
  // Quoted exactly where the first row's reading would change them, and so in every row.
  DataSet table;
  const char* texts[] = {"", "07", "leaf", "\"tip\"", "1.5e3", "", "leaf"};
  for (int r = 0; r < 7; ++r) {
    table.setValue<std::string>("Species", r, "");
    table.setValue<std::string>("Name", r, texts[r]);
  }
  // The text "tip" already has quotes and gets a second pair, because reading removes one. 07 and
  // 1.5e3 are quoted to remain text, while leaf needs nothing.
  EXPECT_EQ(written(table),
            "Species\tName\n\"\"\t\"\"\n\"\"\t\"07\"\n\"\"\tleaf\n\"\"\t\"\"tip\"\"\n"
            "\"\"\t\"1.5e3\"\n\"\"\t\"\"\n\"\"\tleaf\n");
  const DataSet back = readFrom(written(table));
  EXPECT_EQ(back.columnTypes(), "%s%s");
  ASSERT_EQ(back.numRows(), 7);
  for (int r = 0; r < 7; ++r) {
    EXPECT_EQ(back.getValue<std::string>("Species", r), "") << r;
    EXPECT_EQ(back.getValue<std::string>("Name", r), texts[r]) << r;
  }
}

TEST(DataSetText, WiderTypesReadBackNarrowed) {
  DataSet table;
  for (int r = 0; r < 2; ++r) {
    table.setValue("double", r, 0.25 + r);
    table.setValue("long", r, -7L * r);
    table.setValue("wide", r, 1.5L);
  }
  const DataSet back = readFrom(written(table));
  // double comes back as float and long as int. The long double cells were written as empty
  // fields, so they are read as an int column of zeros.
  EXPECT_EQ(back.columnTypes(), "%f%d%d");
  EXPECT_EQ(back.getValue<float>("double", 1), 1.25f);
  EXPECT_EQ(back.getValue<int>("long", 1), -7);
  EXPECT_EQ(back.getValue<int>("wide", 1), 0);
}

TEST(DataSetText, RefusesCellsThatWouldSplit) {
  DataSet table;
  table.setValue<std::string>("Name", 0, "fine");
  // The tab is the default separator, so this cell would read back as two fields. Quoting does not
  // help; the writer refuses it and names the row, counted from 0.
  table.setValue<std::string>("Name", 1, "tab\there");
  expectError<ValueError>([&] { written(table); },
                          "Row 1 of column 'Name' holds the field separator or a line break",
                          writeWhere);
  table.setValue<std::string>("Name", 1, "two\nlines");
  expectError<ValueError>([&] { written(table); },
                          "Row 1 of column 'Name' holds the field separator or a line break",
                          writeWhere);
  DataSet names;
  names.setFieldSeparator(',');
  // Column names follow the same rule, here with the comma as the separator.
  names.setValue("a,b", 0, 1);
  expectError<ValueError>([&] { written(names); },
                          "Column name 'a,b' holds the field separator or a line break",
                          writeWhere);
}

TEST_F(DataSetFiles, SavesAndLoadsWithTheSeparator) {
  const std::string file = path("leaf.csv");
  DataSet table = leafTable();
  table.setFieldSeparator(',');
  table.save(file, false);
  EXPECT_EQ(contents(file), "Name,Count,Size\nleaf,-1,1.50000\nstem,1,2.50000\ntip,3,3.50000\n");
  // The constructor needs the separator as well, since the file does not record which one was
  // used.
  const DataSet back(file, ',');
  EXPECT_EQ(back.getFieldSeparator(), ',');
  EXPECT_EQ(back.columnTypes(), "%s%d%f");
  EXPECT_EQ(back.getValue<std::string>("Name", 2), "tip");
  EXPECT_EQ(back.getValue<int>("Count", 0), -1);
}

TEST_F(DataSetFiles, SavesAndLoadsWhateverTheProcessLocale) {
  const std::string file = path("leaf.txt");
  DataSet table = leafTable();
  // Seven digits would also reveal a locale that groups thousands.
  table.setValue("Count", 2, 1234567);
  std::string text;
  DataSet back;
  {
    // The guard covers saving and loading alike and ends with the block, so the comparisons below
    // run under the usual locale.
    const GlobalDecimalComma comma;
    table.save(file, false);
    text = contents(file);
    back.load(file);
  }
  EXPECT_EQ(text, "Name\tCount\tSize\nleaf\t-1\t1.50000\nstem\t1\t2.50000\ntip\t1234567\t3.50000\n");
  EXPECT_EQ(back.getValue<int>("Count", 2), 1234567);
  EXPECT_EQ(back.getValue<float>("Size", 1), 2.5f);
}

TEST_F(DataSetFiles, SaveKeepsAnExistingFileUnlessOverwriting) {
  const std::string file = path("existing.txt");
  create(file, "old");
  const DataSet table = leafTable();
  try {
    // Without the overwrite flag an existing file is an error, which carries the file name apart
    // from the text; the old bytes must remain.
    table.save(file, false);
    ADD_FAILURE() << "no error";
  } catch (const FileWriteError& error) {
    EXPECT_EQ(error.getWhat(), "File exists");
    EXPECT_EQ(error.getWhere(), saveWhere);
    EXPECT_EQ(error.getFilename(), file);
  }
  EXPECT_EQ(contents(file), "old");
  table.save(file, true);
  EXPECT_EQ(contents(file), written(table));
}

TEST_F(DataSetFiles, SaveReportsFilesThatCannotBeCreated) {
  // The parent directory does not exist, so no file can result and the name is not registered for
  // removal. The message ends with the system's own reason.
  const std::string file = directory + "/missing/table.txt";
  try {
    leafTable().save(file, true);
    ADD_FAILURE() << "no error";
  } catch (const FileWriteError& error) {
    EXPECT_EQ(error.getWhat(), "The file cannot be created: No such file or directory");
    EXPECT_EQ(error.getWhere(), saveWhere);
    EXPECT_EQ(error.getFilename(), file);
  }
}

TEST_F(DataSetFiles, ATableThatCannotBeWrittenWholeLeavesTheOldFileAndSaysWhy) {
  const std::string file = path("measures.txt");
  create(file, "old table\n");
  DataSet table;
  // Two thousand rows of at least eight bytes exceed the limit of 4096 below, so writing fails
  // part of the way through.
  for (int row = 0; row < 2000; ++row) table.setValue<float>("Blade_Length", row, 1.5f * row);
  {
    // The limit lasts for this block alone; the save after it must succeed.
    const FileSizeLimit full(4096);
    expectFileError<FileWriteError>([&] { table.save(file, true); },
                                    "The file cannot be written: File too large", saveWhere, file);
  }
  EXPECT_EQ(contents(file), "old table\n");
  // -A also lists hidden names, so a leftover temporary file could not go unnoticed.
  EXPECT_EQ(commandOutput("ls -A " + directory), "measures.txt\n") << "no temporary left";
  table.save(file, true);
  EXPECT_EQ(contents(file), written(table));
}

TEST_F(DataSetFiles, SaveRefusesSplittingCellsBeforeTouchingTheFile) {
  const std::string file = path("kept.txt");
  create(file, "old");
  DataSet table;
  table.setValue<std::string>("Name", 0, "a\tb");
  // The table is checked before the file is opened even though overwriting is allowed, and the
  // error names save instead of the stream operator.
  expectError<ValueError>([&] { table.save(file, true); },
                          "Row 0 of column 'Name' holds the field separator or a line break",
                          saveWhere);
  EXPECT_EQ(contents(file), "old");
}

TEST_F(DataSetFiles, LoadOfAMissingFileThrowsAndKeepsTheTable) {
  DataSet table = leafTable();
  // A failed load must not clear the table first; the three rows are still there. The constructor
  // goes through load and reports its signature.
  expectError<FileReadError>([&] { table.load(directory + "/none.txt"); },
                             "The file does not exist", loadWhere);
  EXPECT_EQ(table.numRows(), 3);
  expectError<FileReadError>([&] { DataSet(directory + "/none.txt", '\t'); },
                             "The file does not exist", loadWhere);
}

TEST_F(DataSetFiles, ColormapColumnsOfAnotherTypeAreRefused) {
  const std::string file = path("colormap.txt");
  // The 1.5 in the first row makes Red a float column although 255 follows, while Blue starts with
  // 0 and is int.
  create(file, "Red\tGreen\tBlue\r\n1.5\t0\t0\r\n255\t255\t255\r\n");
  const DataSet colormap(file, '\t');
  // Asking for int does not convert the cells; a caller that wants whole numbers has to handle a
  // float column itself.
  expectError<TypeError>([&] { colormap.getValues<int>("Red"); },
                         "Column 'Red' holds float cells, not int", getValuesWhere);
  const Vector<int>& blue = colormap.getValues<int>("Blue");
  ASSERT_EQ(blue.getSize(), 2);
  EXPECT_EQ(blue[1], 255);
}

}  // namespace
