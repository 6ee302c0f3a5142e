// vellora-leaves: the stand-in host with the Vellora plug-in on a folder of leaf photographs.
#include <QApplication>
#include <QTextStream>
#include <cstdio>

#include "host/offscreenleaks.h"
#include "host/platformchatter.h"
#include "plugin/tool/leafruncommand.h"

int main(int argc, char** argv) {
  if (!LeafRunCommand::hasDisplay()) qputenv("QT_QPA_PLATFORM", "offscreen");
  silencePlatformChatter();
  QApplication application(argc, argv);
  QTextStream out(stdout), err(stderr);
  return LeafRunCommand::run(application.arguments().mid(1), out, err);
}

// Under AddressSanitizer.
extern "C" const char* __lsan_default_suppressions() { return VELLORA_OFFSCREEN_LEAKS; }
