// Creates and opens Vellora project files for the project slots of the main window: a short-
// lived object that asks the user (through the new-project form or a file dialog), writes or
// reads the file and keeps the project's values for the window to copy. It is a dialog only
// in name: it is never shown. Failures to write or read the file are told in a message box;
// a cancelled form or file dialog changes nothing.
#pragma once

#include <QDialog>

#include "plugin/projectfile.h"

class Stack;

class ProjectLoader : public QDialog {
  Q_OBJECT

 public:
  explicit ProjectLoader(QWidget* parent = nullptr);

  // The stack whose name presets the form and whose slices the calibration section lists.
  void setStack(Stack& stack);

  // Runs the new-project form (preset with the stack's name and the current venation type)
  // and writes the eight key lines of its values. True when the form was accepted and the
  // file written; otherwise nothing changes.
  bool newProject();
  // Appends the calibration section to the project file. False (after a message) when the
  // file cannot be opened.
  bool setFileCalibration();
  // Asks for an existing project file and takes its folder and base name. False, with
  // nothing changed, when the dialog is cancelled or the base name is not a plain name.
  bool loadProject();
  // Reads the values of the project file. False, with nothing changed, when it cannot be
  // read.
  bool loadCalibration();

  const QString& getPath() const { return path; }
  const QString& getName() const { return name; }
  const QString& getFileName() const { return fileName; }
  VenationTypeValue getVenationType() const { return values.venationType; }
  const QString& getProjectName() const { return values.projectName; }
  const QString& getSpecies() const { return values.species; }
  const QString& getGenotype() const { return values.genotype; }
  const QString& getAge() const { return values.age; }
  const QString& getGrowthCondition() const { return values.growthCondition; }
  const QString& getLeafGroup() const { return values.leafGroup; }

 private:
  ProjectFile values;
  QString path;
  QString name;
  QString fileName;
  Stack* stack = nullptr;
};
