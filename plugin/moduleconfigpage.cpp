/*
 * Builds the frame, help column and process button that module pages share. The help browser loads
 * the page's short text once, while the button opens the manual at the stored address.
 */
#include "plugin/moduleconfigpage.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "plugin/helpbrowser.h"

ModuleConfigPage::ModuleConfigPage(const QString& helpPage, const QString& manualPage, QWidget* parent)
    : QWidget(parent),
      manual(manualPage),
      frameBox(new QGroupBox(this)),
      helpText(new QTextBrowser(this)),
      helpButton(new QPushButton(QIcon(":/images/helpButton.png"), tr("Help"), this)),
      process(new QPushButton(QIcon(":/images/processIcon.png"), tr("&Process"), this)),
      helpBox(new QVBoxLayout) {
  // The help column has no parent widget, so it belongs to nothing until a derived page adds it to
  // its frame's layout.
  helpText->setObjectName("helpText");
  helpText->setFixedHeight(250);
  helpText->setSource(QUrl(helpPage));
  helpButton->setObjectName("helpButton");
  helpButton->setShortcut(QKeySequence(tr("F1")));
  process->setObjectName("processButton");
  process->setIconSize(QSize(32, 32));
  helpBox->addWidget(helpText);
  helpBox->addWidget(helpButton);

  auto* processRow = new QHBoxLayout;
  processRow->addStretch(1);
  processRow->addWidget(process);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frameBox);
  layout->addStretch(1);
  layout->addLayout(processRow);
  // Only the help button is connected here; the process button's click is left to the derived
  // page.
  connect(helpButton, &QPushButton::clicked, this, &ModuleConfigPage::help);
}

void ModuleConfigPage::help() { HelpBrowser::showPage(manual); }
