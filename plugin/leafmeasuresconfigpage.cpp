/*
 * Lays out the analysis page inside the frame supplied by its base class and turns button clicks
 * into an unlocked prefix, a folder choice or a signal. The getters read the line edits, so they
 * return what is on screen. outputPath is held beside its edit as the value to fall back on when
 * the folder dialog gives nothing. The page does no measuring; it leaves that to whoever receives
 * the signal.
 */
#include "plugin/leafmeasuresconfigpage.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

#include "plugin/pagewidgets.h"

namespace {

// The row has no parent when returned; addLayout on the box's layout takes ownership of it.
QHBoxLayout* tightRow(QWidget* first, QWidget* second) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(1, 1, 1, 1);
  row->setSpacing(1);
  row->addWidget(first);
  row->addWidget(second);
  return row;
}

}  // namespace

LeafMeasuresConfigPage::LeafMeasuresConfigPage(QWidget* parent)
    : ModuleConfigPage("qrc:/html/analyse.html", "qrc:/html/index.html#analysis", parent) {
  // The lookup is by object name, so the base constructor must already have created a text browser
  // called helpText.
  findChild<QTextBrowser*>("helpText")->setFixedHeight(150);
  QGroupBox* box = frame();
  prefixEdit = new QLineEdit(box);
  prefixEdit->setObjectName("prefixEdit");
  prefixEdit->setEnabled(false);
  prefixButton = new QToolButton(box);
  prefixButton->setObjectName("changePrefixButton");
  prefixButton->setIcon(QIcon(":/images/edit_pencil-64.png"));
  prefixButton->setText(tr("Change prefix name"));
  prefixButton->setIconSize(QSize(24, 24));
  prefixButton->setAutoRaise(true);
  prefixButton->setToolTip(tr("Change prefix name"));
  outputPathEdit = new QLineEdit(box);
  outputPathEdit->setObjectName("leafMeasuresOutputEdit");
  outputPathEdit->setEnabled(false);
  dirButton =
      PageWidgets::directoryButton("leafMeasuresDirectoryButton", tr("Change directory"), box);

  auto* boxLayout = new QVBoxLayout(box);
  boxLayout->addLayout(helpColumn());
  boxLayout->addWidget(new QLabel(tr("Prefix name :"), box));
  boxLayout->addLayout(tightRow(prefixEdit, prefixButton));
  boxLayout->addWidget(new QLabel(tr("Output path :"), box));
  boxLayout->addLayout(tightRow(outputPathEdit, dirButton));

  connect(prefixButton, &QToolButton::clicked, this, &LeafMeasuresConfigPage::changePrefixClicked);
  connect(dirButton, &QToolButton::clicked, this, &LeafMeasuresConfigPage::dirSelection);
  // Signal connected to signal: the click is emitted again, without its checked argument.
  connect(processButton(), &QPushButton::clicked, this,
          &LeafMeasuresConfigPage::processLeafMeasuresClicked);
}

QString LeafMeasuresConfigPage::getOutputPath() const { return outputPathEdit->text(); }

void LeafMeasuresConfigPage::setOutputPath(const QString& path) {
  // Unlike dirSelection, this does not enable Process.
  outputPath = path;
  outputPathEdit->setText(path);
}

QString LeafMeasuresConfigPage::getPrefix() const { return prefixEdit->text(); }

void LeafMeasuresConfigPage::setPrefix(const QString& text) {
  prefix = text;
  prefixEdit->setText(text);
}

void LeafMeasuresConfigPage::changePrefixClicked() {
  prefixEdit->setEnabled(!prefixEdit->isEnabled());
}

void LeafMeasuresConfigPage::dirSelection() {
  const QString chosen = PageWidgets::chooseDirectory();
  // A null choice keeps the earlier path, which is then shown again and still enables Process.
  if (!chosen.isNull()) outputPath = chosen;
  if (outputPath.isEmpty()) return;
  processButton()->setEnabled(true);
  outputPathEdit->setText(outputPath);
}
