// The values of a Vellora project and their file (.vpj): UTF-8 text of eight lines of a key,
// a tab and the value in double quotes, then a calibration section that lists the slices of a
// stack with their pixel widths. Values are stored as they are, so a value holding a double
// quote, a tab or a line break is refused; reading strips the quotes again.
#pragma once

#include <QString>

#include "plugin/venationtypevalue.h"

class Stack;

struct ProjectFile {
  QString projectName;
  QString species;
  QString genotype;
  QString age;
  QString growthCondition;
  QString leafGroup;
  VenationTypeValue venationType = VenationPinnate;
  QString projectPath;

  // path + "/" + name + ".vpj".
  static QString fileName(const QString& path, const QString& name);
  // Whether the text can be a value: no double quote, tab, carriage return or line feed.
  static bool isStorable(const QString& text);
  // What a value cannot hold: it would end the quoted value, the key's field or the line.
  static constexpr const char* unstorable = "\"\t\r\n";
  // Whether the name can be a file's base name inside a folder: a plain name of FileInfo
  // that is not empty and holds no "..".
  static bool isPlainName(const QString& name);
  // The first value that is not storable, as its key ("Species"); empty when all are.
  QString unstorableKey() const;

  // Writes the eight key lines, replacing the file whole (FileReplacement). False, the file as
  // it was, when it cannot be written. ValueError when a value is not storable (nothing is
  // written).
  bool writeValues(const QString& name) const;
  // Appends the calibration section with the stack's slices, the file replaced whole by its
  // text and the section. False, the file as it was, when it cannot be read or written.
  static bool appendCalibration(const QString& name, const Stack& stack);
  // Reads the values of the key lines, in any order, a later line of a key overriding an
  // earlier one; the ProjectPath line and every other line are ignored, and so is a key line
  // without a tab. Values lose their enclosing double quotes; the venation type is pinnate
  // exactly when the stored value is "PINNATE" in quotes. False, with nothing changed, when
  // the file cannot be read.
  bool read(const QString& name);
};
