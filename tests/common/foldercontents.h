// Every file of a folder with its bytes, to tell that a failed write left the folder as it was.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <map>

inline std::map<QString, QByteArray> folderContents(const QString& folder) {
  std::map<QString, QByteArray> files;
  const QDir dir(folder);
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
    QFile file(dir.filePath(name));
    files[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
  }
  return files;
}
