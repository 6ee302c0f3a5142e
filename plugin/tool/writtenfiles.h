// The files a run wrote into its output folder, listed in the folder (listName, one path a line,
// relative to the folder) so that the next run into the folder removes exactly those first:
// never a file outside the folder, one in a kept folder or a kept file.
#pragma once

#include <QString>
#include <QStringList>

class WrittenFiles {
 public:
  static constexpr const char* listName = "vellora-leaves-written.txt";

  // Removes the files the folder's list names, but the kept paths (absolute files or folders)
  // and what lies under them; the paths removed. A file transaction of the thread keeps them
  // until it commits.
  static QStringList removeListed(const QString& folder, const QStringList& kept);
  // Writes the list whole; false when it cannot.
  static bool record(const QString& folder, const QStringList& files);
};
