#include "core/filereplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <vector>

#include "core/filetransaction.h"

namespace {

// As many links as the system follows in one path.
const int maxLinks = 40;

}  // namespace

FileReplacement::FileReplacement(const std::string& name) : target(name) {
  if (resolve(target)) create();
}

FileReplacement::~FileReplacement() {
  if (committed || temporary.empty()) return;
  file.close();
  ::unlink(temporary.c_str());
}

bool FileReplacement::commit() {
  if (!file.isOpen()) return false;
  if (mode >= 0 && ::fchmod(file.getDescriptor(), mode_t(mode)) != 0) file.fail();
  const bool closed = file.close();
  committed = closed && file.getError().empty() &&
              (FileTransaction::putInPlace(temporary, target) || file.fail());
  return committed;
}

// Follows the links at the name and keeps the mode of the regular file found (-1: none).
bool FileReplacement::resolve(std::string& name) {
  for (int links = 0; links <= maxLinks; ++links) {
    struct stat status;
    if (::lstat(name.c_str(), &status) != 0) return errno == ENOENT || file.fail();
    if (S_ISREG(status.st_mode)) {
      mode = int(status.st_mode & 07777);
      return true;
    }
    if (!S_ISLNK(status.st_mode)) return file.fail("Not a regular file");
    std::vector<char> link(std::size_t(status.st_size > 0 ? status.st_size : PATH_MAX) + 1);
    const ssize_t n = ::readlink(name.c_str(), link.data(), link.size());
    if (n <= 0 || std::size_t(n) >= link.size()) return file.fail();
    const std::string next(link.data(), std::size_t(n));
    const std::size_t slash = name.rfind('/');
    name = next[0] == '/' || slash == std::string::npos ? next : name.substr(0, slash + 1) + next;
  }
  errno = ELOOP;
  return file.fail();
}

// A name of its own beside the target, made by the first open that does not find it taken.
bool FileReplacement::create() {
  const std::string stem = target + ".tmp" + std::to_string(::getpid()) + "_";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = stem + std::to_string(attempt);
    if (file.open(name, O_RDWR | O_CREAT | O_EXCL)) {
      temporary = name;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}
