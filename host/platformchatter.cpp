/*
 * Installs a message filter that drops known harmless lines on the offscreen platform and hands
 * the rest to the handler found at installation.
 */
#include "host/platformchatter.h"

#include <QGuiApplication>
#include <QString>
#include <QtGlobal>

namespace {

QtMessageHandler passedOn = nullptr;

bool onOffscreenPlatform() {
  const QString platform = QGuiApplication::platformName();
  // The name is empty until the application object exists, so earlier messages are judged by the
  // environment variable.
  if (!platform.isEmpty()) return platform == "offscreen";
  return qgetenv("QT_QPA_PLATFORM").startsWith("offscreen");
}

bool isChatter(const QString& message) {
  static const char* const openings[] = {
      "This plugin does not support ",  // window features the platform lacks
      "QStandardPaths: XDG_RUNTIME_DIR not set",
      "QStandardPaths: wrong permissions on runtime directory",
      "QStandardPaths: runtime directory ",
  };
  for (const char* opening : openings)
    if (message.startsWith(QLatin1String(opening))) return true;
  return false;
}

void filter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  // Fatal messages pass whatever their text, since Qt aborts after them and their reason must be
  // seen.
  if (type != QtFatalMsg && isChatter(message) && onOffscreenPlatform()) return;
  passedOn(type, context, message);
}

}  // namespace

void silencePlatformChatter() {
  const QtMessageHandler previous = qInstallMessageHandler(filter);
  // Installed twice: the first handler stays the one passed on to.
  if (previous != filter) passedOn = previous;
}
