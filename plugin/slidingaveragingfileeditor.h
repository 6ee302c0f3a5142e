// "User-defined target lengths": the target-lengths file, one whole blade length per line.
#pragma once

#include "plugin/filechoiceeditor.h"

class SlidingAveragingFileEditor : public FileChoiceEditor {
  Q_OBJECT

 public:
  explicit SlidingAveragingFileEditor(QWidget* parent = nullptr);

 Q_SIGNALS:
  // The box's clicked(bool), passed on.
  void groupBoxSlidingAveragingFileState(bool checked);
};
