/*
 * Lays out the project page from top to bottom: logo and information, project buttons with the
 * path, introduction, help. The page keeps no project state beyond the text of the path field,
 * which setPath() fills from outside. Clicks on the project buttons leave as the page's own
 * signals, while Help is handled here.
 */
#include "plugin/projectloaderconfigpage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "plugin/helpbrowser.h"

namespace {

// The information block beside the logo. The contact is the setting "contact" of the
// organisation and application "Vellora".
QString information() {
  // A missing setting gives an empty text, which is shown as "not set". The contact is escaped
  // because the block is HTML, where a "<" in it would be read as a tag.
  const QString contact = QSettings("Vellora", "Vellora").value("contact").toString();
  return QStringLiteral(" <b>Vellora </b>1.15<br>") +
         QObject::tr(
             "A workbench for the two-dimensional shape analysis of leaves: contours, sinuses, "
             "teeth and their hierarchy, leaf and teeth measures, and average leaf shapes.") +
         "<br>" +
         QObject::tr("Contact: %1")
             .arg(contact.isEmpty() ? QObject::tr("not set") : contact.toHtmlEscaped()) +
         "<hr>";
}

QPushButton* iconButton(const QString& text, const char* name, const QString& icon,
                        const QKeySequence& shortcut, QWidget* parent) {
  auto* button = new QPushButton(QIcon(icon), text, parent);
  // Batch scripts click the project buttons by these object names, so renaming one breaks the
  // scripts that BatchScript writes.
  button->setObjectName(name);
  button->setIconSize(QSize(24, 24));
  // Setting a button's text resets its shortcut, so the shortcut is set after the constructor has
  // taken the text; a later setText() would drop it.
  button->setShortcut(shortcut);
  return button;
}

}  // namespace

ProjectLoaderConfigPage::ProjectLoaderConfigPage(QWidget* parent)
    : QWidget(parent),
      pathEdit(new QLineEdit(this)),
      newProjectButton(iconButton(tr("New Project"), "newProjectButton",
                                  ":/images/document_add.png", QKeySequence("Ctrl+p"), this)),
      openProjectButton(iconButton(tr("Open Project"), "openProjectButton",
                                   ":/images/loadProject.png", QKeySequence("Ctrl+l"), this)),
      helpButton(iconButton(tr("Help"), "helpButton", ":/images/helpButton.png", QKeySequence("F1"),
                            this)),
      introBrowser(new QTextBrowser(this)) {
  auto* logo = new QLabel(this);
  logo->setPixmap(QPixmap(":/images/logoVellora.png"));
  auto* about = new QLabel(information(), this);
  about->setTextFormat(Qt::RichText);
  about->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Wrapping lets the long description run over several lines, and the minimum width keeps it from
  // collapsing into a narrow column.
  about->setWordWrap(true);
  about->setMinimumWidth(320);
  auto* aboutRow = new QHBoxLayout;
  aboutRow->addWidget(logo);
  aboutRow->addWidget(about, 1);

  pathEdit->setObjectName("pathEdit");
  // The field only displays: the user cannot type in it, but setText() still works on a disabled
  // field.
  pathEdit->setEnabled(false);
  auto* pathLabel = new QLabel(" <b>Project path</b> ", this);
  pathLabel->setTextFormat(Qt::RichText);
  auto* grid = new QGridLayout;
  grid->addWidget(newProjectButton, 0, 0);
  grid->addWidget(openProjectButton, 0, 1);
  grid->addWidget(pathLabel, 1, 0);
  // The path takes both columns, below the two buttons and its label.
  grid->addWidget(pathEdit, 2, 0, 1, 2);

  introBrowser->setObjectName("introBrowser");
  // The page comes from the resources built into the program, so it needs no file on disk.
  introBrowser->setSource(QUrl("qrc:/html/intro.html"));

  // Constructed with the page as parent, this layout becomes the page's own; the inner layouts get
  // their parent when they are added.
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(aboutRow);
  layout->addLayout(grid);
  layout->addWidget(introBrowser);
  layout->addWidget(helpButton);
  layout->addStretch(1);

  // Signal is connected to signal here; the button's checked argument is dropped, as the page's
  // signals take none.
  connect(newProjectButton, &QPushButton::clicked, this,
          &ProjectLoaderConfigPage::newProjectClicked);
  connect(openProjectButton, &QPushButton::clicked, this,
          &ProjectLoaderConfigPage::loadProjectClicked);
  connect(helpButton, &QPushButton::clicked, this, &ProjectLoaderConfigPage::help);
}

void ProjectLoaderConfigPage::setPath(const QString& text) { pathEdit->setText(text); }

QString ProjectLoaderConfigPage::getPath() const { return pathEdit->text(); }

void ProjectLoaderConfigPage::help() { HelpBrowser::showPage("qrc:/html/index.html#newProject"); }
