/*
 * Answers questions about memory, host, user and clock through Linux and POSIX calls, and creates
 * directories. Helpers in the unnamed namespace fetch the raw structure or entry, from which the
 * public functions pick and convert a field. Failed memory, host and user queries give a
 * substitute value, while mkdir() throws.
 */
#include "core/system.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <vector>

#include "core/filewriteerror.h"
#include "core/throwerror.h"
#include "core/valueerror.h"

namespace {

// Widened to 64 bits before multiplying, as unsigned long may have only 32. The shift divides by
// 1048576: 3000000 units of 1 byte give 2.
std::int64_t mebibytes(unsigned long amount, unsigned int unit) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(amount) * unit) >> 20);
}

struct sysinfo systemInformation() {
  // Zeroed first, so both memory figures read 0 if the call fails.
  struct sysinfo information {};
  sysinfo(&information);
  return information;
}

// Calls use with the user database entry of the effective user, or with null without one.
template <class Use>
std::string withUserEntry(Use use) {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf() returns -1 when it has no figure to give; 16384 bytes is then the first try.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  // ERANGE means the buffer is too small for the entry's strings, so it doubles until they fit.
  // Other results end the loop, with found null when there is no entry.
  while (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE)
    buffer.resize(buffer.size() * 2);
  // The entry's strings lie in the local buffer, so use() must copy what it wants to keep, as both
  // callers do by building a std::string.
  return use(found);
}

std::tm localNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

template <class... Values>
std::string formatted(const char* format, Values... values) {
  char text[64];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

const char* const mkdirSignature = "void System::mkdir(const std::string&, const std::string&)";

bool isDirectory(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Creates one directory; an existing one is accepted when existingIsFine.
void createDirectory(const std::string& directory, const std::string& path, bool existingIsFine) {
  if (::mkdir(directory.c_str(), 0777) == 0) return;
  // EEXIST is also reported for a plain file of that name, hence the second look. stat() follows
  // links, so a link to a directory is accepted.
  if (existingIsFine && errno == EEXIST && isDirectory(directory)) return;
  // The error names the whole path given to mkdir(), even when one of its parents is what failed.
  throwFileError<FileWriteError>(mkdirSignature, "Cannot create directory", path);
}

}  // namespace

std::int64_t System::totalRam() {
  const struct sysinfo information = systemInformation();
  return mebibytes(information.totalram, information.mem_unit);
}

std::int64_t System::freeRam() {
  const struct sysinfo information = systemInformation();
  return mebibytes(information.freeram, information.mem_unit);
}

std::string System::hostName() {
  const long limit = sysconf(_SC_HOST_NAME_MAX);
  // Room for the longest name and its terminator, which a truncating system may leave out.
  std::vector<char> name(static_cast<size_t>(limit > 0 ? limit : 255) + 1, '\0');
  if (gethostname(name.data(), name.size()) != 0) return "<hostname unknown>";
  name.back() = '\0';
  return name.data();
}

std::string System::userName() {
  return withUserEntry([](const passwd* entry) {
    return entry && entry->pw_name ? std::string(entry->pw_name) : std::string();
  });
}

std::string System::realUserName() {
  return withUserEntry([](const passwd* entry) {
    return entry && entry->pw_gecos ? std::string(entry->pw_gecos) : std::string();
  });
}

int System::processID() { return static_cast<int>(getpid()); }

std::string System::today() {
  const std::tm local = localNow();
  // tm_year counts from 1900 and tm_mon from 0: 124 and 0 stand for January 2024.
  return formatted("%4d.%02d.%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

std::string System::time() {
  const std::tm local = localNow();
  return formatted("%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
}

std::string System::compilationDate() { return __DATE__; }

void System::ensureDirSeparator(std::string& path) {
  if (!path.empty() && path.back() != '/') path += '/';
}

void System::mkdir(const std::string& path, const std::string& options) {
  // Checked before the first directory is created, so a wrong option leaves the disk untouched.
  if (!options.empty() && options != "-p")
    throwError<ValueError>(mkdirSignature, "Unknown option: " + options);
  const bool parents = options == "-p";
  // The search starts at 1 to pass over a leading slash. "/a/b/c" creates "/a" and "/a/b" here,
  // and the call after the loop adds "/a/b/c".
  if (parents)
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1))
      createDirectory(path.substr(0, slash), path, true);
  createDirectory(path, path, parents);
}
