#include "plugin/hierarchyconfigpage.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "plugin/helpbrowser.h"
#include "plugin/hierarchyarabidoconfigeditor.h"
#include "plugin/hierarchyiterativeconfigeditor.h"
#include "plugin/nohierarchyconfigeditor.h"

HierarchyConfigPage::HierarchyConfigPage(QWidget* parent) : QWidget(parent) {
  auto* frame = new QGroupBox(this);
  helpText = new QTextBrowser(frame);
  helpText->setObjectName("hierarchyHelpText");
  helpText->setFixedHeight(250);
  helpText->setSource(QUrl("qrc:/html/hierarchy.html"));
  auto* helpButton = new QPushButton(QIcon(":/images/helpButton.png"), "Help", frame);
  helpButton->setObjectName("hierarchyHelpButton");
  helpButton->setShortcut(QKeySequence(tr("F1")));
  auto* helpBox = new QVBoxLayout;
  helpBox->addWidget(helpText);
  helpBox->addWidget(helpButton);

  arabidoEditor = new HierarchyArabidoConfigEditor(frame);
  iterativeEditor = new HierarchyIterativeConfigEditor(frame);
  noHierarchyEditor = new NoHierarchyConfigEditor(frame);
  auto* form = new QFormLayout(frame);
  form->setVerticalSpacing(1);
  form->addRow(helpBox);
  form->addRow(arabidoEditor);
  form->addRow(iterativeEditor);
  form->addRow(noHierarchyEditor);

  auto* processButton = new QPushButton(QIcon(":/images/processIcon.png"), "&Process", this);
  processButton->setObjectName("processHierarchyButton");
  processButton->setIconSize(QSize(32, 32));
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addStretch();
  buttonRow->addWidget(processButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addStretch(1);
  layout->addLayout(buttonRow);

  connect(helpButton, &QPushButton::clicked, this, &HierarchyConfigPage::help);
  connect(arabidoEditor, &HierarchyArabidoConfigEditor::groupBoxHierarchyArabidoState, this,
          &HierarchyConfigPage::changeStateHierarchyArabido);
  connect(iterativeEditor, &HierarchyIterativeConfigEditor::groupBoxHierarchyIterativeState, this,
          &HierarchyConfigPage::changeStateHierarchyIterative);
  connect(noHierarchyEditor, &NoHierarchyConfigEditor::groupBoxNoHierarchyState, this,
          &HierarchyConfigPage::changeStateNoHierarchy);
  connect(processButton, &QPushButton::clicked, this,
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

void HierarchyConfigPage::help() { HelpBrowser::showPage("qrc:/html/index.html#hierarchy"); }
