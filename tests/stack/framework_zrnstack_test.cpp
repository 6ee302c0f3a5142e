// The observable stack: its flags and names, the events that mark it modified, its histories,
// caches and writing.
#include <gtest/gtest.h>

#include <QPixmap>
#include <functional>

#include "host/zrnimageserver.h"
#include "stack/framework/zrnactionhistory.h"
#include "stack/framework/zrneventserver.h"
#include "stack/framework/zrnrawimagecache.h"
#include "stack/framework/zrnsliceinsertiondeletionaction.h"
#include "stack/framework/zrnslicepixmapcache.h"
#include "stack/pose.h"
#include "tests/stack/framework_testing.h"

// A stack made with no slices already has its history, image server and caches. The raw image
// cache starts with room for one entry and the pixmap cache for 100.
TEST(ZRNStack, StartsUnmodifiedWithoutNameOrHistoryAndWithItsImageServer) {
  ZRNStack stack;
  EXPECT_FALSE(stack.isModified());
  EXPECT_EQ(stack.getFilename(), "");
  EXPECT_FALSE(stack.inRegistration());
  EXPECT_FALSE(stack.history()->isUndoable());
  EXPECT_FALSE(stack.history()->isRedoable());
  EXPECT_EQ(stack.getPanoramaImageServer()->getBaseSize(), QSize(256, 256));
  EXPECT_FALSE(stack.getPanoramaImageServer()->isAutoDelete());
  EXPECT_EQ(stack.getRawImageCache()->getLimit(), 1);
  EXPECT_EQ(stack.getSlicePixmapCache()->getLimit(), 100);
  // Registration is a plain state switched on and off by this pair of calls.
  stack.beginRegistration();
  EXPECT_TRUE(stack.inRegistration());
  stack.endRegistration();
  EXPECT_FALSE(stack.inRegistration());
}

// The two setters differ: the modified flag is announced on every call, even when it already has
// that value, but the file name only when it changes.
TEST(ZRNStack, ModifiedFlagAndFileNameAreAnnouncedByTheStack) {
  ZRNStack stack;
  RecordingClient client;
  stack.setModified(true);
  stack.setModified(true);
  EXPECT_EQ(client.count("stackModifyEvent"), 2);
  EXPECT_NE(client.lastSender, nullptr);  // the stack itself
  stack.setFilename("a.sdf");
  stack.setFilename("a.sdf");
  EXPECT_EQ(client.count("stackFileNameEvent"), 1);
  EXPECT_EQ(stack.getFilename(), "a.sdf");
}

// An event marks the stack when it concerns content of that very stack. Selection, locks,
// preferences, registration and model properties leave the flag alone, as do events about another
// stack, about a model in no stack, or without a model.
TEST(ZRNStack, EventsAboutItsOwnContentMarkItModified) {
  ObservableStack fixture;
  ZRNStack& stack = *fixture.stack;
  ObservableStack other;
  Pose* pose = new Pose;
  pose->setStack(&stack);
  pose->attach();
  // Belongs to no stack, so its creation event must not mark the one under test.
  Model stray;
  struct Case {
    const char* name;
    std::function<void()> send;
    bool marks;
  };
  // Taking the event by value gives the temporary from the table a name that lasts until the
  // delivery is over, and auto keeps its concrete type, so nothing is sliced off.
  const auto send = [](auto event) { ZRNEventServer::notifyEvent(event); };
  // The lambdas capture by reference and build their event only when called, so every object they
  // name has to outlive the loop below.
  const Case cases[] = {
      {"stack name", [&] { send(ZRNStackNameEvent(stack)); }, true},
      {"another stack's name", [&] { send(ZRNStackNameEvent(*other.stack)); }, false},
      {"slice annotation", [&] { send(ZRNSliceAnnotationEvent(*fixture.slice(0))); }, true},
      {"slice name", [&] { send(ZRNSliceNameEvent(*fixture.slice(1))); }, true},
      {"another stack's slice", [&] { send(ZRNSliceNameEvent(*other.slice(1))); }, false},
      {"slice spacing", [&] { send(ZRNSliceSpacingEvent(*fixture.slice(2))); }, true},
      {"slice calibration", [&] { send(ZRNSliceImageCalibrationEvent(*fixture.slice(2))); }, true},
      {"model creation", [&] { send(ZRNModelCreateEvent(*fixture.contour)); }, true},
      {"a model not in the stack", [&] { send(ZRNModelCreateEvent(stray)); }, false},
      {"model without model", [&] { send(ZRNModelDeleteEvent()); }, false},
      {"model properties", [&] { send(ZRNModelPropertiesEvent(*fixture.contour)); }, false},
      {"item vertices", [&] { send(ZRNModelItemVertexEvent(*fixture.item(0))); }, true},
      {"item deletion", [&] { send(ZRNModelItemDeleteEvent(*fixture.item(0))); }, true},
      {"item attributes", [&] { send(ZRNModelItemAttributeEvent(*fixture.item(0))); }, true},
      {"item conversion", [&] { send(ZRNModelItemConvertEvent(*fixture.item(0))); }, true},
      {"item selection", [&] { send(ZRNModelItemSelectEvent(*fixture.item(0))); }, false},
      {"another stack's item", [&] { send(ZRNModelItemVertexEvent(*other.item(0))); }, false},
      {"pose creation", [&] { send(ZRNPoseCreateEvent(*pose)); }, true},
      {"pose deletion", [&] { send(ZRNPoseDeleteEvent(*pose)); }, true},
      {"registration", [&] { send(ZRNStackRegistrationEvent(stack)); }, false},
      {"slice lock", [&] { send(ZRNSliceLockEvent(*fixture.slice(0))); }, false},
      {"preferences", [&] { send(ZRNPreferencesEvent()); }, false},
  };
  for (const Case& c : cases) {
    // Cleared before each case, because a mark left by the previous one would make a case that
    // expects true pass without any effect of its own.
    stack.setModified(false);
    c.send();
    EXPECT_EQ(stack.isModified(), c.marks) << c.name;
  }
}

// One slice event leads to three recorded calls, because the stack answers it with two events of
// its own before the client's turn comes.
TEST(ZRNStack, ASliceSpacingChangeAnnouncesTheStacksSpacingInsideItsDelivery) {
  ObservableStack fixture;
  RecordingClient client;
  ZRNSliceSpacingEvent event(*fixture.slice(1));
  ZRNEventServer::notifyEvent(event);
  // The client was registered after the stack: the stack's nested events reach it first, the
  // modify event (sent while the stack handles its spacing event) before the spacing event.
  EXPECT_EQ(client.calls, (std::vector<std::string>{"stackModifyEvent", "stackSliceSpacingEvent",
                                                    "sliceSpacingEvent"}));
  EXPECT_TRUE(fixture.stack->isModified());
}

// The name of the slice that receives the new item is kept along with the modified mark. The item
// on another stack's slice changes neither, so the name is still empty after the first event.
TEST(ZRNStack, AnItemCreationRecordsTheLastSegmentedSlice) {
  ObservableStack fixture, other;
  ZRNModelItemCreateEvent foreign(*other.item(1));
  ZRNEventServer::notifyEvent(foreign);
  EXPECT_FALSE(fixture.stack->isModified());
  EXPECT_EQ(fixture.stack->getLastSegmentedSlice(), "");
  ZRNModelItemCreateEvent own(*fixture.item(2));
  ZRNEventServer::notifyEvent(own);
  EXPECT_TRUE(fixture.stack->isModified());
  EXPECT_EQ(fixture.stack->getLastSegmentedSlice(), "s2");
}

// A second request for the same slice returns the same object, so a caller may ask each time
// without losing steps recorded earlier.
TEST(ZRNStack, SliceHistoriesAreMadeOncePerSlice) {
  ObservableStack fixture;
  ZRNActionHistory* first = fixture.stack->sliceHistory(*fixture.slice(0));
  EXPECT_EQ(fixture.stack->sliceHistory(*fixture.slice(0)), first);
  EXPECT_NE(fixture.stack->sliceHistory(*fixture.slice(1)), first);
}

// Taking a slice out through an action must drop what is cached for it, because a later lookup by
// that slice would otherwise find outdated data. Entries of other slices stay.
TEST(ZRNStack, ASliceTakenOutLosesItsHistoryAndCacheEntries) {
  ensureApplication();
  ObservableStack fixture;
  ZRNStack& stack = *fixture.stack;
  StackSlice* removed = fixture.slice(1);
  StackSlice* kept = fixture.slice(0);
  // The request makes the history, so there is one to drop. The pointer is not dereferenced after
  // the slice has been taken out.
  ZRNActionHistory* oldHistory = stack.sliceHistory(*removed);
  stack.getSlicePixmapCache()->insert(*removed, *new QPixmap(2, 2));
  stack.getSlicePixmapCache()->insert(*kept, *new QPixmap(2, 2));
  // This cache has room for one entry by default, so only the removed slice gets an image, and a
  // size of 0 later shows that it was dropped.
  stack.getRawImageCache()->insert(*removed, *new Image(greyImage(2, 2)));

  auto* deletion = new ZRNSliceInsertionDeletionAction(*removed);
  deletion->setDeletionMode();
  stack.history()->openStep();
  stack.history()->push(deletion, true);
  stack.history()->closeStep();
  EXPECT_EQ(stack.getSlicePixmapCache()->find(*removed), nullptr);
  EXPECT_NE(stack.getSlicePixmapCache()->find(*kept), nullptr);
  EXPECT_EQ(stack.getRawImageCache()->size(), 0);
  // The same slice object returns to the stack, which is why the pointer taken before the deletion
  // can be used again below.
  stack.history()->undo();
  // Back in the stack, the slice starts a new history.
  ZRNActionHistory* newHistory = stack.sliceHistory(*removed);
  EXPECT_FALSE(newHistory->isUndoable());
  EXPECT_EQ(stack.sliceHistory(*removed), newHistory);
  (void)oldHistory;
}

// The slice is deleted directly on the stack, without an action that could report it. The stale
// entries are gone by the time the next request to the stack returns.
TEST(ZRNStack, ASliceDeletedWithoutAnActionLosesItsEntriesAtTheNextRequest) {
  ensureApplication();
  ObservableStack fixture;
  ZRNStack& stack = *fixture.stack;
  stack.getSlicePixmapCache()->insert(*fixture.slice(2), *new QPixmap(2, 2));
  stack.sliceHistory(*fixture.slice(2));
  // From here the slice no longer exists, so the test checks the size of the cache instead of
  // looking the slice up.
  stack.deleteSlice(2);
  EXPECT_EQ(stack.getSlicePixmapCache()->size(), 0);
}

// A failed write leaves the flag, the name and the clients untouched and keeps the reason as text.
// A successful one empties that text again.
TEST(ZRNStack, WritingClearsTheFlagAndTakesTheNameOnlyOnSuccess) {
  ObservableStack fixture;
  ZRNStack& stack = *fixture.stack;
  stack.setModified(true);
  // Created after the flag is set, so that the event of that call is not in its list.
  RecordingClient client;
  // The folder "missing" does not exist and is not created by the write, so opening the file fails
  // with the system's message.
  EXPECT_FALSE(stack.write(fixture.folder.path() + "missing/folder/stack.sdf"));
  EXPECT_EQ(stack.getWriteError(), "No such file or directory");
  EXPECT_TRUE(stack.isModified());
  EXPECT_EQ(stack.getFilename(), "");
  EXPECT_TRUE(client.calls.empty());

  const std::string name = fixture.folder.path() + "stack.sdf";
  EXPECT_TRUE(stack.write(name));
  EXPECT_EQ(stack.getWriteError(), "");
  EXPECT_FALSE(stack.isModified());
  EXPECT_EQ(stack.getFilename(), name);
  // The order matters here: the cleared flag is announced first and the new file name second.
  EXPECT_EQ(client.calls, (std::vector<std::string>{"stackModifyEvent", "stackFileNameEvent"}));
}
