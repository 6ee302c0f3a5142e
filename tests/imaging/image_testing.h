// Helpers of the image tests (with the temporary folder of tests/common): the standard output of
// a call, images filled from a list of bytes, and a recorder of progress notifications.
#pragma once

#include <functional>
#include <initializer_list>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/progressmonitor.h"
#include "core/progresssubject.h"
#include "imaging/image.h"
#include "tests/common/temporaryfolder.h"
#include "tests/common/testing.h"

inline std::string capturedOutput(const std::function<void()>& call) {
  std::ostringstream text;
  std::streambuf* old = std::cout.rdbuf(text.rdbuf());
  try {
    call();
  } catch (...) {
    std::cout.rdbuf(old);
    throw;
  }
  std::cout.rdbuf(old);
  return text.str();
}

// An image of the given size and depth whose bytes are the list, in storage order.
inline Image imageOf(int width, int height, int depth, std::initializer_list<int> bytes) {
  Image image(width, height, depth);
  int i = 0;
  for (int b : bytes) image.getData()[i++] = static_cast<unsigned char>(b);
  return image;
}

// Records the notifications of a subject as "started", "1/3", "finished", "canceled"; cancels
// the subject when the given step is reported.
class ProgressLog : public ProgressMonitor {
 public:
  explicit ProgressLog(ProgressSubject& subject, int cancelAt = 0) : subject(subject), cancelAt(cancelAt) {
    subject.addMonitor(*this);
  }
  ~ProgressLog() override { subject.removeMonitor(*this); }

  void subjectStarted(const std::string& text) override { add("started", text); }
  void subjectFinished(const std::string& text) override { add("finished", text); }
  void subjectCanceled(const std::string& text) override { add("canceled", text); }
  void subjectProgressed(int step, int total) override {
    events.push_back(std::to_string(step) + "/" + std::to_string(total));
    if (step == cancelAt) subject.cancel();
  }

  std::vector<std::string> events;
  // Texts other than the empty one that came with a notification.
  std::vector<std::string> texts;

 private:
  void add(const char* event, const std::string& text) {
    events.push_back(event);
    if (!text.empty()) texts.push_back(text);
  }

  ProgressSubject& subject;
  int cancelAt;
};

