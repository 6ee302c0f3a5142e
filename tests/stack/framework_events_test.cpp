// Delivery of events and actions through the process-wide server, dispatch to the handlers,
// and event sequences.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <typeinfo>

#include "core/programerror.h"
#include "core/usageerror.h"
#include "stack/framework/zrneventserver.h"
#include "stack/framework/zrnitemverticeschangeaction.h"
#include "stack/framework/zrnmodelitemconvertevent.h"
#include "stack/framework/zrnmodelpropertiesevent.h"
#include "stack/framework/zrnsliceinsertiondeletionaction.h"
#include "stack/framework/zrnsliceitemselectionevent.h"
#include "stack/framework/zrnslicelockevent.h"
#include "stack/pose.h"
#include "tests/common/testing.h"
#include "tests/stack/framework_testing.h"

namespace {

// Counts its calls under a name in a shared log.
class NamedClient : public ZRNEventClient {
 public:
  // The base class registers the client with the server on construction, so the order in which a
  // test declares its clients is the order of delivery.
  NamedClient(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
  void preferencesEvent(ZRNPreferencesEvent&) override {
    // Logged before the hook runs, so a client whose hook throws or detaches it still appears in
    // the log. The hook comes last because it may delete this client.
    log.push_back(name);
    if (onEvent) onEvent();
  }
  std::vector<std::string>& log;
  std::string name;
  std::function<void()> onEvent;
};

void deliverPreferences() {
  ZRNPreferencesEvent event;
  ZRNEventServer::notifyEvent(event);
}

}  // namespace

TEST(ZRNEventServer, DeliversInRegistrationOrderToEveryClientOnce) {
  ZRNPreferencesEvent nobody;
  ZRNEventServer::notifyEvent(nobody);  // no client: nothing happens
  std::vector<std::string> log;
  NamedClient a(log, "a"), b(log, "b"), c(log, "c");
  // The constructors have already registered all three clients, so attaching b again must not add
  // a second entry; otherwise it would be logged twice.
  ZRNEventServer::attach(b);  // already registered: still one entry
  EXPECT_EQ(ZRNEventServer::getNumClients(), 3);
  deliverPreferences();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(ZRNEventServer, SenderIsSetOnlyByTheClientsOwnNotify) {
  RecordingClient sender, other;
  ZRNPreferencesEvent own;
  // A client that sends an event also receives it, and finds itself named as the sender.
  sender.notifyEvent(own);
  EXPECT_EQ(sender.lastSender, &sender);
  EXPECT_EQ(other.lastSender, &sender);
  EXPECT_EQ(sender.count("preferencesEvent"), 1);

  ZRNPreferencesEvent anonymous;
  // Sent through the server directly, the event has no sender. Handlers must therefore expect null
  // here.
  ZRNEventServer::notifyEvent(anonymous);
  EXPECT_EQ(other.lastSender, nullptr);
  EXPECT_EQ(other.count("preferencesEvent"), 2);
}

TEST(ZRNEventServer, ClientAttachedDuringDeliveryReceivesTheEvent) {
  std::vector<std::string> log;
  NamedClient a(log, "a");
  std::unique_ptr<NamedClient> late;
  a.onEvent = [&] {
    // Created inside the handler, the new client joins the end of the list while the delivery is
    // still running, and the same event reaches it.
    if (!late) late = std::make_unique<NamedClient>(log, "late");
  };
  deliverPreferences();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "late"}));
}

// Detaching shifts the clients behind the removed one forward, so a delivery that only counted
// positions would skip one. For example, when client 1 detaches itself, client 2 moves into its
// place and must still be served. When client 2 detaches client 0, which has already been served,
// client 3 must not be missed.
TEST(ZRNEventServer, DetachingDuringDeliverySkipsOnlyTheDetachedClients) {
  // Each case: which client detaches whom while it handles the event.
  struct Case {
    const char* name;
    int handler;
    int detached;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"itself", 1, 1, {"0", "1", "2", "3"}},
      {"an earlier client", 2, 0, {"0", "1", "2", "3"}},
      {"the next client", 1, 2, {"0", "1", "3"}},
      {"the last client", 0, 3, {"0", "1", "2"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> log;
    std::vector<std::unique_ptr<NamedClient>> clients;
    for (int i = 0; i < 4; ++i) clients.push_back(std::make_unique<NamedClient>(log, std::to_string(i)));
    // The hook refers to the case and the client list of this pass of the loop, so it must not be
    // called after the pass ends.
    clients[c.handler]->onEvent = [&] { ZRNEventServer::detach(*clients[c.detached]); };
    deliverPreferences();
    EXPECT_EQ(log, c.expected) << c.name;
  }
}

TEST(ZRNEventServer, ClientDeletedByAHandlerIsNotReachedAndTheNextOneIs) {
  std::vector<std::string> log;
  auto window = std::make_unique<NamedClient>(log, "window");
  NamedClient view(log, "view");
  // Deleting the client also takes it off the server's list in the middle of the delivery; view,
  // next in line, must still be reached.
  window->onEvent = [&] { window.reset(); };  // a window deleting itself on stack close
  deliverPreferences();
  EXPECT_EQ(log, (std::vector<std::string>{"window", "view"}));
}

TEST(ZRNEventServer, NestedDeliveryEndsBeforeTheOuterOneGoesOn) {
  std::vector<std::string> log;
  RecordingClient first;
  NamedClient second(log, "second");
  ObservableStack fixture;  // the stack is a client too, registered after the two
  ZRNStackOpenEvent outer(*fixture.stack);
  // The recorder calls the hook for each handler it enters, including the one for the nested
  // event. The early return for other handlers is what stops the hook from sending events without
  // end.
  first.hook = [&](const std::string& handler) {
    log.push_back("first:" + handler);
    if (handler != "stackOpenEvent") return;
    ZRNPreferencesEvent nested;
    first.notifyEvent(nested);
  };
  ZRNEventServer::notifyEvent(outer);
  // The second client logs only preferences events. Its entry therefore comes from the nested
  // event, which reached both clients; the outer event leaves no trace in it.
  EXPECT_EQ(log, (std::vector<std::string>{"first:stackOpenEvent", "first:preferencesEvent",
                                           "second"}));
  EXPECT_EQ(first.calls.back(), "preferencesEvent");
}

TEST(ZRNEventServer, AHandlerThatThrowsStopsTheDelivery) {
  std::vector<std::string> log;
  NamedClient a(log, "a"), b(log, "b");
  a.onEvent = [] { throw std::runtime_error("handler failed"); };
  // The exception passes through the server to the sender, and b, later in the list, does not get
  // this event.
  EXPECT_THROW(deliverPreferences(), std::runtime_error);
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
  // An empty hook is skipped by the handler, so the same client now works normally.
  a.onEvent = nullptr;
  deliverPreferences();  // the server is usable again
  EXPECT_EQ(log, (std::vector<std::string>{"a", "a", "b"}));
}

TEST(ZRNEventClient, EachKindReachesItsHandler) {
  ObservableStack fixture;
  ZRNStack& stack = *fixture.stack;
  StackSlice& slice = *fixture.slice(0);
  Model& model = *fixture.contour;
  ModelItem& item = *fixture.item(0);
  Pose pose;
  // Holds a factory in place of a finished event, so each event is made in its own pass of the
  // loop and destroyed with it.
  struct Case {
    std::function<std::unique_ptr<ZRNEvent>()> make;
    const char* handler;
  };
  // The order of the entries matters: the position in this table is compared with the event's type
  // number. A new entry must go where its number puts it.
  const std::vector<Case> cases = {
      {[&] { return std::make_unique<ZRNStackOpenEvent>(stack); }, "stackOpenEvent"},
      {[&] { return std::make_unique<ZRNStackCloseEvent>(stack); }, "stackCloseEvent"},
      {[&] { return std::make_unique<ZRNStackNameEvent>(stack); }, "stackNameEvent"},
      {[&] { return std::make_unique<ZRNStackFileNameEvent>(stack); }, "stackFileNameEvent"},
      {[&] { return std::make_unique<ZRNStackModifyEvent>(stack); }, "stackModifyEvent"},
      {[&] { return std::make_unique<ZRNStackRegistrationEvent>(stack); }, "stackRegistrationEvent"},
      {[&] { return std::make_unique<ZRNStackSliceSpacingEvent>(stack); }, "stackSliceSpacingEvent"},
      {[&] { return std::make_unique<ZRNStackImageCalibrationEvent>(stack); },
       "stackImageCalibrationEvent"},
      {[&] { return std::make_unique<ZRNSliceAnnotationEvent>(slice); }, "sliceAnnotationEvent"},
      {[&] { return std::make_unique<ZRNSliceLockEvent>(slice); }, "sliceLockEvent"},
      {[&] { return std::make_unique<ZRNSliceNameEvent>(slice); }, "sliceNameEvent"},
      {[&] { return std::make_unique<ZRNSliceSpacingEvent>(slice); }, "sliceSpacingEvent"},
      {[&] { return std::make_unique<ZRNSliceImageCalibrationEvent>(slice); },
       "sliceImageCalibrationEvent"},
      {[&] { return std::make_unique<ZRNSliceItemSelectionEvent>(slice); }, "sliceItemSelectionEvent"},
      {[&] { return std::make_unique<ZRNModelCreateEvent>(model); }, "modelCreateEvent"},
      {[&] { return std::make_unique<ZRNModelDeleteEvent>(model); }, "modelDeleteEvent"},
      {[&] { return std::make_unique<ZRNModelPropertiesEvent>(model); }, "modelPropertiesEvent"},
      {[&] { return std::make_unique<ZRNModelItemCreateEvent>(item); }, "modelItemCreateEvent"},
      {[&] { return std::make_unique<ZRNModelItemDeleteEvent>(item); }, "modelItemDeleteEvent"},
      {[&] { return std::make_unique<ZRNModelItemVertexEvent>(item); }, "modelItemVertexEvent"},
      {[&] { return std::make_unique<ZRNModelItemAttributeEvent>(item); }, "modelItemAttributeEvent"},
      {[&] { return std::make_unique<ZRNModelItemSelectEvent>(item); }, "modelItemSelectEvent"},
      {[&] { return std::make_unique<ZRNModelItemConvertEvent>(item); }, "modelItemConvertEvent"},
      {[&] { return std::make_unique<ZRNPoseCreateEvent>(pose); }, "poseCreateEvent"},
      {[&] { return std::make_unique<ZRNPoseDeleteEvent>(pose); }, "poseDeleteEvent"},
      {[&] { return std::make_unique<ZRNPreferencesEvent>(); }, "preferencesEvent"},
  };
  for (std::size_t kind = 0; kind < cases.size(); ++kind) {
    RecordingClient client;
    std::unique_ptr<ZRNEvent> event = cases[kind].make();
    // Type 21 has no entry in the table. Positions 0 to 20 equal the type, and later ones are one
    // behind: the entry at 21 has type 22, and the last, at 25, has type 26.
    EXPECT_EQ(event->type(), int(kind < 21 ? kind : kind + 1));
    // The client is called directly, without the server, so nothing but the dispatch is under
    // test.
    client.processEvent(*event);
    EXPECT_EQ(client.calls, std::vector<std::string>{cases[kind].handler}) << kind;
  }
  RecordingClient client;
  // This event matches none of the recorded handlers, and processing it is still no error.
  ZRNModelItemTriangulationTagEvent tag(item);
  client.processEvent(tag);
  EXPECT_TRUE(client.calls.empty());
}

TEST(ZRNEventClient, AnEventOfTheWrongClassFailsBeforeAnyHandler) {
  struct Impostor : ZRNPreferencesEvent {
    // The number picks the handler, and 14 is the model creation event in the table above. The
    // cast to that class is checked, so a number that does not fit the real class ends in bad_cast
    // before any handler runs.
    int type() const override { return 14; }  // claims to be a model creation
  } impostor;
  RecordingClient client;
  EXPECT_THROW(client.processEvent(impostor), std::bad_cast);
  EXPECT_TRUE(client.calls.empty());
}

TEST(ZRNEventClient, ActionsReachTheHandlersOfTheirBranch) {
  ObservableStack fixture;
  RecordingClient client;
  // The action is only dispatched, not applied, so the slice stays in the stack throughout.
  auto* deletion = new ZRNSliceInsertionDeletionAction(*fixture.slice(1));
  client.processAction(*deletion);
  // A slice action reaches the general handler first and then the one for its own kind, so a
  // client that overrides both is called twice for one action.
  EXPECT_EQ(client.calls, (std::vector<std::string>{"processSliceAction",
                                                    "processSliceInsertionDeletionAction"}));
  delete deletion;  // the slice is in the stack: the action leaves it there
  client.calls.clear();
  ZRNItemVerticesChangeAction change(*fixture.item(0));
  client.processAction(change);
  EXPECT_EQ(client.calls, std::vector<std::string>{"processModelItemAction"});
  EXPECT_EQ(fixture.stack->getNumSlices(), 3);
}

TEST(ZRNEventClient, EventSequencesOpenAndEndOnce) {
  RecordingClient a, b;
  const char* where = "void ZRNEventClient::enableEventBatch(const bool)";
  // The sequence state is shared by all clients and does not nest: an end without a start is
  // refused, and so is a second start.
  expectError<UsageError>([] { ZRNEventClient::enableEventBatch(false); },
                          "There is no event sequence to end", where);
  ZRNEventClient::enableEventBatch(true);
  EXPECT_TRUE(ZRNEventClient::eventBatchEnabled());
  expectError<UsageError>([] { ZRNEventClient::enableEventBatch(true); },
                          "An event sequence is already open", where);
  // The refused second start leaves the first sequence open, so a single end is still enough.
  EXPECT_TRUE(ZRNEventClient::eventBatchEnabled());
  // Opening a sequence is not announced; clients hear only of its end, once each.
  EXPECT_TRUE(a.calls.empty());
  ZRNEventClient::enableEventBatch(false);
  EXPECT_FALSE(ZRNEventClient::eventBatchEnabled());
  EXPECT_EQ(a.calls, std::vector<std::string>{"atEventBatchEnd"});
  EXPECT_EQ(b.calls, std::vector<std::string>{"atEventBatchEnd"});
}

TEST(ZRNEvent, ModelEventWithoutModelRefusesItsModel) {
  ZRNModelCreateEvent event;
  EXPECT_FALSE(event.hasModel());
  // getModel returns a reference, which cannot stand for a missing model, so it throws. Call
  // hasModel first when an event may have been built without one.
  expectError<ProgramError>([&] { event.getModel(); }, "Model is null",
                            "Model& ZRNModelEvent::getModel()");
}

TEST(ZRNEvent, CarriedDataStartsEmptyAndIsCopiedIn) {
  ObservableStack fixture;
  ZRNSliceLockEvent lock(*fixture.slice(0));
  EXPECT_FALSE(lock.isLockOn());
  lock.setLockOn(true);
  EXPECT_TRUE(lock.isLockOn());

  ZRNModelItemConvertEvent convert(*fixture.item(0));
  // Both models stay null until they are set, so a handler that gets such an event has to check
  // them.
  EXPECT_EQ(convert.getSourceModel(), nullptr);
  EXPECT_EQ(convert.getDestinationModel(), nullptr);

  ZRNModelPropertiesEvent properties(*fixture.contour);
  ModelProperties old;
  old.setGeometry(PrimitivePolyline);
  properties.setOldProperties(old);
  // Changing the caller's object after the call must not reach the event: it still reports the
  // polyline geometry.
  old.setGeometry(PrimitivePolygon);
  EXPECT_EQ(properties.getOldProperties().getGeometry(), PrimitivePolyline);
  // The model, unlike the old properties, is not copied: the event refers to the original object,
  // which has to outlive it.
  EXPECT_EQ(&properties.getModel(), fixture.contour);
}
