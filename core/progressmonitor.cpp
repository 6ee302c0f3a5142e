/*
 * Splits each notification into two steps: the overload that takes a source records it through
 * relay(), which then calls the virtual callback without a source, where a subclass does its work.
 * Inside that callback currentSubject() returns the sender, for instance to cancel it. The default
 * callbacks are empty, so a subclass overrides just those it needs.
 */
#include "core/progressmonitor.h"

#include "core/throwerror.h"
#include "core/usageerror.h"

ProgressSubject& ProgressMonitor::currentSubject() {
  if (!subject)
    throwError<UsageError>("ProgressSubject& ProgressMonitor::currentSubject()",
                           "This monitor has no current subject");
  return *subject;
}

void ProgressMonitor::subjectStarted(const std::string&) {}
void ProgressMonitor::subjectFinished(const std::string&) {}
void ProgressMonitor::subjectCanceled(const std::string&) {}
void ProgressMonitor::subjectProgressed(const std::string&) {}
void ProgressMonitor::subjectProgressed(int, int) {}
void ProgressMonitor::subjectWarning(const std::string&) {}
void ProgressMonitor::subjectError(const std::string&) {}

template <class Callback>
void ProgressMonitor::relay(ProgressSubject& source, Callback&& callback) {
  // Cleared on the way out, so no subject stays current once its notification has ended.
  struct Current {
    // A reference to the member itself, so that the destructor clears the monitor's pointer and
    // not a copy.
    ProgressSubject*& subject;
    ~Current() { subject = nullptr; }
  } current{subject};
  // Set before the callback runs, because hasSubject() and currentSubject() must already answer
  // inside it.
  subject = &source;
  callback();
}

void ProgressMonitor::subjectStarted(ProgressSubject& source, const std::string& message) {
  // Without the source argument this picks the virtual overload; passing source on would call the
  // relay again without end.
  relay(source, [&] { subjectStarted(message); });
}

void ProgressMonitor::subjectFinished(ProgressSubject& source, const std::string& message) {
  relay(source, [&] { subjectFinished(message); });
}

void ProgressMonitor::subjectCanceled(ProgressSubject& source, const std::string& message) {
  relay(source, [&] { subjectCanceled(message); });
}

void ProgressMonitor::subjectProgressed(ProgressSubject& source, const std::string& message) {
  relay(source, [&] { subjectProgressed(message); });
}

void ProgressMonitor::subjectProgressed(ProgressSubject& source, int step, int total) {
  relay(source, [&] { subjectProgressed(step, total); });
}

void ProgressMonitor::subjectWarning(ProgressSubject& source, const std::string& message) {
  relay(source, [&] { subjectWarning(message); });
}

void ProgressMonitor::subjectError(ProgressSubject& source, const std::string& message) {
  relay(source, [&] { subjectError(message); });
}
