/*
 * Shows a page of the manual in its own window, with the buttons wired directly to the text
 * browser's navigation. A change of page emits sourceChanged, which refreshes the title.
 */
#include "plugin/helpbrowser.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

HelpBrowser::HelpBrowser(const QString& searchPath, const QString& page, QWidget* parent)
    : QWidget(parent),
      textBrowser(new QTextBrowser(this)),
      homeButton(new QPushButton(tr("home"), this)),
      backButton(new QPushButton(tr("back"), this)),
      closeButton(new QPushButton(tr("close"), this)) {
  // Closing deletes the object, so it has to be created with new, and a pointer from showPage is
  // no longer valid once the window is closed.
  setAttribute(Qt::WA_DeleteOnClose);
  textBrowser->setObjectName("textBrowser");
  homeButton->setObjectName("homeButton");
  backButton->setObjectName("backButton");
  closeButton->setObjectName("closeButton");
  closeButton->setShortcut(QKeySequence(Qt::Key_Escape));

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(homeButton);
  buttons->addWidget(backButton);
  buttons->addStretch();
  buttons->addWidget(closeButton);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(textBrowser);

  connect(homeButton, &QPushButton::clicked, textBrowser, &QTextBrowser::home);
  connect(backButton, &QPushButton::clicked, textBrowser, &QTextBrowser::backward);
  connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
  connect(textBrowser, &QTextBrowser::sourceChanged, this, &HelpBrowser::updateWindowsTitle);

  // The page is loaded last: the search paths are then in place and sourceChanged is connected, so
  // the first page sets the title too.
  textBrowser->setSearchPaths({searchPath, ":/images"});
  textBrowser->setSource(QUrl(page));
}

HelpBrowser* HelpBrowser::showPage(const QString& page) {
  auto* browser = new HelpBrowser("qrc:/html/index.html", page);
  browser->resize(800, 400);
  browser->show();
  return browser;
}

void HelpBrowser::updateWindowsTitle() {
  setWindowTitle(tr("Help: %1").arg(textBrowser->documentTitle()));
}
