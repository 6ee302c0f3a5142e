// A client that records every event and action it receives as one line of text, as the real
// host's views hear them; registered before any plug-in loads. Lines may also be written to a
// log file as they come; the first write that fails is reported once on standard error and
// ends the logging.
#pragma once

#include <QString>
#include <QStringList>

#include "core/outputfile.h"
#include "stack/framework/forwardingeventclient.h"

class EventRecorder : public ForwardingEventClient {
 public:
  // Lines also go to the file when its name is not empty (replaced); FileWriteError naming it,
  // with the reason, when it cannot be created.
  explicit EventRecorder(const QString& logFile = QString());

  const QStringList& lines() const { return recorded; }
  // The number of lines that begin with the handler's name.
  int count(const QString& handler) const;
  // Whether a line could not be written to the log.
  bool hasLogFailed() const { return logFailed; }

  void processSliceAction(ZRNSliceAction& action) override;
  void processModelItemAction(ZRNItemAction& action) override;

 protected:
  // "handler", then what the event concerns: "stack=", "slice=", "model=" or "item=" with the
  // model and the slice of the item.
  void eventReceived(const char* handler, ZRNEvent& event) override;

 private:
  void write(const QString& line);

  QStringList recorded;
  QString logName;
  OutputFile log;
  bool logFailed = false;
};
