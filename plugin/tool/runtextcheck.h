// What the files and the script of a run can hold of a text that goes into them: a stack
// description holds no double quote, ";" or line break between its quotes, a project file no
// double quote, tab or line break in a value (nor in a slice name of its calibration lines),
// and a host script no line break in a word (StackIO::unquotable, ProjectFile::unstorable,
// ScriptRunner::unwritable). A run refuses such a text before anything runs.
#pragma once

#include <QString>

class RunTextCheck {
 public:
  enum Place { StackDescription = 1, ProjectFile = 2, HostScript = 4 };

  // The first character of the text that one of the places cannot hold, described with the
  // places that cannot ("a double quote (\"), which a stack description and a project file
  // cannot hold"); empty when every place can hold the text.
  static QString refusal(const QString& text, int places);
};
