// vellora-leaves: the stand-in host with the Vellora plug-in on a folder of leaf photographs.
#include <QApplication>
#include <QTextStream>
#include <cstdio>

#include "plugin/tool/leafruncommand.h"

int main(int argc, char** argv) {
  if (!LeafRunCommand::hasDisplay()) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QTextStream out(stdout), err(stderr);
  return LeafRunCommand::run(application.arguments().mid(1), out, err);
}

// Under AddressSanitizer: the offscreen platform's screen and fontconfig's caches live until
// the process ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libqoffscreen.so\nleak:QScreen::QScreen\n"
         "leak:QPlatformScreen::QPlatformScreen\nleak:QWindowSystemInterface::handleScreenAdded\n";
}
