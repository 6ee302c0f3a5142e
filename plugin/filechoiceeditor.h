// A checkable group box that names one text file: "Upload file :", the chosen file in a line
// edit that only shows it, and a folder button that opens a file dialog at the start folder.
// The base of the normalisation page's two file editors.
#pragma once

#include <QGroupBox>
#include <QString>

class QLineEdit;
class QToolButton;

class FileChoiceEditor : public QGroupBox {
  Q_OBJECT

 public:
  // Unchecked, no file; the dialog has the caption, the row the margin and spacing. The
  // children are named prefix + "Edit" and prefix + "Button".
  FileChoiceEditor(const QString& title, const QString& caption, int margin, const QString& prefix,
                   QWidget* parent);

  // The dialog's start folder.
  void setPath(const QString& folder) { path = folder; }
  QString getPath() const { return path; }
  // The line edit's text.
  void setFile(const QString& file);
  QString getFile() const;

 public Q_SLOTS:
  // An open-file dialog for "Files (*.txt)"; a chosen file becomes the line edit's text.
  void fileChooser();

 private:
  QLineEdit* fileEdit;
  QToolButton* fileButton;
  QString path;
  QString caption;
};
