// The settings of the seven module pages as options of vellora-leaves, each named after its
// page's label and holding the page's default unless the headless run has its own (the help
// says which): read from the command line, printed at the start of a run, and turned into the
// script commands that set the page's widgets as a user would. A value equal to the page's
// default writes no command, unless the page keeps the setting from one selection to the next. Values are texts: "on"/"off" for switches, "" for a default that
// the page computes from the stack (the numbers of bins and averages, the neighbour rank).
#pragma once

#include <QString>
#include <QStringList>
#include <map>

class QCommandLineParser;

class LeafRunSettings {
 public:
  LeafRunSettings();

  static void addOptions(QCommandLineParser& parser);
  // Takes the options the parser read; the error of the first wrong one ("--fidelity 5: ..."),
  // empty when all hold. A method's setting given alone chooses its method ("--bin-file"
  // chooses "--normalization bin-file"); given with another method it is wrong.
  QString read(const QCommandLineParser& parser);

  // The value the run uses for the option (its name without the dashes).
  QString value(const QString& option) const;
  bool isGiven(const QString& option) const { return given.count(option) > 0; }
  bool isAnyGiven() const { return !given.empty(); }
  // Replaces a default: the project's name, the background found in the photographs.
  void setDefault(const QString& option, const QString& value);

  // The commands that put the settings of a module row into its page, once it is current.
  QStringList pageCommands(int row) const;
  // A line per setting: the page and label, the option and value, and the page's default
  // where the run's value differs from it.
  QStringList describe() const;
  // The options' part of the help text.
  static QString help();

 private:
  // Whether a setting of that owner ("option=value") applies to the values.
  bool applies(const char* owner) const;

  std::map<QString, QString> values;
  std::map<QString, bool> given;
};
