// Makes the files that a piece of work writes all-or-nothing. While a transaction lives on a
// thread, every file that a FileReplacement puts in place on that thread is recorded, and the
// file it replaces is kept beside it under a name of its own (a hard link, so that the name
// never lacks a file). commit() keeps the new files and drops the old ones; a transaction that
// goes without commit(), as when a failure is thrown through it, puts every replaced file back
// and removes every new one, latest first; a file removed through it comes back. An inner transaction hands its files to the one
// around it on commit(). The old files hold their disk space until commit().
#pragma once

#include <string>
#include <vector>

class FileTransaction {
 public:
  FileTransaction();
  ~FileTransaction();
  FileTransaction(const FileTransaction&) = delete;
  FileTransaction& operator=(const FileTransaction&) = delete;

  void commit();

  // Renames the new file over the target, recorded by the thread's transaction when one lives;
  // false, errno set and the target as it was, when that fails.
  static bool putInPlace(const std::string& temporary, const std::string& target);
  // Removes the file, kept by the thread's transaction when one lives so that a roll-back puts
  // it back; false, errno set, when that fails.
  static bool remove(const std::string& target);

 private:
  struct Entry {
    std::string target;
    std::string old;  // empty: the target was new
  };

  bool record(const std::string& temporary, const std::string& target);
  bool recordRemoval(const std::string& target);
  void rollBack();

  FileTransaction* outer;
  std::vector<Entry> entries;
  bool committed = false;
};
