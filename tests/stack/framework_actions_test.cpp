// Undoable actions on items and slices, and the action history's steps, lists and signals.
#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/usageerror.h"
#include "stack/framework/zrnactionhistory.h"
#include "stack/framework/zrnitemconversionaction.h"
#include "stack/framework/zrnitemtriangulationtagaction.h"
#include "stack/framework/zrnitemverticeschangeaction.h"
#include "stack/framework/zrnsliceinsertiondeletionaction.h"
#include "tests/common/testing.h"
#include "tests/stack/framework_testing.h"

namespace {

// Logs "apply name" and "revert name"; may fail on apply.
class LoggedAction : public ZRNAction {
 public:
  // The log is held by reference and must outlive each later apply or revert. The tests declare it
  // before the history, so it is destroyed after the history and its actions.
  LoggedAction(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
  void apply() override {
    // Thrown before the base class is called and before anything is logged, so a failed apply
    // leaves both the reverted flag and the log as they were.
    if (failing) throw std::runtime_error("apply failed");
    ZRNAction::apply();
    log.push_back("apply " + name);
  }
  void revert() override {
    ZRNAction::revert();
    log.push_back("revert " + name);
  }
  QString description(bool) const override { return QString::fromStdString(name); }
  std::vector<std::string>& log;
  std::string name;
  // Public, so that a test can make one apply fail and then let the same object work again.
  bool failing = false;
};

// Copies the points out as plain pairs, so that a list taken before an action can still be
// compared after the item's vertices have been exchanged.
std::vector<std::pair<int, int>> coordinates(const ModelItem& item) {
  std::vector<std::pair<int, int>> points;
  const Vertices<int>& vertices = item.getVertices();
  for (int i = 0; i < vertices.getNumVertices(); ++i)
    points.emplace_back(vertices.vertex(i)[0], vertices.vertex(i)[1]);
  return points;
}

}  // namespace

// A new action counts as applied: the flag starts false, turns true on revert and false again on
// apply. Comparison ignores identity, so even an action compared with itself is unequal.
TEST(ZRNAction, RevertedFlagFollowsApplyAndRevertAndActionsNeverCompareEqual) {
  ZRNAction action;
  EXPECT_FALSE(action.reverted());
  action.revert();
  EXPECT_TRUE(action.reverted());
  action.apply();
  EXPECT_FALSE(action.reverted());
  EXPECT_FALSE(action == action);
  EXPECT_TRUE(action != action);
  EXPECT_FALSE(action.isNull());
  EXPECT_EQ(action.description(false), "(No description available for this action)");
}

// The action holds one set of vertices and the item another, and apply exchanges them. The first
// call gives the item the 2 new points and the action the 3 old ones; a second apply, with no
// revert between, brings the 3 back. The selection is resized with the vertices each time.
TEST(ZRNItemVerticesChangeAction, EachCallSwapsTheVerticesAllSelectedAndAnnouncesOnce) {
  ObservableStack fixture;
  ModelItem& item = *fixture.item(0);
  const auto before = coordinates(item);
  Vertices<int> replacement = vertexSet({{0, 0}, {7, 5}});
  ZRNItemVerticesChangeAction action(item);
  action.setVertices(replacement);
  replacement.vertex(0)[0] = 99;  // the action holds its own copy
  RecordingClient client;
  action.apply();
  EXPECT_EQ(coordinates(item), (std::vector<std::pair<int, int>>{{0, 0}, {7, 5}}));
  EXPECT_TRUE(item.getSelection().isComplete());
  EXPECT_EQ(item.getSelection().getNumFlags(), 2);
  action.apply();
  EXPECT_EQ(coordinates(item), before);
  EXPECT_EQ(item.getSelection().getSize(), 3);
  // One event for each of the two applies, however many points changed.
  EXPECT_EQ(client.count("modelItemVertexEvent"), 2);
  EXPECT_TRUE(fixture.stack->isModified());
}

TEST(ZRNItemConversionAction, MovesBetweenModelsAndRestoresTheProperties) {
  ObservableStack fixture;
  ModelItem& item = *fixture.item(1);
  Model* apex = addModel(*fixture.stack, "Apex", PrimitivePolypoint);
  item.getProperties().setPointSize(4.0f);

  // With no destination set, apply and revert do nothing: no event is sent and the item stays in
  // its model.
  ZRNItemConversionAction idle(item);
  RecordingClient client;
  idle.apply();
  idle.revert();
  EXPECT_TRUE(client.calls.empty());
  EXPECT_EQ(item.getModel(), fixture.contour);

  Model* announcedFrom = nullptr;
  Model* announcedTo = nullptr;
  // The listener registers as a client when it is constructed, so its two pointers must be set
  // before the next event is delivered. It keeps only the models of the latest conversion event,
  // and each check below therefore reads the announcement of the call just made.
  struct Listener : ZRNEventClient {
    Model** from;
    Model** to;
    void modelItemConvertEvent(ZRNModelItemConvertEvent& event) override {
      *from = event.getSourceModel();
      *to = event.getDestinationModel();
    }
  } listener;
  listener.from = &announcedFrom;
  listener.to = &announcedTo;

  ZRNItemConversionAction action(item);
  action.setModel(*apex);
  action.apply();
  EXPECT_EQ(item.getModel(), apex);
  EXPECT_EQ(apex->getNumItems(), 1);
  // The contour model starts with 3 items, one per slice, and gives one up.
  EXPECT_EQ(fixture.contour->getNumItems(), 2);
  EXPECT_EQ(announcedFrom, fixture.contour);
  EXPECT_EQ(announcedTo, apex);

  // Changed while the item is in the other model, to show that revert brings back the value from
  // before the conversion, 4, and does not carry the 9 along.
  item.getProperties().setPointSize(9.0f);
  action.revert();
  EXPECT_EQ(item.getModel(), fixture.contour);
  EXPECT_EQ(apex->getNumItems(), 0);
  EXPECT_EQ(fixture.contour->getNumItems(), 3);
  // Revert is announced as a conversion in its own right, so source and destination have changed
  // places.
  EXPECT_EQ(announcedFrom, apex);
  EXPECT_EQ(announcedTo, fixture.contour);
  EXPECT_EQ(item.getProperties().getPointSize(), 4.0f);
}

// This action keeps to rules of its own: its revert leaves the reverted flag false, and only apply
// marks the stack as modified. Code that reads the flag to learn the state of an action cannot
// rely on it here.
TEST(ZRNItemTriangulationTagAction, AppliesMarkTheStackModifiedAndNeitherTouchesTheFlag) {
  ObservableStack fixture;
  ModelItem& item = *fixture.item(2);
  ZRNItemTriangulationTagAction action(item);
  EXPECT_EQ(action.getTriangulationTag(), NoContourTag);
  action.setTriangulationTag(EndContourTag);
  RecordingClient client;
  // A revert before any apply is allowed; it neither sets the flag nor marks the stack as
  // modified.
  action.revert();
  EXPECT_FALSE(action.reverted());
  EXPECT_FALSE(fixture.stack->isModified());
  action.apply();
  EXPECT_EQ(item.getTriangulationTag(), EndContourTag);
  EXPECT_TRUE(fixture.stack->isModified());
  // Cleared by hand, so that the check after the revert shows that revert does not set it again.
  fixture.stack->setModified(false);
  action.revert();
  EXPECT_EQ(item.getTriangulationTag(), NoContourTag);
  EXPECT_FALSE(fixture.stack->isModified());
  // The two reverts and the one apply are each announced, including the first revert, which had no
  // apply to undo.
  EXPECT_EQ(client.count("processModelItemTriangulationTagAction"), 3);
}

// A plain Stack is enough to hold slices, models and items, but the action needs the observable
// kind. The mismatch shows up only at apply, as a bad_cast; constructing the action on such an
// item succeeds.
TEST(ZRNItemTriangulationTagAction, RefusesAStackThatIsNotObservable) {
  Stack plain;
  StackSlice* slice = new StackSlice;
  slice->setStack(&plain);
  plain.addSlice(slice);
  Model* model = addModel(plain, "Contour", PrimitivePolygon);
  ModelItem* item = addItem(model, slice, vertexSet({{0, 0}}));
  ZRNItemTriangulationTagAction action(*item);
  EXPECT_THROW(action.apply(), std::bad_cast);
}

TEST(ZRNSliceInsertionDeletionAction, DeletionTakesTheSliceAndItsItemsOutAndRevertPutsThemBack) {
  ObservableStack fixture;
  StackSlice* middle = fixture.slice(1);
  ModelItem* item = fixture.item(1);
  // Made on the heap so that the test can destroy the action while the stack still lives, and then
  // look at what the stack has kept.
  auto* action = new ZRNSliceInsertionDeletionAction(*middle);
  action->setDeletionMode();
  EXPECT_EQ(action->getSlicePosition(), 1);
  EXPECT_FALSE(action->ownsSlice());
  RecordingClient client;
  action->apply();
  EXPECT_EQ(fixture.stack->getNumSlices(), 2);
  EXPECT_EQ(fixture.stack->findSlice(*middle), -1);
  EXPECT_EQ(fixture.contour->getNumItems(), 2);
  // The item leaves its model but stays with its slice. That link is what lets revert put it back
  // into the model.
  EXPECT_EQ(middle->getNumItems(), 1);
  EXPECT_TRUE(action->ownsSlice());
  EXPECT_EQ(action->description(true), "Delete slice");
  action->apply();  // already out: the slice now at position 1 stays
  EXPECT_EQ(fixture.stack->getNumSlices(), 2);
  action->revert();
  EXPECT_EQ(fixture.stack->findSlice(*middle), 1);
  EXPECT_EQ(fixture.contour->getNumItems(), 3);
  EXPECT_EQ(item->getModel(), fixture.contour);
  // Two applies and one revert give 3 calls: the second apply is announced although it changed
  // nothing.
  EXPECT_EQ(client.count("processSliceInsertionDeletionAction"), 3);
  delete action;  // reverted: the slice is the stack's again
  EXPECT_EQ(fixture.stack->getNumSlices(), 3);
  EXPECT_EQ(fixture.slice(1), middle);
}

// Who deletes the slice depends on where the slice is, not on which call came last. In each block
// the action is declared after the fixture and so is destroyed first, while the stack still
// exists. A wrong answer from ownsSlice would mean a slice deleted twice or not at all.
TEST(ZRNSliceInsertionDeletionAction, OwnsItsSliceExactlyWhileTheSliceIsOut) {
  // Destroyed in each state; AddressSanitizer reports a leak or a double delete.
  {
    ObservableStack fixture;
    ZRNSliceInsertionDeletionAction deletion(*fixture.slice(0));
    deletion.setDeletionMode();
    deletion.apply();  // out, not reverted: the action deletes it
  }
  {
    ObservableStack fixture;
    StackSlice* slice = fixture.slice(2);
    // The slice is already out when the action is constructed, so the action must take ownership
    // without any apply of its own.
    fixture.stack->removeSlice(2);  // the caller's edit, recorded afterwards
    ZRNSliceInsertionDeletionAction deletion(*slice);
    deletion.setDeletionMode();
    EXPECT_TRUE(deletion.ownsSlice());
  }
  {
    ObservableStack fixture;
    // Insertion mode, reverted, then told it deletes: the slice is out, so it is the action's.
    ZRNSliceInsertionDeletionAction insertion(*fixture.slice(1));
    // Reverting an insertion takes the slice out of the stack. The later change of mode must not
    // lose that: the slice has no other owner.
    insertion.revert();
    insertion.setDeletionMode();
    EXPECT_TRUE(insertion.ownsSlice());
  }
  {
    ObservableStack fixture;
    // Deletion mode, reverted while in the stack: nothing to put back, and nothing to delete.
    ZRNSliceInsertionDeletionAction deletion(*fixture.slice(1));
    deletion.setDeletionMode();
    // Here revert finds the slice in its place. Inserting it again would give 4 slices, so the
    // count must stay at 3.
    deletion.revert();
    EXPECT_EQ(fixture.stack->getNumSlices(), 3);
    EXPECT_FALSE(deletion.ownsSlice());
  }
}

// While a slice is out, its items are in no model's list, yet a model may be deleted in that time.
// The items that belonged to it must then go too, or a later revert would link them to a model
// that no longer exists.
TEST(ZRNSliceInsertionDeletionAction, AModelDeletedWhileTheSliceIsOutTakesTheSlicesItemsWithIt) {
  // AddressSanitizer reports an item reaching its deleted model.
  ObservableStack fixture;
  StackSlice* middle = fixture.slice(1);
  auto* action = new ZRNSliceInsertionDeletionAction(*middle);
  action->setDeletionMode();
  action->apply();
  EXPECT_EQ(middle->getItem(0)->getModel(), nullptr) << "no model named while out";
  fixture.stack->deleteModel(fixture.stack->findModel("Contour"));
  // The slice itself returns to position 1, but empty, since its one item went with the model.
  action->revert();
  EXPECT_EQ(fixture.stack->findSlice(*middle), 1);
  EXPECT_EQ(middle->getNumItems(), 0);
  delete action;
  {
    // The same deletion without a revert: the action is destroyed while it still owns the slice,
    // and must not reach for the deleted model.
    ObservableStack out;
    ZRNSliceInsertionDeletionAction deletion(*out.slice(0));
    deletion.setDeletionMode();
    deletion.apply();
    out.stack->deleteModel(out.stack->findModel("Contour"));
  }  // the slice and its item deleted with the action
}

TEST(ZRNSliceInsertionDeletionAction, InsertionPutsANewSliceAtItsPosition) {
  ObservableStack fixture;
  // The new slice is not yet in the stack, so the action owns it from the start.
  StackSlice* slice = newSlice(*fixture.stack, "new", fixture.folder.path() + "grey.tif");
  auto* action = new ZRNSliceInsertionDeletionAction(*slice);
  // The default position for a slice outside the stack is the end: with 3 slices at 0 to 2, that
  // is 3. A chosen position must be set before apply.
  EXPECT_EQ(action->getSlicePosition(), 3);
  action->setSlicePosition(1);
  EXPECT_TRUE(action->ownsSlice());
  action->apply();
  EXPECT_EQ(fixture.stack->findSlice(*slice), 1);
  EXPECT_EQ(action->description(false), "Insert slice");
  action->revert();
  EXPECT_EQ(fixture.stack->getNumSlices(), 3);
  delete action;  // reverted insertion: the slice is deleted with it
}

TEST(ZRNActionHistory, AnEmptyStepChangesNothingAndSignalsNothing) {
  ensureApplication();
  ZRNActionHistory history;
  QSignalSpy changed(&history, &ZRNActionHistory::changed);
  QSignalSpy undo(&history, &ZRNActionHistory::undoEnabled);
  // An open step makes the history undoable even while it is empty. Closing it without a push
  // drops it, so no empty step can reach the undo list and no signal is sent.
  history.openStep();
  EXPECT_TRUE(history.isUndoable());  // the open step counts
  history.closeStep();
  EXPECT_FALSE(history.isUndoable());
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(undo.count(), 0);
  EXPECT_EQ(history.getUndoDescription(true), "(Nothing to undo)");
  EXPECT_EQ(history.getRedoDescription(true), "(Nothing to redo)");
  // With nothing to undo or redo, both calls return quietly; an error is kept for calls made while
  // a step is open.
  history.undo();
  history.redo();
  EXPECT_EQ(changed.count(), 0);
}

TEST(ZRNActionHistory, UndoRevertsAStepLastToFirstAndRedoAppliesItFirstToLast) {
  ensureApplication();
  std::vector<std::string> log;
  ZRNActionHistory history;
  QSignalSpy changed(&history, &ZRNActionHistory::changed);
  QSignalSpy undoEnabled(&history, &ZRNActionHistory::undoEnabled);
  QSignalSpy redoEnabled(&history, &ZRNActionHistory::redoEnabled);
  history.openStep();
  history.push(new LoggedAction(log, "a"), true);
  history.push(new LoggedAction(log, "b"), true);
  history.closeStep();
  // The two pushes and the close together send this signal once: listeners hear about steps, not
  // single actions.
  EXPECT_EQ(changed.count(), 1);
  // takeLast removes the record it returns, so a later takeLast on the same spy cannot read this
  // one again and needs a newer signal.
  EXPECT_EQ(undoEnabled.takeLast().at(0).toBool(), true);
  // A step is described by its first action, here a and not b.
  EXPECT_EQ(history.getUndoDescription(true), "a");

  history.undo();
  EXPECT_EQ(history.getRedoDescription(false), "a");
  EXPECT_FALSE(history.isUndoable());
  EXPECT_EQ(redoEnabled.takeLast().at(0).toBool(), true);
  EXPECT_EQ(undoEnabled.takeLast().at(0).toBool(), false);
  history.redo();
  EXPECT_EQ(log, (std::vector<std::string>{"apply a", "apply b", "revert b", "revert a", "apply a",
                                           "apply b"}));
  EXPECT_EQ(undoEnabled.takeLast().at(0).toBool(), true);
  EXPECT_EQ(redoEnabled.takeLast().at(0).toBool(), false);
  // One signal each for the recorded step, the undo and the redo.
  EXPECT_EQ(changed.count(), 3);
}

TEST(ZRNActionHistory, APushAfterAnUndoDiscardsTheRedoList) {
  ensureApplication();
  std::vector<std::string> log;
  ZRNActionHistory history;
  history.openStep();
  // With false the action is recorded without being applied, for an edit that has already been
  // made.
  history.push(new LoggedAction(log, "a"), false);
  history.closeStep();
  history.undo();
  EXPECT_TRUE(history.isRedoable());
  // Created after the undo, so that the spy sees only the signal caused by the next push.
  QSignalSpy redoEnabled(&history, &ZRNActionHistory::redoEnabled);
  history.openStep();
  history.push(new LoggedAction(log, "b"), false);
  // The redo list is gone as soon as the action is pushed, before the step is closed.
  EXPECT_FALSE(history.isRedoable());
  ASSERT_EQ(redoEnabled.count(), 1);
  EXPECT_EQ(redoEnabled.at(0).at(0).toBool(), false);
  history.closeStep();
  EXPECT_EQ(log, std::vector<std::string>{"revert a"});  // pushed unapplied
}

TEST(ZRNActionHistory, MisuseIsRefused) {
  ensureApplication();
  std::vector<std::string> log;
  ZRNActionHistory history;
  // Ownership passes to the history only when a push is accepted, so the test must delete this
  // action itself.
  auto* orphan = new LoggedAction(log, "orphan");
  expectError<UsageError>([&] { history.push(orphan, true); },
                          "No step was open prior to action insertion",
                          "void ZRNActionHistory::push(ZRNAction*, const bool)");
  delete orphan;  // a refused push leaves the action with the caller
  expectError<UsageError>([&] { history.closeStep(); }, "No open step to close",
                          "void ZRNActionHistory::closeStep()");
  history.openStep();
  expectError<UsageError>([&] { history.openStep(); }, "A step is already open",
                          "void ZRNActionHistory::openStep()");
  history.push(new LoggedAction(log, "a"), true);
  // Undo and redo are refused while a step is open, and the refusal changes nothing: the log at
  // the end holds one apply and the one revert made after the step was closed.
  expectError<UsageError>([&] { history.undo(); }, "A step is open", "void ZRNActionHistory::undo()");
  expectError<UsageError>([&] { history.redo(); }, "A step is open", "void ZRNActionHistory::redo()");
  history.closeStep();
  history.undo();
  EXPECT_EQ(log, (std::vector<std::string>{"apply a", "revert a"}));
}

TEST(ZRNActionHistory, AFailingApplyKeepsTheActionInTheStepAndTheRedoList) {
  ensureApplication();
  std::vector<std::string> log;
  ZRNActionHistory history;
  history.openStep();
  history.push(new LoggedAction(log, "a"), true);
  history.closeStep();
  history.undo();
  // The action is added to the open step before it is applied. When apply throws, the history
  // already owns it, so the caller must not delete it, unlike after a refused push. The redo list
  // is left alone.
  auto* failing = new LoggedAction(log, "b");
  failing->failing = true;
  history.openStep();
  EXPECT_THROW(history.push(failing, true), std::runtime_error);
  EXPECT_TRUE(history.isRedoable());
  failing->failing = false;
  // Closing still records the step, so b can be undone although its apply never succeeded.
  history.closeStep();
  EXPECT_EQ(history.getUndoDescription(true), "b");
}

TEST(ZRNActionHistory, ClearEmptiesBothListsAndKeepsAnOpenStepUsable) {
  ensureApplication();
  std::vector<std::string> log;
  ZRNActionHistory history;
  for (const char* name : {"a", "b"}) {
    history.openStep();
    history.push(new LoggedAction(log, name), true);
    history.closeStep();
  }
  // Leaves a in the undo list and b in the redo list, so that clear has something to remove from
  // both.
  history.undo();
  history.openStep();
  // The spies are made after the new step is opened, so they count only what clear sends.
  QSignalSpy changed(&history, &ZRNActionHistory::changed);
  QSignalSpy undoEnabled(&history, &ZRNActionHistory::undoEnabled);
  QSignalSpy redoEnabled(&history, &ZRNActionHistory::redoEnabled);
  history.clear();
  EXPECT_EQ(changed.count(), 1);
  // Undo is signalled as unavailable even though a step is open at this moment.
  EXPECT_EQ(undoEnabled.at(0).at(0).toBool(), false);
  EXPECT_EQ(redoEnabled.at(0).at(0).toBool(), false);
  EXPECT_FALSE(history.isRedoable());
  history.push(new LoggedAction(log, "c"), true);
  history.closeStep();
  EXPECT_EQ(history.getUndoDescription(true), "c");
  // Undoing c leaves nothing to undo, which shows that a was removed by clear.
  history.undo();
  EXPECT_FALSE(history.isUndoable());
}

TEST(ZRNActionHistory, PrintsBothListsStepByStep) {
  ensureApplication();
  std::vector<std::string> log;
  ZRNActionHistory history;
  history.openStep();
  history.push(new LoggedAction(log, "a"), false);
  history.push(new LoggedAction(log, "b"), false);
  history.closeStep();
  // The listing goes to the standard error stream, so it is captured there.
  testing::internal::CaptureStderr();
  history.print("title");
  const std::string printed = testing::internal::GetCapturedStderr();
  // The heading holds the address of the history object, which differs from run to run, so the
  // expected text is built with it.
  const std::string address = QString::asprintf("%p", static_cast<void*>(&history)).toStdString();
  EXPECT_EQ(printed, "*** Action history (" + address + "): title\n"
                     "  [ Undo list size = 1 ]\n"
                     "    0.\n"
                     "     a\n"
                     "     b\n"
                     "  [ Redo list size = 0 ]\n"
                     "\n");
}

TEST(ZRNActionHistory, AStackHistoryUndoesASliceDeletion) {
  ensureApplication();
  ObservableStack fixture;
  StackSlice* first = fixture.slice(0);
  ZRNActionHistory& history = *fixture.stack->history();
  auto* deletion = new ZRNSliceInsertionDeletionAction(*first);
  deletion->setDeletionMode();
  history.openStep();
  // The push both applies the deletion and hands the action to the history, which is why 2 slices
  // remain.
  history.push(deletion, true);
  history.closeStep();
  EXPECT_EQ(fixture.stack->getNumSlices(), 2);
  history.undo();
  // Undo brings back the same slice object at its old position, so pointers to it held elsewhere
  // stay valid.
  EXPECT_EQ(fixture.slice(0), first);
  history.redo();
  EXPECT_EQ(fixture.stack->getNumSlices(), 2);
  // The stack is destroyed with the slice out of it: the history's action deletes it.
}
