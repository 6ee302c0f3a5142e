/*
 * Puts a checkable group box with an empty form layout into a widget; derived editors add their
 * rows to form, and the check state lives only in the box.
 */
#include "plugin/hierarchymethodeditor.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

HierarchyMethodEditor::HierarchyMethodEditor(const QString& title, const QString& name,
                                             QWidget* parent)
    : QWidget(parent), groupBox(new QGroupBox(title, this)), form(new QFormLayout(groupBox)) {
  groupBox->setObjectName(name);
  groupBox->setCheckable(true);
  // Qt checks a box when it becomes checkable, so it is turned off explicitly.
  groupBox->setChecked(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(groupBox);
}

bool HierarchyMethodEditor::isGroupChecked() const { return groupBox->isChecked(); }

void HierarchyMethodEditor::changedStateGroupBox(bool state) { groupBox->setChecked(state); }
