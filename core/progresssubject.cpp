/*
 * Keeps a list of monitor pointers and a cancel flag, and sends each event through notifyAll() to
 * the monitors' relay overloads with itself as the source. Cancelling here only raises the flag:
 * it neither stops nor announces anything. The flag then stays raised until reset() or an
 * assignment from another subject.
 */
#include "core/progresssubject.h"

#include <algorithm>

#include "core/progressmonitor.h"

// The members take their defaults, an empty list and a lowered flag, since the monitors registered
// with the other object and not with this one.
ProgressSubject::ProgressSubject(const ProgressSubject&) {}

ProgressSubject& ProgressSubject::operator=(const ProgressSubject& other) {
  // Self-assignment must leave the registrations and the flag alone.
  if (this != &other) {
    monitors.clear();
    canceled = false;
  }
  return *this;
}

void ProgressSubject::addMonitor(ProgressMonitor& monitor) {
  // Monitors are compared by address. A second entry would be notified twice, and removeMonitor()
  // takes out just one.
  if (std::find(monitors.begin(), monitors.end(), &monitor) == monitors.end())
    monitors.push_back(&monitor);
}

void ProgressSubject::removeMonitor(ProgressMonitor& monitor) {
  const auto found = std::find(monitors.begin(), monitors.end(), &monitor);
  if (found != monitors.end()) monitors.erase(found);
}

void ProgressSubject::cancel() { canceled = true; }

// Walks by index because addMonitor() in a callback may make the vector reallocate, which would
// invalidate iterators.
template <class Relay>
void ProgressSubject::notifyAll(Relay&& relay) {
  // The size is read again on every step: callbacks may add or remove monitors.
  for (size_t i = 0; i < monitors.size(); ++i) relay(*monitors[i]);
}

void ProgressSubject::notifyStarted(const std::string& message) {
  notifyAll([&](ProgressMonitor& monitor) { monitor.subjectStarted(*this, message); });
}

void ProgressSubject::notifyFinished(const std::string& message) {
  notifyAll([&](ProgressMonitor& monitor) { monitor.subjectFinished(*this, message); });
}

void ProgressSubject::notifyCanceled(const std::string& message) {
  notifyAll([&](ProgressMonitor& monitor) { monitor.subjectCanceled(*this, message); });
}

void ProgressSubject::notifyProgressed(int step, int total) {
  notifyAll([&](ProgressMonitor& monitor) { monitor.subjectProgressed(*this, step, total); });
}

void ProgressSubject::notifyProgressed(const std::string& message) {
  notifyAll([&](ProgressMonitor& monitor) { monitor.subjectProgressed(*this, message); });
}

void ProgressSubject::notifyWarning(const std::string& message) {
  notifyAll([&](ProgressMonitor& monitor) { monitor.subjectWarning(*this, message); });
}

void ProgressSubject::notifyError(const std::string& message) {
  notifyAll([&](ProgressMonitor& monitor) { monitor.subjectError(*this, message); });
}

void ProgressSubject::print(std::ostream& stream, const std::string& title) const {
  stream << title << std::endl;
  stream << "Monitors: " << monitors.size() << std::endl;
}
