/*
 * Runs the two ways to a project: creating one through a form, or choosing an existing file. Both
 * end by setting the path, name and file name, which setFileCalibration() and loadCalibration()
 * then work on, so one of them must succeed first. newProject() and setFileCalibration() also use
 * the stack without a null test and need setStack() before them.
 */
#include "plugin/projectloader.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "plugin/newprojectdialog.h"
#include "stack/stack.h"

namespace {

void warn(const QString& title, const QString& text) { QMessageBox::warning(nullptr, title, text); }

}  // namespace

ProjectLoader::ProjectLoader(QWidget* parent) : QDialog(parent) {}

void ProjectLoader::setStack(Stack& value) { stack = &value; }

bool ProjectLoader::newProject() {
  NewProjectDialog dialog;
  dialog.setName(QString::fromStdString(stack->getName()));
  dialog.setVenationType(values.venationType);
  if (dialog.exec() != QDialog::Accepted) return false;

  ProjectFile project;
  project.projectName = dialog.getName();
  project.species = dialog.getSpecies();
  project.genotype = dialog.getGenotype();
  project.age = dialog.getAge();
  project.growthCondition = dialog.getGrowthCondition();
  project.leafGroup = dialog.getGroupLeaf();
  project.venationType = dialog.getVenationType();
  project.projectPath = dialog.getOutputPath();
  // The name and folder from the form decide the file; loadProject() builds its file name with the
  // same function.
  const QString file = ProjectFile::fileName(project.projectPath, project.projectName);
  if (!project.writeValues(file)) {
    warn(tr("New Project"), tr("The project file %1 could not be written.").arg(file));
    return false;
  }
  // The members change only from here on, so a cancelled form or a failed write keeps the previous
  // project.
  values = project;
  // After a new project getProjectName() is empty and getName() holds the name; loadCalibration()
  // fills the project name from the file.
  values.projectName.clear();
  path = project.projectPath;
  name = project.projectName;
  fileName = file;
  return true;
}

bool ProjectLoader::setFileCalibration() {
  if (ProjectFile::appendCalibration(fileName, *stack)) return true;
  warn(tr("New Project"),
       tr("The calibrations could not be added to the project file %1.").arg(fileName));
  return false;
}

bool ProjectLoader::loadProject() {
  QFileDialog dialog(nullptr, tr("Open Project"));
  dialog.setViewMode(QFileDialog::Detail);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(tr("Vellora Project File (*.vpj)"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  const QFileInfo chosen(dialog.selectedFiles().front());
  const QString base =
      chosen.fileName().endsWith(".vpj") ? chosen.fileName().chopped(4) : chosen.completeBaseName();
  // An empty base name is refused too, as it is for a file called just ".vpj". For "leaf.v2.vpj"
  // the base is "leaf.v2".
  if (!ProjectFile::isPlainName(base)) {
    warn(tr("Open Project"),
         tr("The project name \"%1\" may not hold \"/\" or \"..\": rename the file.").arg(base));
    return false;
  }
  // The values still belong to the previous project until loadCalibration() reads the file.
  path = chosen.absolutePath();
  name = base;
  fileName = ProjectFile::fileName(path, name);
  return true;
}

bool ProjectLoader::loadCalibration() {
  if (values.read(fileName)) return true;
  warn(tr("Open Project"), tr("The project file %1 could not be read.").arg(fileName));
  return false;
}
