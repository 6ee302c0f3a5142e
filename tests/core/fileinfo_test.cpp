/*
 * Checks path handling in two groups. The first works on text alone: splitting names, telling
 * absolute from relative, and reducing paths to components and back, with tables of inputs and
 * exact results. The second uses the fixture FileInfoOnDisk, which builds a real folder tree with
 * a link, because existence checks and relativePath depend on what is on the disk. Where a
 * function exists both as a static call on a path and as a method of a FileInfo object, both forms
 * are mostly held to the same expected value.
 */
#include "core/fileinfo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>

#include "core/filereaderror.h"
#include "tests/common/testing.h"

using Components = std::vector<std::string>;

// The slash is looked for first and the dot only behind it, so "some.dir/file" has no suffix.
// "archive.tar.gz" splits at its last dot into "archive.tar" and "gz", and ".hidden" is all suffix
// with an empty base name. The folder part keeps its slashes, so dirName followed by fileName
// gives back the path in each row.
TEST(FileInfo, SplitsNamesAtTheLastSlashAndDot) {
  const struct {
    const char* path;
    const char* fileName;
    const char* baseName;
    const char* suffixName;
    const char* dirName;
  } cases[] = {
      {"/a/b/c.txt", "c.txt", "c", "txt", "/a/b/"},
      {"c.txt", "c.txt", "c", "txt", ""},
      {"/c", "c", "c", "", "/"},
      {"a/b/", "", "", "", "a/b/"},
      {"", "", "", "", ""},
      {"archive.tar.gz", "archive.tar.gz", "archive.tar", "gz", ""},
      {"dir/.hidden", ".hidden", "", "hidden", "dir/"},
      {"name.", "name.", "name", "", ""},
      {"some.dir/file", "file", "file", "", "some.dir/"},
      {"/", "", "", "", "/"},
      {"x//y", "y", "y", "", "x//"},
  };
  for (const auto& c : cases) {
    const FileInfo info(c.path);
    EXPECT_EQ(FileInfo::fileName(c.path), c.fileName) << c.path;
    EXPECT_EQ(FileInfo::baseName(c.path), c.baseName) << c.path;
    EXPECT_EQ(FileInfo::suffixName(c.path), c.suffixName) << c.path;
    EXPECT_EQ(FileInfo::dirName(c.path), c.dirName) << c.path;
    EXPECT_EQ(info.fileName(), c.fileName) << c.path;
    EXPECT_EQ(info.baseName(), c.baseName) << c.path;
    EXPECT_EQ(info.suffixName(), c.suffixName) << c.path;
    EXPECT_EQ(info.dirName(), c.dirName) << c.path;
  }
}

// The first character decides: "//a" is absolute, while the empty path and "./a" are relative.
TEST(FileInfo, TellsAbsoluteFromRelative) {
  const std::pair<const char*, bool> cases[] = {{"/", true},    {"/a", true}, {"//a", true},
                                                {"a/b", false}, {"", false},  {"./a", false}};
  for (const auto& [path, absolute] : cases) {
    EXPECT_EQ(FileInfo::isAbsolutePath(path), absolute) << path;
    EXPECT_EQ(FileInfo::isRelativePath(path), !absolute) << path;
    EXPECT_EQ(FileInfo(path).isAbsolutePath(), absolute) << path;
    EXPECT_EQ(FileInfo(path).isRelativePath(), !absolute) << path;
  }
}

// A plain name can be appended to a folder without leaving it. Dots are refused only when the
// whole name is "." or "..", so "..." and "a..b" pass, as do a backslash and the empty name.
TEST(FileInfo, PlainNamesStayOneEntryOfTheirFolder) {
  for (const char* name : {"", "a", "a.b", "...", "a..b", ".hidden", "a\\b"})
    EXPECT_TRUE(FileInfo::isPlainName(name)) << name;
  // The length is given for the last entry because a string built from the bare literal would end
  // at the null character and become "a", which is accepted.
  const std::string refused[] = {".", "..", "/", "a/b", "../a", "a/", std::string("a\0b", 3)};
  for (const std::string& name : refused)
    EXPECT_FALSE(FileInfo::isPlainName(name)) << name;
}

// A ".." removes the ordinary component before it and stays when there is none. In "a/../../b" the
// first ".." cancels "a", the second remains, and the result is "..", "b". The leading slash
// leaves no trace in the list, so "/" and "" both give an empty one.
TEST(FileInfo, TokenizesIntoSimplifiedComponents) {
  const std::pair<const char*, Components> cases[] = {
      {"///a//b///", {"a", "b"}},
      {"/", {}},
      {"", {}},
      {"////", {}},
      {"a/./b/../c", {"a", "c"}},
      {"../../a", {"..", "..", "a"}},
      {"./.", {}},
      {"a/../../b", {"..", "b"}},
      {"a/b/../../..", {".."}},
      {"x/.../y", {"x", "...", "y"}},
  };
  for (const auto& [path, components] : cases)
    EXPECT_EQ(FileInfo::tokenize(path), components) << path;
}

TEST(FileInfo, SimplifiesComponentListsInPlace) {
  const std::pair<Components, Components> cases[] = {
      {{"a", ".", "b", "..", "c"}, {"a", "c"}},
      {{"..", "..", "a"}, {"..", "..", "a"}},
      {{"a", "b", "..", ".."}, {}},
      {{".", ".."}, {".."}},
      {{"a", "..", "..", "b"}, {"..", "b"}},
      {{}, {}},
  };
  // Bound by value because simplifyPath changes the list it is given and the table is const.
  for (auto [components, simplified] : cases) {
    FileInfo::simplifyPath(components);
    EXPECT_EQ(components, simplified);
  }
}

// A list cannot say whether it came from an absolute path, so the first component decides: a dot
// name gives a relative path, other names get a leading slash. The result ends in a slash, except
// that an empty list gives an empty text and not "/".
TEST(FileInfo, DetokenizesWithALeadingSlashUnlessTheFirstIsADotName) {
  EXPECT_EQ(FileInfo::detokenize({"a", "b"}), "/a/b/");
  EXPECT_EQ(FileInfo::detokenize({"..", "a"}), "../a/");
  EXPECT_EQ(FileInfo::detokenize({".", "a"}), "./a/");
  EXPECT_EQ(FileInfo::detokenize({}), "");
}

// Unlike a round trip through the component list, this keeps the kind of the path. At the root a
// ".." has nowhere to go and is dropped, so "/../../a" becomes "/a/", whereas the relative
// "a/../../b" keeps one and becomes "../b/". A relative path that cancels out entirely becomes
// empty, an absolute one "/".
TEST(FileInfo, SimplifiedPathsStayAbsoluteOrRelative) {
  const std::pair<const char*, const char*> cases[] = {
      {"/a/./b/../c", "/a/c/"},
      {"a/b", "a/b/"},
      {"../x", "../x/"},
      {"./a//b/", "a/b/"},
      {"/", "/"},
      {"///", "/"},
      {"/..", "/"},
      {"/../a/..", "/"},
      {"/../../a", "/a/"},
      {"a/..", ""},
      {"", ""},
      {"a/../../b", "../b/"},
      {"//a", "/a/"},
      {".", ""},
  };
  for (const auto& [path, simplified] : cases) {
    const std::string result = FileInfo::simplifyPath(std::string(path));
    EXPECT_EQ(result, simplified) << path;
    if (!result.empty()) {
      EXPECT_EQ(FileInfo::isAbsolutePath(result), FileInfo::isAbsolutePath(path)) << path;
    }
  }
}

// A small tree in a fresh temporary directory: u/stack, u/images/x, a file, and a link to u.
class FileInfoOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    // An array and not a pointer to a literal, since mkdtemp writes the chosen name over the X
    // characters.
    char pattern[] = "/tmp/fileinfo_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    char real[PATH_MAX];
    // The temporary folder may itself be reached through a link on some platforms. Resolving it
    // here leaves the link made below as the one link in the paths under test.
    ASSERT_NE(realpath(pattern, real), nullptr);
    root = real;
    // Parents come before their children, because mkdir creates a single level.
    for (const char* directory : {"/u", "/u/stack", "/u/images", "/u/images/x"})
      ASSERT_EQ(::mkdir((root + directory).c_str(), 0755), 0);
    std::ofstream(root + "/u/file.txt") << "x";
    ASSERT_EQ(symlink((root + "/u").c_str(), (root + "/link").c_str()), 0);
  }

  // Runs in the opposite order to the creation: rmdir removes empty folders only, so files go
  // first, then the deepest folders, and the empty suffix at the end stands for the root itself. A
  // test that adds an entry has to remove it, or its folder stays behind.
  void TearDown() override {
    for (const char* file : {"/link", "/u/file.txt"}) unlink((root + file).c_str());
    for (const char* directory : {"/u/images/x", "/u/images", "/u/stack", "/u", ""})
      rmdir((root + directory).c_str());
  }

  // Absolute, free of links and without a trailing slash; the tests append parts that begin with
  // one.
  std::string root;
};

// Opening for reading is the measure, so a folder counts as existing and a link is followed. A
// path that continues below a regular file, such as "/u/file.txt/x", does not.
TEST_F(FileInfoOnDisk, FileExistsWhenThePathOpensForReading) {
  EXPECT_TRUE(FileInfo::fileExists(root + "/u/file.txt"));
  EXPECT_TRUE(FileInfo(root + "/u/file.txt").fileExists());
  EXPECT_TRUE(FileInfo::fileExists(root + "/u"));
  EXPECT_TRUE(FileInfo::fileExists(root + "/link/file.txt"));
  EXPECT_FALSE(FileInfo::fileExists(root + "/u/missing.txt"));
  EXPECT_FALSE(FileInfo::fileExists(root + "/u/file.txt/x"));
  EXPECT_FALSE(FileInfo::fileExists(""));
}

// Present but not readable counts as missing. The mode does not hinder the cleanup, as unlinking
// needs write permission on the folder, not on the file.
TEST_F(FileInfoOnDisk, FileExistsIsFalseForAnUnreadableFile) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not apply to root";
  ASSERT_EQ(chmod((root + "/u/file.txt").c_str(), 0), 0);
  EXPECT_FALSE(FileInfo::fileExists(root + "/u/file.txt"));
}

// Links and dot names are resolved before the paths are compared: "/link/stack" is "/u/stack", so
// a single ".." leads to its sibling "images". Going from "/u/images/x" to the root takes three. A
// target that is already relative comes back unchanged, without an added slash and even when the
// source does not exist.
TEST_F(FileInfoOnDisk, RelativePathNamesTheTargetFromTheSource) {
  const std::string u = root + "/u";
  const struct {
    std::string from, to;
    const char* relative;
  } cases[] = {
      {u + "/stack", u + "/images", "../images/"},
      {u, u + "/images/x", "images/x/"},
      {u + "/images/x", u + "/images/x", ""},
      {u + "/images/x/", u + "/./images/x/..", "../"},
      {u + "/stack", u + "/images/x", "../images/x/"},
      {root + "/link/stack", u + "/images", "../images/"},
      {u + "/images/x", root, "../../../"},
      {u, "images/y", "images/y"},
      {"/does/not/exist", "relative/target", "relative/target"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileInfo::relativePath(c.from, c.to), c.relative) << c.from << " -> " << c.to;
    EXPECT_EQ(FileInfo(c.from).relativePath(c.to), c.relative) << c.from << " -> " << c.to;
  }
}

// The working directory belongs to the whole process. Both results are therefore taken first and
// the old directory restored before they are compared and before TearDown removes the folder.
TEST_F(FileInfoOnDisk, RelativePathFromTheEmptyPathStartsAtTheWorkingDirectory) {
  char saved[PATH_MAX];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(chdir((root + "/u/stack").c_str()), 0);
  const std::string relative = FileInfo::relativePath("", root + "/u/images/x");
  const std::string fromDot = FileInfo::relativePath(".", root + "/u");
  ASSERT_EQ(chdir(saved), 0);
  EXPECT_EQ(relative, "../images/x/");
  EXPECT_EQ(fromDot, "../");
}

TEST_F(FileInfoOnDisk, RelativePathThatDoesNotResolveNamesThePath) {
  const std::string missing = root + "/u/missing";
  const char* where = "std::string FileInfo::relativePath(const std::string&, const std::string&)";
  // The missing path is tried as source and as target; the error must name whichever one failed to
  // resolve.
  for (const auto& [from, to] :
       {std::pair{missing, root + "/u"}, std::pair{root + "/u", missing}}) {
    expectError<FileReadError>([&] { FileInfo::relativePath(from, to); }, "Cannot resolve path",
                               where);
    // A second call, since expectError is given the message and the place but no file name to
    // compare.
    try {
      FileInfo::relativePath(from, to);
    } catch (const FileReadError& error) {
      EXPECT_EQ(error.getFilename(), missing);
    }
  }
}
