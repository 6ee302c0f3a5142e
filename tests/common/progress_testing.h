// A progress monitor for the tests of long operations: the notifications it hears, one text each.
#pragma once

#include <string>
#include <vector>

#include "core/progressmonitor.h"

// "started", "3/12", "finished", "canceled", in the order they come.
class NotificationLog : public ProgressMonitor {
 public:
  using ProgressMonitor::subjectProgressed;
  void subjectStarted(const std::string&) override { events.push_back("started"); }
  void subjectFinished(const std::string&) override { events.push_back("finished"); }
  void subjectCanceled(const std::string&) override { events.push_back("canceled"); }
  void subjectProgressed(int step, int total) override {
    events.push_back(std::to_string(step) + "/" + std::to_string(total));
  }

  std::vector<std::string> events;
};
