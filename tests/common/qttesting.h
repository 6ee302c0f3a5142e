// The application object of the widget tests, and the leaks of the offscreen platform they
// run on (VELLORA_OFFSCREEN_LEAKS, for the one __lsan_default_suppressions() of a test program).
#pragma once

#include <QApplication>

#include "host/offscreenleaks.h"

// Made on the first call, before the first widget or pixmap, on the offscreen platform unless
// QT_QPA_PLATFORM names another; never destroyed.
inline QApplication& ensureApplication() {
  static QApplication* application = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  return *application;
}
