/*
 * Takes paths apart and rebuilds them, mostly as plain text; only the existence test and
 * relativePath consult the file system. Splitting gives a list of components without slashes,
 * which no longer tells whether the path was absolute, so the rebuilding methods decide on the
 * leading slash. Rebuilt paths end in a slash after their last component.
 */
#include "core/fileinfo.h"

#include <cstdlib>
#include <fstream>
#include <memory>

#include "core/filereaderror.h"
#include "core/throwerror.h"

namespace {

const std::string parent = "..";
const std::string current = ".";

std::string joined(const std::vector<std::string>& components, std::string text) {
  for (const std::string& component : components) text += component + "/";
  return text;
}

std::string resolved(const std::string& path) {
  // Given a null buffer, realpath allocates the result with malloc, hence the free deleter. It
  // follows symbolic links and fails when the path does not exist, which raises the error below.
  std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
  if (!real)
    throwFileError<FileReadError>(
        "std::string FileInfo::relativePath(const std::string&, const std::string&)",
        "Cannot resolve path", path);
  return real.get();
}

}  // namespace

bool FileInfo::fileExists(const std::string& path) { return std::ifstream(path).is_open(); }

std::string FileInfo::fileName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Cuts at the last dot only: "a.tar.gz" gives "a.tar", and a name without a dot is returned whole.
std::string FileInfo::baseName(const std::string& path) {
  const std::string name = fileName(path);
  return name.substr(0, name.rfind('.'));
}

std::string FileInfo::suffixName(const std::string& path) {
  // Searching the file name alone keeps a dot in a directory from counting: "/a.b/c" has no
  // suffix.
  const std::string name = fileName(path);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// Keeps the final slash, so dirName followed by fileName gives the path back.
std::string FileInfo::dirName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool FileInfo::isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

bool FileInfo::isRelativePath(const std::string& path) { return !isAbsolutePath(path); }

bool FileInfo::isPlainName(const std::string& name) {
  // The explicit length 2 makes the null character part of the searched set; without it the
  // literal would end at the slash.
  return name != current && name != parent && name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

std::vector<std::string> FileInfo::tokenize(const std::string& path) {
  std::vector<std::string> components;
  size_t start = path.find_first_not_of('/');
  while (start != std::string::npos) {
    const size_t end = path.find('/', start);
    components.push_back(path.substr(start, end - start));
    // After the last component end is npos, so this search also returns npos and ends the loop.
    start = path.find_first_not_of('/', end);
  }
  simplifyPath(components);
  return components;
}

void FileInfo::simplifyPath(std::vector<std::string>& components) {
  size_t i = 0;
  while (i < components.size()) {
    // A ".." cancels the ordinary name before it, and stepping back lets a following ".." meet the
    // name before that: a, b, "..", "..", c shrinks to c. Leading ".." entries stay.
    if (i != 0 && components[i] == parent && components[i - 1] != parent) {
      components.erase(components.begin() + (i - 1), components.begin() + (i + 1));
      --i;
    } else if (components[i] == current) {
      components.erase(components.begin() + i);
    } else {
      ++i;
    }
  }
}

std::string FileInfo::detokenize(const std::vector<std::string>& components) {
  // The list is taken as absolute unless it starts with a dot entry: {a, b} gives "/a/b/", {"..",
  // a} gives "../a/".
  const bool rooted =
      !components.empty() && components.front() != parent && components.front() != current;
  return joined(components, rooted ? "/" : "");
}

std::string FileInfo::simplifyPath(const std::string& path) {
  std::vector<std::string> components = tokenize(path);
  if (isRelativePath(path)) return joined(components, "");
  // The parent of the root is the root.
  size_t above = 0;
  while (above < components.size() && components[above] == parent) ++above;
  components.erase(components.begin(), components.begin() + above);
  return joined(components, "/");
}

// An absolute target is reached by climbing from the first differing component: from "/a/b" to
// "/a/c/d" gives "../c/d/". Equal paths give an empty string, and an empty start means the working
// directory.
std::string FileInfo::relativePath(const std::string& from, const std::string& to) {
  if (isRelativePath(to)) return to;
  const std::vector<std::string> fromComponents = tokenize(resolved(from.empty() ? current : from));
  const std::vector<std::string> toComponents = tokenize(resolved(to));
  size_t common = 0;
  while (common < fromComponents.size() && common < toComponents.size() &&
         fromComponents[common] == toComponents[common])
    ++common;
  std::string result;
  for (size_t i = common; i < fromComponents.size(); ++i) result += "../";
  for (size_t i = common; i < toComponents.size(); ++i) result += toComponents[i] + "/";
  return result;
}
