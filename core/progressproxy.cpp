/*
 * Joins the two roles of the class: what arrives as a monitor callback goes out again through the
 * notify method, so the proxy's own monitors see the proxy as their current subject.
 */
#include "core/progressproxy.h"

void ProgressProxy::subjectStarted(const std::string& message) { notifyStarted(message); }

void ProgressProxy::subjectFinished(const std::string& message) { notifyFinished(message); }

void ProgressProxy::subjectCanceled(const std::string& message) { notifyCanceled(message); }

void ProgressProxy::subjectProgressed(const std::string& message) { notifyProgressed(message); }

void ProgressProxy::subjectProgressed(int step, int total) { notifyProgressed(step, total); }

void ProgressProxy::cancel() {
  // currentSubject() throws outside a notification, so hasSubject() is asked first.
  if (hasSubject()) currentSubject().cancel();
  ProgressSubject::cancel();
}
