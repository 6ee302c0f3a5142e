// The observable side of a long operation: notifies its registered monitors (not owned) in
// registration order and carries a cooperative cancel flag that the operation polls.
// Copies and assignments take neither the monitors nor the flag.
#pragma once

#include <ostream>
#include <string>
#include <vector>

class ProgressMonitor;

class ProgressSubject {
 public:
  ProgressSubject() = default;
  ProgressSubject(const ProgressSubject& other);
  ProgressSubject& operator=(const ProgressSubject& other);
  virtual ~ProgressSubject() = default;

  // Registers a monitor once, at the end; a monitor already registered is left in place.
  virtual void addMonitor(ProgressMonitor& monitor);
  virtual void removeMonitor(ProgressMonitor& monitor);

  virtual void cancel();
  bool isCanceled() const { return canceled; }
  void reset() { canceled = false; }

  // Each calls the relay of the same name on every monitor, in order; monitors added during
  // the pass are reached in the same pass.
  virtual void notifyStarted(const std::string& message);
  virtual void notifyFinished(const std::string& message);
  virtual void notifyCanceled(const std::string& message);
  virtual void notifyProgressed(int step, int total);
  virtual void notifyProgressed(const std::string& message);
  virtual void notifyWarning(const std::string& message);
  virtual void notifyError(const std::string& message);

  // The title, then "Monitors: " and the number of monitors, each on its own line.
  void print(std::ostream& stream, const std::string& title) const;

 private:
  template <class Relay>
  void notifyAll(Relay&& relay);

  std::vector<ProgressMonitor*> monitors;
  bool canceled = false;
};
