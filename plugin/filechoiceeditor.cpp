/*
 * Builds the row of label, line edit and folder button, and fills the edit from a file dialog or
 * from setFile. The edit's text is where the chosen file is kept.
 */
#include "plugin/filechoiceeditor.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "plugin/pagewidgets.h"

FileChoiceEditor::FileChoiceEditor(const QString& title, const QString& caption, int margin,
                                   const QString& prefix, QWidget* parent)
    : QGroupBox(title, parent),
      fileEdit(new QLineEdit(this)),
      fileButton(PageWidgets::directoryButton(prefix + "Button", QString(), this)),
      caption(caption) {
  setCheckable(true);
  setChecked(false);
  fileEdit->setObjectName(prefix + "Edit");
  // An explicit disable survives the group box enabling its children when it is checked, so the
  // edit stays read-only while the button becomes usable.
  fileEdit->setEnabled(false);
  fileButton->setAutoRaise(false);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(margin, margin, margin, margin);
  row->setSpacing(margin);
  row->addWidget(new QLabel(tr("Upload file :"), this));
  row->addWidget(fileEdit);
  row->addWidget(fileButton);
  connect(fileButton, &QToolButton::clicked, this, &FileChoiceEditor::fileChooser);
}

void FileChoiceEditor::setFile(const QString& file) { fileEdit->setText(file); }

QString FileChoiceEditor::getFile() const { return fileEdit->text(); }

void FileChoiceEditor::fileChooser() {
  const QString file = QFileDialog::getOpenFileName(this, caption, path, tr("Files (*.txt)"));
  // A cancelled dialog returns an empty string, which leaves the earlier file in place.
  if (!file.isEmpty()) fileEdit->setText(file);
}
