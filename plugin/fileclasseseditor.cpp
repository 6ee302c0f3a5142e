/*
 * Supplies the texts and names for the bins file and forwards the box's clicks.
 */
#include "plugin/fileclasseseditor.h"

FileClassesEditor::FileClassesEditor(QWidget* parent)
    : FileChoiceEditor(tr("User-defined bins"), tr("Open File Classe Extremities"), 1, "binFile",
                       parent) {
  connect(this, &QGroupBox::clicked, this, &FileClassesEditor::groupBoxFileState);
}
