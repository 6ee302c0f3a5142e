/*
 * Moves whole steps between two vectors used as stacks: the back of each is the step that undo or
 * redo takes next. An open step already sits at the back of the undo vector, and stepOpen tells it
 * from a finished one. Undo and redo act on the step first, then move it, and signal only once
 * both vectors are settled.
 */
#include "stack/framework/zrnactionhistory.h"

#include <iostream>

#include "core/throwerror.h"
#include "core/usageerror.h"

ZRNActionHistory::ZRNActionHistory() : QObject(nullptr) {}

ZRNActionHistory::~ZRNActionHistory() { clear(); }

void ZRNActionHistory::openStep() {
  if (stepOpen) throwError<UsageError>("void ZRNActionHistory::openStep()", "A step is already open");
  undoSteps.push_back(std::make_unique<ZRNActionList>());
  stepOpen = true;
}

void ZRNActionHistory::push(ZRNAction* action, bool apply) {
  if (!stepOpen)
    throwError<UsageError>("void ZRNActionHistory::push(ZRNAction*, const bool)",
                           "No step was open prior to action insertion");
  // Ownership passes before apply runs, so an action that throws is still deleted with its step.
  undoSteps.back()->append(action);
  if (apply) action->apply();
  redoSteps.clear();
  Q_EMIT redoEnabled(false);
}

void ZRNActionHistory::closeStep() {
  if (!stepOpen) throwError<UsageError>("void ZRNActionHistory::closeStep()", "No open step to close");
  stepOpen = false;
  // A step without actions leaves no trace: it is popped before any signal. The flag is cleared
  // first, so undo is possible again on either path.
  if (undoSteps.back()->isEmpty()) {
    undoSteps.pop_back();
    return;
  }
  Q_EMIT changed();
  Q_EMIT undoEnabled(true);
}

bool ZRNActionHistory::isUndoable() const { return !undoSteps.empty(); }

bool ZRNActionHistory::isRedoable() const { return !redoSteps.empty(); }

QString ZRNActionHistory::firstDescription(const Steps& steps, bool detailed, const char* none) {
  // A step just opened holds no action yet, and getAction(0) would read past its end.
  if (steps.empty() || steps.back()->isEmpty()) return QString::fromLatin1(none);
  return steps.back()->getAction(0).description(detailed);
}

QString ZRNActionHistory::getUndoDescription(bool detailed) const {
  return firstDescription(undoSteps, detailed, "(Nothing to undo)");
}

QString ZRNActionHistory::getRedoDescription(bool detailed) const {
  return firstDescription(redoSteps, detailed, "(Nothing to redo)");
}

void ZRNActionHistory::refuseOpenStep(const char* where) const {
  if (stepOpen) throwError<UsageError>(where, "A step is open");
}

void ZRNActionHistory::undo() {
  refuseOpenStep("void ZRNActionHistory::undo()");
  if (undoSteps.empty()) return;
  // Reverting comes before the move: if an action throws, the step stays in the undo list.
  undoSteps.back()->revert();
  redoSteps.push_back(std::move(undoSteps.back()));
  // The move left a null pointer at the back, which must go before a slot can ask for a
  // description. After undoing the only step, the signals report redo true and undo false.
  undoSteps.pop_back();
  Q_EMIT changed();
  Q_EMIT redoEnabled(true);
  Q_EMIT undoEnabled(isUndoable());
}

void ZRNActionHistory::redo() {
  refuseOpenStep("void ZRNActionHistory::redo()");
  if (redoSteps.empty()) return;
  // Applies the step while it is still in the redo list, so an exception leaves both lists
  // unchanged.
  redoSteps.back()->apply();
  undoSteps.push_back(std::move(redoSteps.back()));
  redoSteps.pop_back();
  Q_EMIT changed();
  Q_EMIT undoEnabled(true);
  Q_EMIT redoEnabled(isRedoable());
}

void ZRNActionHistory::clear() {
  undoSteps.clear();
  // An open step stays open, empty, so that the edit under way can go on.
  if (stepOpen) undoSteps.push_back(std::make_unique<ZRNActionList>());
  Q_EMIT undoEnabled(false);
  redoSteps.clear();
  Q_EMIT redoEnabled(false);
  Q_EMIT changed();
}

void ZRNActionHistory::print(const std::string& title) const {
  std::cerr << "*** Action history (" << static_cast<const void*>(this) << "): " << title << '\n';
  const auto printSteps = [](const char* name, const Steps& steps) {
    std::cerr << "  [ " << name << " list size = " << steps.size() << " ]\n";
    // Index 0 is the oldest entry of its list; the highest index is the one taken next.
    for (std::size_t i = 0; i < steps.size(); ++i) {
      std::cerr << "    " << i << ".\n";
      steps[i]->print("");
    }
  };
  printSteps("Undo", undoSteps);
  printSteps("Redo", redoSteps);
  std::cerr << '\n';
}
