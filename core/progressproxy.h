// A monitor of one subject that is itself a subject: passes started, finished, canceled and
// progress notifications on to its own monitors (warnings and errors stay behind), and passes
// a cancel made during such a notification back to the subject it watches.
#pragma once

#include "core/progressmonitor.h"
#include "core/progresssubject.h"

class ProgressProxy : public ProgressMonitor, public ProgressSubject {
 public:
  ProgressProxy() = default;
  ProgressProxy(const ProgressProxy& other) = default;
  ProgressProxy& operator=(const ProgressProxy& other) = default;
  ~ProgressProxy() override = default;

  using ProgressMonitor::subjectCanceled;
  using ProgressMonitor::subjectFinished;
  using ProgressMonitor::subjectProgressed;
  using ProgressMonitor::subjectStarted;

  void subjectStarted(const std::string& message) override;
  void subjectFinished(const std::string& message) override;
  void subjectCanceled(const std::string& message) override;
  void subjectProgressed(const std::string& message) override;
  void subjectProgressed(int step, int total) override;

  // Cancels the watched subject too when called while handling one of its notifications.
  void cancel() override;
};
