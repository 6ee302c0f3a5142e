// Questions about the machine and the process (memory, host, user, process id, date and time,
// build date) and two path helpers. Holds no state; used through its static functions.
#pragma once

#include <cstdint>
#include <string>

class System {
 public:
  System() = default;

  // Main memory in mebibytes, rounded down.
  static std::int64_t totalRam();
  static std::int64_t freeRam();

  // "<hostname unknown>" when the system cannot tell.
  static std::string hostName();
  // The login name and the full-name field of the effective user; empty without an entry.
  static std::string userName();
  static std::string realUserName();
  static int processID();

  // Local date "yyyy.mm.dd" and time of day "hh:mm:ss".
  static std::string today();
  static std::string time();
  // The build date, "Mmm dd yyyy" with the day right-aligned.
  static std::string compilationDate();

  // Appends "/" to a non-empty path that does not end with one.
  static void ensureDirSeparator(std::string& path);

  // Creates the directory through the system call, never through a shell. Options: empty, or
  // "-p" to create missing parents and accept an existing directory. FileWriteError naming the
  // path when the directory cannot be created; ValueError for other options.
  static void mkdir(const std::string& path, const std::string& options);
};
