// The frame of one method's settings on the hierarchy page: a checkable group box, on while
// the method is the chosen one, whose rows the method's editor fills. A click on the box's
// check is told by the method editor's own signal; setting the state from code emits nothing.
#pragma once

#include <QWidget>

class QFormLayout;
class QGroupBox;

class HierarchyMethodEditor : public QWidget {
  Q_OBJECT

 public:
  bool isGroupChecked() const;

 public Q_SLOTS:
  // Sets the group box's check state.
  void changedStateGroupBox(bool state);

 protected:
  // The group box's title and object name.
  HierarchyMethodEditor(const QString& title, const QString& name, QWidget* parent);

  QGroupBox* groupBox;
  QFormLayout* form;
};
