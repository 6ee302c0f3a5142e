// The stand-in host's scripts of a headless run, three phases that one started host runs in
// turn and that vellora-host can replay. The contour phase creates the project through the
// project form and extracts the contours with the contour page's settings, then saves the
// stack. The landmark phase reopens the project, puts each photograph's junctions into the
// "Petiole" model, takes the slices without junctions out of the stack, runs the sinus and tip
// extractions with their pages' settings and saves the stack with its landmarks. The finishing
// phase reopens the project, takes the slices the run leaves out of the stack, runs the modules
// from the hierarchy to the normalisation and saves the stack again. A run from a saved stack
// replaces the contour phase by the project phase, which only creates the project.
//
// Each phase starts with its standing answers to every message box its modules can raise, so
// that none ends the run: the closing messages are closed; the single-sinus question gets the
// run's answer (dropping the single sinuses, or keeping them and leaving their slices out of
// the tips and the later modules, after saving the stack with them beside the stack file as
// sinusesFile names it); a slice named by a missing-contour or missing-junction
// warning, by the hierarchy's integrity check or by a module that stopped on it is left out,
// and its module runs again on the others.
#pragma once

#include <QString>
#include <QStringList>
#include <map>

#include "plugin/tool/junctionfile.h"

class LeafRunSettings;

class BatchScript {
 public:
  // slices: the names of every slice of the run, which the standing answers may name.
  static QString contourPhase(const LeafRunSettings& settings, const QStringList& slices,
                              const QString& outputFolder, const QString& contoursFile);
  static QString projectPhase(const LeafRunSettings& settings, const QStringList& slices,
                              const QString& outputFolder);
  // The junctions by slice name, each in the order the modules take it. heldJunctions: the
  // "Petiole" items a slice of the stack holds already, which its row replaces and which stay
  // without one; the slices with neither are taken out of the stack first. The stack is saved
  // as landmarksFile(stackFile).
  static QString landmarkPhase(const LeafRunSettings& settings, const QStringList& slices,
                               const std::map<QString, JunctionFile::Row>& junctions,
                               const QString& outputFolder, const QString& stackFile,
                               const std::map<QString, int>& heldJunctions = {});
  // leftOut: the slices taken out of the stack before the hierarchy.
  static QString finishPhase(const LeafRunSettings& settings, const QStringList& slices,
                             const QStringList& leftOut, const QString& outputFolder,
                             const QString& stackFile);

  // Where the landmark phase saves the single sinuses it keeps: "S_sinuses.sdf" for "S.sdf".
  static QString sinusesFile(const QString& stackFile);
  // Where it saves the stack after the tips: "S_landmarks.sdf" for "S.sdf".
  static QString landmarksFile(const QString& stackFile);

 private:
  static QStringList standingAnswers(const LeafRunSettings& settings, const QStringList& slices,
                                     bool landmarks);
  static QStringList moduleCommands(const LeafRunSettings& settings, int row);
  static QStringList newProject(const LeafRunSettings& settings, const QString& outputFolder);
  static QStringList openProject(const LeafRunSettings& settings, const QString& outputFolder);
};
