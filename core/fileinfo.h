// Helpers on POSIX file names and paths ("/" the only separator, the suffix after the last
// "."): splitting, absolute or relative, openability, component lists and simplification, and
// one path relative to another. Each exists as a static function and as a member on the stored
// path.
#pragma once

#include <string>
#include <vector>

class FileInfo {
 public:
  explicit FileInfo(const std::string& path) : path(path) {}

  // Whether the path opens as an input file stream (a readable directory does).
  static bool fileExists(const std::string& path);
  // After the last "/"; the whole path without one.
  static std::string fileName(const std::string& path);
  // The file name up to its last "."; the whole name without one.
  static std::string baseName(const std::string& path);
  // The file name after its last "."; empty without one.
  static std::string suffixName(const std::string& path);
  // Up to and including the last "/"; empty without one.
  static std::string dirName(const std::string& path);
  static bool isAbsolutePath(const std::string& path);
  static bool isRelativePath(const std::string& path);
  // Whether the name stays one entry of the folder it is put in: no "/", no NUL character,
  // and neither "." nor "..".
  static bool isPlainName(const std::string& name);

  bool fileExists() const { return fileExists(path); }
  std::string fileName() const { return fileName(path); }
  std::string baseName() const { return baseName(path); }
  std::string suffixName() const { return suffixName(path); }
  std::string dirName() const { return dirName(path); }
  bool isAbsolutePath() const { return isAbsolutePath(path); }
  bool isRelativePath() const { return isRelativePath(path); }

  // The non-empty components between the "/", simplified; absoluteness is not recorded.
  static std::vector<std::string> tokenize(const std::string& path);
  // Drops "." and cancels each ".." against the component before it, unless that is "..".
  static void simplifyPath(std::vector<std::string>& components);
  // "/" first unless the first component is ".." or "."; every component followed by "/".
  static std::string detokenize(const std::vector<std::string>& components);
  // The simplified path, every component followed by "/"; an absolute path keeps its leading
  // "/" (".." above the root is dropped), a relative one stays relative.
  static std::string simplifyPath(const std::string& path);

  // The directory "to" seen from the directory "from" (empty for "."), as "../" steps and
  // components each followed by "/"; a relative "to" is returned unchanged. Both are resolved
  // through the file system: FileReadError naming the path that does not resolve.
  static std::string relativePath(const std::string& from, const std::string& to);
  std::string relativePath(const std::string& to) const { return relativePath(path, to); }

 private:
  std::string path;
};
