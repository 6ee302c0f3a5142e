/*
 * Shows the flat hierarchy as a checkable box with one line of text, and turns its check into a
 * config and back.
 */
#include "plugin/nohierarchyconfigeditor.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>

NoHierarchyConfigEditor::NoHierarchyConfigEditor(QWidget* parent)
    : HierarchyMethodEditor("No Hierarchy", "noHierarchyGroupBox", parent) {
  form->addRow(new QLabel("don't apply hierarchy algorithm", groupBox));
  // Uses clicked, which setChecked() doesn't emit, so only the user's clicks are passed on.
  connect(groupBox, &QGroupBox::clicked, this, &NoHierarchyConfigEditor::groupBoxNoHierarchyState);
}

NoHierarchyConfig NoHierarchyConfigEditor::getConfig() const {
  NoHierarchyConfig config;
  config.setSettingsEnabled(isGroupChecked());
  return config;
}

void NoHierarchyConfigEditor::setConfig(const NoHierarchyConfig& config) {
  changedStateGroupBox(config.isSettingsEnabled());
}
