// "User-defined bins": the bin-extremity file, one bin bound per line.
#pragma once

#include "plugin/filechoiceeditor.h"

class FileClassesEditor : public FileChoiceEditor {
  Q_OBJECT

 public:
  explicit FileClassesEditor(QWidget* parent = nullptr);

 Q_SIGNALS:
  // The box's clicked(bool), passed on.
  void groupBoxFileState(bool checked);
};
