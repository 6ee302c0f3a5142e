/*
 * Lays out the three method editors one under the other and hands each method's settings straight
 * to or from its editor, so the page keeps no copy of them. An editor's click signal carries the
 * new check state to a slot here, and a true state goes on to chooseOnly, which sets all three
 * boxes. That cascade ends there, since the boxes are set from code and the editors signal clicks
 * only.
 */
#include "plugin/hierarchyconfigpage.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>

#include "plugin/hierarchyarabidoconfigeditor.h"
#include "plugin/hierarchyiterativeconfigeditor.h"
#include "plugin/nohierarchyconfigeditor.h"

HierarchyConfigPage::HierarchyConfigPage(QWidget* parent)
    : ModuleConfigPage("qrc:/html/hierarchy.html", "qrc:/html/index.html#hierarchy", parent),
      arabidoEditor(new HierarchyArabidoConfigEditor(frame())),
      iterativeEditor(new HierarchyIterativeConfigEditor(frame())),
      noHierarchyEditor(new NoHierarchyConfigEditor(frame())) {
  // The editors were created as children of frame(), so the form is installed on that same widget;
  // a row given one widget spans both columns.
  auto* form = new QFormLayout(frame());
  form->setVerticalSpacing(1);
  form->addRow(helpColumn());
  form->addRow(arabidoEditor);
  form->addRow(iterativeEditor);
  form->addRow(noHierarchyEditor);

  connect(arabidoEditor, &HierarchyArabidoConfigEditor::groupBoxHierarchyArabidoState, this,
          &HierarchyConfigPage::changeStateHierarchyArabido);
  connect(iterativeEditor, &HierarchyIterativeConfigEditor::groupBoxHierarchyIterativeState, this,
          &HierarchyConfigPage::changeStateHierarchyIterative);
  connect(noHierarchyEditor, &NoHierarchyConfigEditor::groupBoxNoHierarchyState, this,
          &HierarchyConfigPage::changeStateNoHierarchy);
  // One signal is connected to another, so the click's checked argument is dropped and the page
  // emits processHierarchyClicked without a slot between.
  connect(processButton(), &QPushButton::clicked, this,
          &HierarchyConfigPage::processHierarchyClicked);
}

void HierarchyConfigPage::setConfigNoHierarchyMethod(const NoHierarchyConfig& config) {
  noHierarchyEditor->setConfig(config);
}

NoHierarchyConfig HierarchyConfigPage::getConfigNoHierarchyMethod() const {
  return noHierarchyEditor->getConfig();
}

void HierarchyConfigPage::setConfigHierarchyIterativeMethod(
    const HierarchyIterativeConfig& config) {
  iterativeEditor->setConfig(config);
}

HierarchyIterativeConfig HierarchyConfigPage::getConfigHierarchyIterativeMethod() const {
  return iterativeEditor->getConfig();
}

void HierarchyConfigPage::setConfigHierarchyArabidoMethod(const HierarchyArabidoConfig& config) {
  arabidoEditor->setConfig(config);
}

HierarchyArabidoConfig HierarchyConfigPage::getConfigHierarchyArabidoMethod() const {
  return arabidoEditor->getConfig();
}

// Each editor gets the result of a pointer comparison: with iterativeEditor chosen the three boxes
// are set to off, on, off. A widget that is none of the three would turn them all off.
void HierarchyConfigPage::chooseOnly(QWidget* chosen) {
  for (HierarchyMethodEditor* editor : std::initializer_list<HierarchyMethodEditor*>{
           arabidoEditor, iterativeEditor, noHierarchyEditor})
    editor->changedStateGroupBox(editor == chosen);
}

void HierarchyConfigPage::changeStateNoHierarchy(bool state) {
  if (state) chooseOnly(noHierarchyEditor);
}

void HierarchyConfigPage::changeStateHierarchyIterative(bool state) {
  if (state) chooseOnly(iterativeEditor);
}

void HierarchyConfigPage::changeStateHierarchyArabido(bool state) {
  if (state) chooseOnly(arabidoEditor);
}
