// The LeakSanitizer suppressions of a Qt program on the offscreen platform, for its
// __lsan_default_suppressions(): the platform never frees its screen, and fontconfig keeps its
// caches until the process ends. A string literal, so that a program may append lines of its own.
#pragma once

#define VELLORA_OFFSCREEN_LEAKS                                                               \
  "leak:libfontconfig.so\nleak:libqoffscreen.so\nleak:QScreen::QScreen\n"                    \
  "leak:QPlatformScreen::QPlatformScreen\nleak:QWindowSystemInterface::handleScreenAdded\n"
