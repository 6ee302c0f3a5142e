/*
 * Makes file replacements and removals reversible by keeping each old file under a spare name
 * until the outcome is known. A thread-local pointer names the innermost transaction and each one
 * remembers the transaction around it, so they form a stack, to be left in reverse order of
 * construction. The static calls go to the innermost one, which adds an entry only once the file
 * system step has succeeded. Entries end in a commit that unlinks the old files, a hand-over to
 * the outer transaction, or a roll-back.
 */
#include "core/filetransaction.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

thread_local FileTransaction* active = nullptr;

// Keeps the target under a free name beside it, linked or, where links are refused, renamed;
// the name, empty when it cannot be kept.
std::string keepOld(const std::string& target, bool& renamed) {
  const std::string stem = target + ".old" + std::to_string(::getpid()) + "_";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = stem + std::to_string(attempt);
    if (::link(target.c_str(), name.c_str()) == 0) return name;
    if (errno == EEXIST) continue;
    struct stat status;
    // The link failed for another reason than a taken name. Since rename would silently overwrite
    // an existing file, the name is tested before the fallback uses it.
    if (::lstat(name.c_str(), &status) == 0) continue;
    renamed = std::rename(target.c_str(), name.c_str()) == 0;
    return renamed ? name : std::string();
  }
  return std::string();
}

}  // namespace

FileTransaction::FileTransaction() : outer(active) { active = this; }

FileTransaction::~FileTransaction() {
  if (active == this) active = outer;
  if (!committed) rollBack();
}

void FileTransaction::commit() {
  committed = true;
  if (active == this) active = outer;
  if (outer) {
    // Appending keeps the joint list in the order of the work, which the backwards walk of
    // rollBack relies on.
    outer->entries.insert(outer->entries.end(), entries.begin(), entries.end());
    return;
  }
  for (const Entry& entry : entries)
    if (!entry.old.empty()) ::unlink(entry.old.c_str());
}

void FileTransaction::rollBack() {
  const int saved = errno;
  // If one target was replaced twice, the later entry holds the first replacement and the earlier
  // one the original, so only this order ends with the original in place.
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
    if (entry->old.empty())
      ::unlink(entry->target.c_str());
    else
      std::rename(entry->old.c_str(), entry->target.c_str());
  errno = saved;
}

bool FileTransaction::putInPlace(const std::string& temporary, const std::string& target) {
  if (active) return active->record(temporary, target);
  return std::rename(temporary.c_str(), target.c_str()) == 0;
}

bool FileTransaction::remove(const std::string& target) {
  if (active) return active->recordRemoval(target);
  return ::unlink(target.c_str()) == 0;
}

bool FileTransaction::recordRemoval(const std::string& target) {
  bool renamed = false;
  const std::string old = keepOld(target, renamed);
  if (old.empty()) return false;
  if (!renamed && ::unlink(target.c_str()) != 0) {
    const int saved = errno;
    ::unlink(old.c_str());
    errno = saved;
    return false;
  }
  entries.push_back({target, old});
  return true;
}

bool FileTransaction::record(const std::string& temporary, const std::string& target) {
  struct stat status;
  const bool existed = ::lstat(target.c_str(), &status) == 0;
  bool renamed = false;
  const std::string old = existed ? keepOld(target, renamed) : std::string();
  if (existed && old.empty()) return false;
  if (std::rename(temporary.c_str(), target.c_str()) != 0) {
    const int saved = errno;
    // After a rename the target name is vacant and the old file must move back; after a link the
    // target never went away, and just the spare name is dropped.
    if (renamed)
      std::rename(old.c_str(), target.c_str());
    else if (!old.empty())
      ::unlink(old.c_str());
    errno = saved;
    return false;
  }
  entries.push_back({target, old});
  return true;
}
