/*
 * Keeps a list of the files written into a folder and deletes them by that list later. Each line
 * is resolved against the folder and skipped when it is absolute, leads outside, names neither a
 * file nor a link, or falls under a kept path.
 */
#include "plugin/tool/writtenfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/filereplacement.h"
#include "core/filetransaction.h"

namespace {

// Compares paths as text: with /a/b kept, /a/b gives "." and /a/b/c gives "c", which both count as
// under it, while /a/d gives "../d" and does not.
bool isUnder(const QString& path, const QString& kept) {
  const QString relative = QDir(kept).relativeFilePath(path);
  return relative == "." || (!relative.startsWith("..") && !QDir::isAbsolutePath(relative));
}

}  // namespace

QStringList WrittenFiles::removeListed(const QString& folder, const QStringList& kept) {
  QFile list(QDir(folder).filePath(listName));
  QStringList removed;
  if (!list.open(QIODevice::ReadOnly)) return removed;
  const QDir top(folder);
  for (const QString& line : QString::fromUtf8(list.readAll()).split('\n')) {
    if (line.isEmpty() || QDir::isAbsolutePath(line)) continue;
    const QString path = QDir::cleanPath(top.absoluteFilePath(line));
    const QFileInfo file(path);
    if (!isUnder(path, top.absolutePath()) || path == top.absolutePath()) continue;
    if (!file.isFile() && !file.isSymLink()) continue;
    bool keep = false;
    // A link is tested by its own path and by its target, so a link to a kept file stays too.
    for (const QString& k : kept)
      keep = keep || isUnder(file.absoluteFilePath(), k) ||
             (file.exists() && isUnder(file.canonicalFilePath(), k));
    if (!keep && FileTransaction::remove(QFile::encodeName(path).toStdString())) removed << line;
  }
  return removed;
}

bool WrittenFiles::record(const QString& folder, const QStringList& files) {
  FileReplacement list(QDir(folder).filePath(listName).toStdString());
  const QByteArray text = files.isEmpty() ? QByteArray() : (files.join('\n') + '\n').toUtf8();
  return list.isOpen() && list.write(text.constData(), std::size_t(text.size())) && list.commit();
}
