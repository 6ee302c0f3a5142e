// vellora-host: the stand-in stack host (see HostOptions for the command line).
#include <QApplication>
#include <iostream>

#include "core/exception.h"
#include "host/eventrecorder.h"
#include "host/host.h"
#include "host/hostoptions.h"
#include "host/offscreenleaks.h"
#include "host/platformchatter.h"

// Returns 2 for a wrong command line or an Exception, otherwise the host's status.
int main(int argc, char** argv) {
  const QStringList own = HostOptions::takeOwnArguments(argc, argv);
  HostOptions options;
  QString error;
  // The host's arguments go last: the program name from argv stays first, and a "--" among them
  // affects just what followed it.
  if (!options.parse(HostOptions::withoutQtOptions(argc, argv) + own, error)) {
    std::cerr << "vellora-host: " << error.toStdString() << "\n";
    return 2;
  }
  if (options.helpAsked) {
    std::cout << options.helpText.toStdString();
    return 0;
  }
  silencePlatformChatter();
  QApplication application(argc, argv);
  try {
    Host host(options);
    int status = host.exec();
    // The close is logged too.
    host.close();
    // Asked after close(), which may still write to the log. A failed log turns 0 into 1 but
    // leaves another status alone.
    if (host.getRecorder().hasLogFailed() && status == 0) status = 1;
    return status;
  } catch (const Exception& failure) {
    std::cerr << "vellora-host: " << failure;
    return 2;
  }
}

// Under AddressSanitizer.
extern "C" const char* __lsan_default_suppressions() { return VELLORA_OFFSCREEN_LEAKS; }
