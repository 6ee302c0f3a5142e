/*
 * Builds the folder tool button and runs the blocking folder dialog; neither uses the other, so
 * the caller connects the button's click to the dialog.
 */
#include "plugin/pagewidgets.h"

#include <QFileDialog>
#include <QToolButton>

QToolButton* PageWidgets::directoryButton(const QString& name, const QString& text,
                                          QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setIcon(QIcon(":/images/inode-directory-32.png"));
  button->setIconSize(QSize(24, 24));
  button->setAutoRaise(true);
  if (!text.isEmpty()) {
    button->setText(text);
    button->setToolTip(text);
  }
  return button;
}

QString PageWidgets::chooseDirectory() {
  QFileDialog dialog;
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  // Accepting is not enough by itself: front() on an empty list is undefined, so the list is
  // tested first.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().front();
}
