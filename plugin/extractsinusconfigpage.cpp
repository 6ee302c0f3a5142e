/*
 * Wraps the local curvature editor in a module page: configurations pass straight through to the
 * editor, which holds the values in its widgets, so the page keeps no copy. A click on the process
 * button is re-emitted as the page's own signal.
 */
#include "plugin/extractsinusconfigpage.h"

#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "plugin/extractsinuslocalcurvatureconfigeditor.h"

ExtractSinusConfigPage::ExtractSinusConfigPage(QWidget* parent)
    : ModuleConfigPage("qrc:/html/extractSinus.html", "qrc:/html/index.html#extractSinuses", parent),
      editor(new ExtractSinusLocalCurvatureConfigEditor(frame())) {
  auto* layout = new QVBoxLayout(frame());
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(1);
  layout->addLayout(helpColumn());
  layout->addWidget(editor);
  connect(processButton(), &QPushButton::clicked, this, &ExtractSinusConfigPage::processExtractSinusClicked);
}

void ExtractSinusConfigPage::setConfigLCMethod(const ExtractSinusLocalCurvatureConfig& config) {
  editor->setConfig(config);
}

ExtractSinusLocalCurvatureConfig ExtractSinusConfigPage::getConfigLCMethod() const { return editor->getConfig(); }
