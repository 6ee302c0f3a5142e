// The new-project form: the project's name and descriptive values, its venation type and its
// folder, chosen with the folder button or typed. "Done" is enabled once the folder button has
// been pressed; it accepts the form only when the folder is set, the name is a plain file name
// and every value can be stored in a project file, and otherwise names what to correct.
#pragma once

#include <QDialog>

#include "plugin/venationtypevalue.h"

class QLineEdit;
class QPushButton;
class QToolButton;
class VenationTypeDialog;

class NewProjectDialog : public QDialog {
  Q_OBJECT

 public:
  // Without parent.
  NewProjectDialog();

  QString getName() const;
  QString getSpecies() const;
  QString getGenotype() const;
  QString getAge() const;
  QString getGroupLeaf() const;
  QString getGrowthCondition() const;
  // The folder field, chosen or typed.
  QString getOutputPath() const;
  VenationTypeValue getVenationType() const;

  void setName(const QString& text);
  void setSpecies(const QString& text);
  void setGenotype(const QString& text);
  void setAge(const QString& text);
  void setGroupLeaf(const QString& text);
  void setGrowthCondition(const QString& text);
  void setVenationType(const VenationTypeValue& value);

  // What keeps the form from being accepted, empty when nothing does.
  QString problem() const;

 public Q_SLOTS:
  // A folder dialog; a chosen folder fills the folder field. Enables "Done" in every case.
  void pathChooser();
  // Accepts the form, or shows its problem and stays open.
  void acceptIfComplete();

 private:
  VenationTypeDialog* venationTypeDialog;
  QPushButton* doneButton;
  QLineEdit* nameEdit;
  QLineEdit* speciesEdit;
  QLineEdit* genotypeEdit;
  QLineEdit* leafGroupEdit;
  QLineEdit* growthConditionEdit;
  QLineEdit* outputPathEdit;
  QLineEdit* ageEdit;
  QToolButton* saveAsButton;
  QString outputPath;
};
