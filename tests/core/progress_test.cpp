/*
 * Tests how a ProgressSubject passes notifications to its registered ProgressMonitor objects, and
 * how a ProgressProxy, which is a monitor of one subject and a subject to its own monitors, relays
 * them. Recorder turns each callback into a log entry, so comparing logs checks which monitors
 * were reached, with what arguments and in what order. Its action runs inside the callback, which
 * lets a test change the monitor list, cancel, copy or throw in the middle of a notification. A
 * monitor has a current subject only while it is being notified.
 */
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/progressmonitor.h"
#include "core/progressproxy.h"
#include "core/progresssubject.h"
#include "core/usageerror.h"
#include "tests/common/testing.h"

namespace {

// Writes every callback as "<name>:<event> <arguments>" into a shared log; an optional action
// runs inside each callback.
class Recorder : public ProgressMonitor {
 public:
  // In the initialisers the names in parentheses are the parameters, not the members. The log is
  // kept by reference, so several recorders can write to one log, and it must outlive them all.
  Recorder(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}

  void subjectStarted(const std::string& message) override { record("started " + message); }
  void subjectFinished(const std::string& message) override { record("finished " + message); }
  void subjectCanceled(const std::string& message) override { record("canceled " + message); }
  void subjectProgressed(const std::string& message) override { record("progressed " + message); }
  void subjectProgressed(int step, int total) override {
    record("progressed " + std::to_string(step) + "/" + std::to_string(total));
  }
  void subjectWarning(const std::string& message) override { record("warning " + message); }
  void subjectError(const std::string& message) override { record("error " + message); }

  std::function<void(Recorder&)> action;

 private:
  void record(const std::string& event) {
    log.push_back(name + ":" + event);
    // The entry is written before the action runs, so it is in the log even when the action throws
    // or removes the monitor.
    if (action) action(*this);
  }

  std::string name;
  std::vector<std::string>& log;
};

using Log = std::vector<std::string>;

// The tests read the number of registered monitors from this text.
std::string printed(const ProgressSubject& subject) {
  std::ostringstream stream;
  subject.print(stream, "Title");
  return stream.str();
}

// Every kind of notification once.
void notifyEveryKind(ProgressSubject& subject) {
  subject.notifyStarted("go");
  subject.notifyProgressed(1, 3);
  subject.notifyProgressed("half");
  subject.notifyWarning("careful");
  subject.notifyError("bad");
  subject.notifyCanceled("stop");
  subject.notifyFinished("done");
}

}  // namespace

TEST(ProgressSubject, NotifiesEveryMonitorInRegistrationOrder) {
  Log log;
  Recorder a("A", log), b("B", log), c("C", log);
  ProgressSubject subject;
  subject.addMonitor(a);
  subject.addMonitor(b);
  subject.addMonitor(c);
  subject.notifyProgressed(2, 5);
  subject.removeMonitor(b);
  // An empty message still leaves the blank after the event, hence "A:started " below.
  subject.notifyStarted("");
  EXPECT_EQ(log, (Log{"A:progressed 2/5", "B:progressed 2/5", "C:progressed 2/5", "A:started ",
                      "C:started "}));
}

TEST(ProgressSubject, PassesEveryKindToTheMatchingCallback) {
  Log log;
  Recorder a("A", log);
  ProgressSubject subject;
  subject.addMonitor(a);
  notifyEveryKind(subject);
  EXPECT_EQ(log, (Log{"A:started go", "A:progressed 1/3", "A:progressed half", "A:warning careful",
                      "A:error bad", "A:canceled stop", "A:finished done"}));
}

TEST(ProgressSubject, RegistersAMonitorOnce) {
  Log log;
  Recorder a("A", log), b("B", log);
  ProgressSubject subject;
  subject.addMonitor(a);
  subject.addMonitor(b);
  // The second registration neither adds an entry nor moves the first, so A is still notified
  // before B.
  subject.addMonitor(a);
  EXPECT_EQ(printed(subject), "Title\nMonitors: 2\n");
  subject.notifyFinished("x");
  EXPECT_EQ(log, (Log{"A:finished x", "B:finished x"}));
  subject.removeMonitor(a);
  // Removing a monitor that is not registered, here for the second time and below for one never
  // added, has no effect.
  subject.removeMonitor(a);
  EXPECT_EQ(printed(subject), "Title\nMonitors: 1\n");
  Recorder stranger("S", log);
  subject.removeMonitor(stranger);
  log.clear();
  subject.notifyFinished("y");
  EXPECT_EQ(log, Log{"B:finished y"});
}

TEST(ProgressSubject, MonitorsMayChangeTheListDuringANotification) {
  Log log;
  ProgressSubject subject;
  Recorder a("A", log), b("B", log), c("C", log), late("L", log);
  // A removes itself, so B moves into its place and is skipped; C adds L, which is reached.
  a.action = [&](Recorder& self) { subject.removeMonitor(self); };
  c.action = [&](Recorder&) { subject.addMonitor(late); };
  subject.addMonitor(a);
  subject.addMonitor(b);
  subject.addMonitor(c);
  // The list starts as A, B, C. A's removal makes it B, C, and the next position holds C, which
  // appends L; the position after that holds L. B stays registered although it was skipped, so the
  // final count is 3.
  subject.notifyStarted("1");
  EXPECT_EQ(log, (Log{"A:started 1", "C:started 1", "L:started 1"}));
  EXPECT_EQ(printed(subject), "Title\nMonitors: 3\n");
}

TEST(ProgressSubject, CancelSetsAFlagThatOnlyResetClears) {
  ProgressSubject subject;
  EXPECT_FALSE(subject.isCanceled());
  subject.cancel();
  EXPECT_TRUE(subject.isCanceled());
  // A new start does not clear the cancellation.
  subject.notifyStarted("again");
  EXPECT_TRUE(subject.isCanceled());
  subject.reset();
  EXPECT_FALSE(subject.isCanceled());
}

TEST(ProgressSubject, CopiesAndAssignmentsTakeNeitherMonitorsNorFlag) {
  Log log;
  Recorder a("A", log);
  ProgressSubject source;
  source.addMonitor(a);
  source.cancel();
  const ProgressSubject copy(source);
  EXPECT_EQ(printed(copy), "Title\nMonitors: 0\n");
  EXPECT_FALSE(copy.isCanceled());

  ProgressSubject target;
  target.addMonitor(a);
  target.cancel();
  // The target gives up its own monitor and flag, even though the subject assigned to it has
  // neither.
  target = ProgressSubject();
  EXPECT_EQ(printed(target), "Title\nMonitors: 0\n");
  EXPECT_FALSE(target.isCanceled());
  target.addMonitor(a);
  target = source;
  EXPECT_EQ(printed(target), "Title\nMonitors: 0\n");
  EXPECT_FALSE(target.isCanceled());

  // Self-assignment is the exception: the monitor and the flag both stay, whereas assigning from
  // another subject drops them.
  ProgressSubject& alias = source;
  source = alias;
  EXPECT_EQ(printed(source), "Title\nMonitors: 1\n");
  EXPECT_TRUE(source.isCanceled());
}

TEST(ProgressMonitor, KnowsItsSubjectOnlyDuringANotification) {
  Log log;
  Recorder a("A", log);
  ProgressSubject subject;
  subject.addMonitor(a);
  bool sawSubject = false;
  a.action = [&](Recorder& self) {
    // hasSubject() has to be asked first, because currentSubject() throws when there is none.
    sawSubject = self.hasSubject() && &self.currentSubject() == &subject;
  };
  EXPECT_FALSE(a.hasSubject());
  subject.notifyProgressed(1, 1);
  EXPECT_TRUE(sawSubject);
  EXPECT_FALSE(a.hasSubject());
  expectError<UsageError>([&] { a.currentSubject(); }, "This monitor has no current subject",
                          "ProgressSubject& ProgressMonitor::currentSubject()");
}

TEST(ProgressMonitor, DefaultCallbacksDoNothing) {
  ProgressMonitor monitor;
  ProgressSubject subject;
  subject.addMonitor(monitor);
  notifyEveryKind(subject);
  EXPECT_FALSE(monitor.hasSubject());
  EXPECT_FALSE(subject.isCanceled());
}

TEST(ProgressMonitor, AnErrorInACallbackReachesTheNotifierAndClearsTheSubject) {
  Log log;
  Recorder a("A", log), b("B", log);
  a.action = [](Recorder&) { throw UsageError(); };
  ProgressSubject subject;
  subject.addMonitor(a);
  subject.addMonitor(b);
  // The exception passes through to the caller of the notification, so B is not reached, and A
  // must still lose its current subject on the way out.
  EXPECT_THROW(subject.notifyWarning("w"), UsageError);
  EXPECT_EQ(log, Log{"A:warning w"});
  EXPECT_FALSE(a.hasSubject());
}

// A subject watched by a proxy that relays to the recorder a.
class ProgressProxyChain : public ::testing::Test {
 protected:
  // Members are built in declaration order, so the log exists before the recorder refers to it,
  // and the registrations run once all members are ready.
  ProgressProxyChain() {
    subject.addMonitor(proxy);
    proxy.addMonitor(a);
  }

  Log log;
  ProgressSubject subject;
  ProgressProxy proxy;
  Recorder a{"A", log};
};

TEST_F(ProgressProxyChain, PassesOnAllButWarningsAndErrors) {
  // The warning and the error stop at the proxy, so five of the seven notifications arrive.
  notifyEveryKind(subject);
  EXPECT_EQ(log, (Log{"A:started go", "A:progressed 1/3", "A:progressed half", "A:canceled stop",
                      "A:finished done"}));
  log.clear();
  // Its own notifications reach its monitors like any subject's.
  proxy.notifyWarning("own");
  EXPECT_EQ(log, Log{"A:warning own"});
}

TEST_F(ProgressProxyChain, CancelReachesTheWatchedSubjectOnlyDuringItsNotification) {
  // Outside a notification the proxy has no subject to hand the request to, so only its own flag
  // is set. The reset below makes sure that the later check sees a new cancellation.
  proxy.cancel();
  EXPECT_TRUE(proxy.isCanceled());
  EXPECT_FALSE(subject.isCanceled());
  proxy.reset();

  // The call comes back up the chain: the subject notifies the proxy, the proxy notifies A, and A
  // cancels the proxy while the subject is still current.
  a.action = [&](Recorder&) { proxy.cancel(); };
  subject.notifyProgressed(1, 10);
  EXPECT_TRUE(proxy.isCanceled());
  EXPECT_TRUE(subject.isCanceled());
  EXPECT_FALSE(proxy.hasSubject());
}

TEST_F(ProgressProxyChain, CopiesKeepTheCurrentSubjectButNoMonitors) {
  // The flag is set beforehand so that the check in the action can show that a copy does not take
  // it over.
  proxy.cancel();
  bool copyWatches = false;
  a.action = [&](Recorder&) {
    ProgressProxy copy(proxy);
    ProgressProxy assigned;
    // Registering a monitor first shows that the assignment removes it.
    assigned.addMonitor(a);
    assigned = proxy;
    copyWatches = copy.hasSubject() && &copy.currentSubject() == &subject &&
                  assigned.hasSubject() && &assigned.currentSubject() == &subject &&
                  !copy.isCanceled() && printed(copy) == "Title\nMonitors: 0\n" &&
                  printed(assigned) == printed(copy);
  };
  subject.notifyStarted("s");
  EXPECT_TRUE(copyWatches);
}
