// The undo and redo lists of a stack or a slice: steps of actions that the history owns. One
// edit is openStep(), one or more push calls, closeStep(); undo() reverts the last step and
// moves it to the redo list, redo() the reverse, and a push discards the redo list. Views
// follow the lists through the signals. Undo and redo are refused while a step is open.
#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "stack/framework/zrnactionlist.h"

class ZRNActionHistory : public QObject {
  Q_OBJECT

 public:
  // Empty, no step open, no parent.
  ZRNActionHistory();
  // Clears, with the signals of clear().
  ~ZRNActionHistory() override;

  // UsageError when a step is open already.
  void openStep();
  // Adds the action to the open step, which takes it over, applies it when asked, then empties
  // the redo list. UsageError without an open step: the caller keeps the action. An exception
  // from apply() leaves the action in the step and the redo list as it was.
  void push(ZRNAction* action, bool apply);
  // UsageError without an open step; a step without actions is dropped silently.
  void closeStep();
  bool isStepOpen() const { return stepOpen; }

  // The undo list holds a step (an open one counts), respectively the redo list does.
  bool isUndoable() const;
  bool isRedoable() const;
  // The description of the first action of the next step, else "(Nothing to undo)",
  // respectively "(Nothing to redo)".
  QString getUndoDescription(bool detailed) const;
  QString getRedoDescription(bool detailed) const;
  // Empties both lists and signals it; an open step stays open, emptied.
  void clear();
  // To standard error: the address, the title, and both lists step by step.
  void print(const std::string& title) const;

 public Q_SLOTS:
  // Nothing when the list is empty; UsageError while a step is open.
  void undo();
  void redo();

 Q_SIGNALS:
  void changed();
  void undoEnabled(bool enabled);
  void redoEnabled(bool enabled);

 private:
  using Steps = std::vector<std::unique_ptr<ZRNActionList>>;

  static QString firstDescription(const Steps& steps, bool detailed, const char* none);
  void refuseOpenStep(const char* where) const;

  Steps undoSteps;
  Steps redoSteps;
  bool stepOpen = false;
};
