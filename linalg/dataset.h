// A table of named columns, each holding cells of one type (text as std::string, int, long,
// float, double or long double), filled cell by cell, with its separated text form.
// Every column holds numRows() cells: writing at or below the end of the table lengthens every
// column (new cells are 0 or empty), in amortised constant time per row. A column is read and
// written under its own cell type only (TypeError otherwise). One thread at a time: data<T>
// of a missing name adds a column.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "linalg/qavelvector.h"

class DataSet {
 public:
  DataSet();
  // Loads the table from a text file with this separator (see load).
  DataSet(const std::string& filename, const char& separator);
  DataSet(const DataSet& other);
  DataSet& operator=(const DataSet& other);
  ~DataSet();

  void assign(const DataSet& other);
  void swap(DataSet& other);
  // Drops every column and row; the separator stays.
  void clear();

  // {rows, columns}.
  Vector<int> size() const;
  int numRows() const;
  const std::vector<std::string>& variableNames() const;
  void setFieldSeparator(const char& separator);
  const char& getFieldSeparator() const;
  // The printf conversion of the column's cells: "%s", "%d", "%ld", "%f", "%lf", and
  // "type error" for long double.
  std::string columnType(int column) const;
  // columnType of every column, joined without separator.
  std::string columnTypes() const;

  // Drops one pair of enclosing double quotes.
  static void removeQuotes(std::string& text);
  // For int and float: converts the whole field in the "C" form (leading blanks allowed; the
  // empty field is the int 0); false when characters remain or an int is out of range.
  template <class T>
  static bool isType(const std::string& field, T& value);

  // Typed access; T is std::string, int, long, float, double or long double. The column views
  // the table's cells: its elements may be written, its size is the table's to change.
  // data<T> creates a missing column of cell type T.
  template <class T>
  Vector<T>& data(const std::string& name);
  // Lengthens the table, and so this column, to row + 1 cells when the row lies at or beyond
  // the column's end; nothing otherwise. The column is one that data<T> handed out (UsageError
  // for any other vector). T is int, long, float, double or long double.
  template <class T>
  void ensureRow(Vector<T>& column, int row);
  template <class T>
  void setValue(const std::string& name, int row, const T& value);
  // Every row; nothing (and no new column) on a table without rows.
  template <class T>
  void setValues(const std::string& name, const T& value);
  // Row i takes values[i]; the table grows to the vector's size when it is longer.
  template <class T>
  void setValues(const std::string& name, const Vector<T>& values);
  template <class T>
  const T& getValue(const std::string& name, int row) const;
  template <class T>
  const Vector<T>& getValues(const std::string& name) const;

  // Keeps the rows whose cell in the column equals value (exactly), in order; long double
  // columns are dropped, and so is every column when no row is kept. Not for long double.
  template <class T>
  void crop(const std::string& name, const T& value);
  // Adds the other table's rows below these, matching columns by name; columns missing here
  // are created, columns missing there get 0 or empty cells; long double columns are skipped.
  void append(const DataSet& other);

  // FileReadError "The file does not exist" when the file cannot be opened for reading.
  void load(const std::string& filename);
  // FileWriteError "File exists" when the file can be opened for reading and overwrite is
  // off; FileWriteError with the system's reason when it cannot be created or written, the
  // file then as it was (see writeWholeFile).
  void save(const std::string& filename, const bool overwrite) const;

  // A header line of the names, then one line per row, fields split by the separator. Numbers
  // are written in the "C" form with the stream's precision and notation (the decimal point
  // always shown for float and double); long double cells are written empty; a text cell
  // that would read back otherwise (enclosed in quotes, empty, or a number) is written
  // enclosed in one pair of double quotes, in every row alike. ValueError for a name or text
  // cell holding the separator or a line break.
  friend std::ostream& operator<<(std::ostream& stream, const DataSet& table);
  // Replaces the table by the one read; column types are taken from the first data row (int,
  // then float, else text). A carriage return before a newline is dropped, fields beyond the
  // header are ignored and missing fields of the first data row read as empty.
  friend std::istream& operator>>(std::istream& stream, DataSet& table);

  // The cells of one column; defined with the table's code.
  class ColumnCells;

 private:
  int find(const std::string& name) const;
  // The column of that name under cell type T: NameError when there is none, TypeError when
  // its cells are of another type.
  template <class T>
  int existing(const std::string& name, const char* where) const;
  // The same, adding a missing column.
  template <class T>
  int obtain(const std::string& name, const char* where);
  template <class T>
  int addColumn(const std::string& name);
  void growRows(int count);
  void checkWritable(const char* where) const;
  void write(std::ostream& stream) const;
  void read(std::istream& stream);

  int rows;
  std::vector<std::string> names;
  std::vector<std::unique_ptr<ColumnCells>> columns;
  char separator;
};

std::ostream& operator<<(std::ostream& stream, const DataSet& table);
std::istream& operator>>(std::istream& stream, DataSet& table);
