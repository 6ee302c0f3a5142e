// Keeps the offscreen platform's chatter from the user: installs a Qt message handler that, on
// the offscreen platform, drops the lines the platform writes that do not concern the user
// ("This plugin does not support propagateSizeHints()" and the other unsupported window
// features, "QStandardPaths: XDG_RUNTIME_DIR not set, ..." and the other complaints about the
// runtime folder), and passes every other message on to the handler that was installed before
// (Qt's own by default). Call it before the QApplication is made, after QT_QPA_PLATFORM is set.
#pragma once

void silencePlatformChatter();
