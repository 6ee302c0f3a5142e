#include "host/eventrecorder.h"

#include <fcntl.h>

#include <QFile>
#include <iostream>

#include "core/filewriteerror.h"
#include "core/throwerror.h"
#include "stack/framework/zrnitemaction.h"
#include "stack/framework/zrnsliceaction.h"
#include "stack/framework/zrnstack.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/pose.h"
#include "stack/stackslice.h"

namespace {

QString text(const std::string& value) { return QString::fromStdString(value); }

QString concerns(ZRNEvent& event) {
  if (auto* e = dynamic_cast<ZRNStackEvent*>(&event))
    return e->getStack() ? " stack=" + text(e->getStack()->getName()) : QString();
  if (auto* e = dynamic_cast<ZRNSliceEvent*>(&event))
    return e->getSlice() ? " slice=" + text(e->getSlice()->getName()) : QString();
  if (auto* e = dynamic_cast<ZRNModelEvent*>(&event))
    return e->hasModel() ? " model=" + text(e->getModel().getName()) : QString();
  if (auto* e = dynamic_cast<ZRNModelItemEvent*>(&event)) {
    const ModelItem* item = e->getItem();
    if (!item) return QString();
    const QString model = item->getModel() ? text(item->getModel()->getName()) : "-";
    const QString slice = item->getSlice() ? text(item->getSlice()->getName()) : "-";
    return " item=" + model + "@" + slice;
  }
  if (auto* e = dynamic_cast<ZRNPoseEvent*>(&event))
    return e->getPose() ? " pose=" + text(e->getPose()->getName()) : QString();
  return QString();
}

}  // namespace

EventRecorder::EventRecorder(const QString& logFile) : logName(logFile) {
  if (logFile.isEmpty()) return;
  const std::string name = QFile::encodeName(logFile).toStdString();
  if (!log.open(name, O_WRONLY | O_CREAT | O_TRUNC))
    throwFileError<FileWriteError>("EventRecorder::EventRecorder(const QString&)",
                                   "Cannot open file for writing: " + log.getError(), name);
}

int EventRecorder::count(const QString& handler) const {
  int n = 0;
  for (const QString& line : recorded)
    n += line == handler || line.startsWith(handler + ' ');
  return n;
}

void EventRecorder::processSliceAction(ZRNSliceAction& action) {
  write("processSliceAction " + action.description(true));
}

void EventRecorder::processModelItemAction(ZRNItemAction& action) {
  write("processModelItemAction " + action.description(true));
}

void EventRecorder::eventReceived(const char* handler, ZRNEvent& event) {
  write(QString::fromLatin1(handler) + concerns(event));
}

void EventRecorder::write(const QString& line) {
  recorded << line;
  if (!log.isOpen()) return;
  const QByteArray text = (line + '\n').toUtf8();
  if (log.write(text.constData(), std::size_t(text.size()))) return;
  logFailed = true;
  std::cerr << "host: error: cannot write the event log " << logName.toStdString() << ": "
            << log.getError() << std::endl;
  log.close();
}
