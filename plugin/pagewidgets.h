// The parts that the measures and normalisation pages share: the "Change directory" tool
// button and the folder dialog it opens.
#pragma once

#include <QString>

class QToolButton;
class QWidget;

class PageWidgets {
 public:
  PageWidgets() = delete;

  // The folder icon at 24 x 24, auto-raised, with the text and tool tip; without a text only
  // the icon.
  static QToolButton* directoryButton(const QString& name, const QString& text, QWidget* parent);
  // A modal folder dialog without parent, caption, start folder or filter, showing folders
  // only; the first folder chosen, or a null text when the dialog is cancelled.
  static QString chooseDirectory();
};
