/*
 * Sets up the shared file chooser for target lengths and forwards its clicks; checking the box
 * from code with setChecked() sends nothing.
 */
#include "plugin/slidingaveragingfileeditor.h"

SlidingAveragingFileEditor::SlidingAveragingFileEditor(QWidget* parent)
    : FileChoiceEditor(tr("User-defined target lengths"), tr("Open class size file"), 2,
                       "targetFile", parent) {
  connect(this, &QGroupBox::clicked, this,
          &SlidingAveragingFileEditor::groupBoxSlidingAveragingFileState);
}
