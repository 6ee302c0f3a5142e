// The observer of a long operation: its callbacks do nothing unless a subclass overrides them.
// A subject calls the non-virtual relays, which make the subject current for the duration of
// the callback. A monitor must be removed from every subject before it is destroyed.
#pragma once

#include <string>

class ProgressSubject;

class ProgressMonitor {
 public:
  ProgressMonitor() = default;
  virtual ~ProgressMonitor() = default;

  bool hasSubject() const { return subject != nullptr; }
  // The subject whose notification is being handled; UsageError outside a notification.
  ProgressSubject& currentSubject();

  virtual void subjectStarted(const std::string& message);
  virtual void subjectFinished(const std::string& message);
  virtual void subjectCanceled(const std::string& message);
  virtual void subjectProgressed(const std::string& message);
  virtual void subjectProgressed(int step, int total);
  virtual void subjectWarning(const std::string& message);
  virtual void subjectError(const std::string& message);

  // Relays: set the current subject, call the callback of the same name, clear it again (also
  // when the callback throws).
  void subjectStarted(ProgressSubject& source, const std::string& message);
  void subjectFinished(ProgressSubject& source, const std::string& message);
  void subjectCanceled(ProgressSubject& source, const std::string& message);
  void subjectProgressed(ProgressSubject& source, const std::string& message);
  void subjectProgressed(ProgressSubject& source, int step, int total);
  void subjectWarning(ProgressSubject& source, const std::string& message);
  void subjectError(ProgressSubject& source, const std::string& message);

 private:
  template <class Callback>
  void relay(ProgressSubject& source, Callback&& callback);

  ProgressSubject* subject = nullptr;
};
