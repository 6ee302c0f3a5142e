// Writes that are all-or-nothing: a whole file through writeWholeFile or none, and a group of
// replacements that a transaction keeps together or puts back.
#include "core/filetransaction.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/filereplacement.h"
#include "core/filewriteerror.h"
#include "core/wholefile.h"
#include "tests/common/filesizelimit.h"
#include "tests/common/temporaryfolder.h"
#include "tests/common/testing.h"

namespace {

// Takes no transaction: a replacement joins whichever one is alive at the time. A failed ASSERT
// here leaves only this helper, and the calling test goes on.
void put(const std::string& name, const std::string& text) {
  FileReplacement file(name);
  ASSERT_TRUE(file.write(text.data(), text.size()) && file.commit()) << file.getError();
}

// Tells a file apart from another with the same content. 0 stands for a path that cannot be read.
ino_t inodeOf(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

const char* const where = "void Writer::save(const string&) const";

// The first message is used when the file cannot be opened for replacement, the second when
// writing fails; the system's reason follows after a colon.
void writeText(const std::string& name, const std::string& text) {
  writeWholeFile(name, text, where, "Cannot open file for writing", "Cannot write file");
}

}  // namespace

TEST(WholeFile, ReplacesTheFileOrLeavesItAndNamesTheReason) {
  TemporaryFolder dir;
  const std::string target = dir.file("table.txt");
  writeText(target, "old");
  writeText(target, "new");
  EXPECT_EQ(contentOf(target), "new");
  {
    // The file opens and then outgrows the limit, so the second message is the one expected. The
    // two cases after this block fail at opening and expect the first.
    const FileSizeLimit full(100);
    expectFileError<FileWriteError>([&] { writeText(target, std::string(5000, 'x')); },
                                    "Cannot write file: File too large", where, target);
  }
  EXPECT_EQ(contentOf(target), "new");
  EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"table.txt"});
  expectFileError<FileWriteError>([&] { writeText(dir.file("missing/t.txt"), "x"); },
                                  "Cannot open file for writing: No such file or directory", where,
                                  dir.file("missing/t.txt"));
  expectFileError<FileWriteError>([&] { writeText(dir.name(), "x"); },
                                  "Cannot open file for writing: Not a regular file", where,
                                  dir.name());
}

// "a" exists beforehand and "b" does not, so the commit covers a replaced and a newly created
// file. The exact listing at the end shows that no kept copy of the old content remains.
TEST(FileTransaction, ACommitKeepsTheNewFilesAndDropsTheOldOnes) {
  TemporaryFolder dir;
  put(dir.file("a"), "old a");
  {
    FileTransaction files;
    put(dir.file("a"), "new a");
    put(dir.file("b"), "new b");
    // Replaced twice: the last one stays.
    put(dir.file("a"), "newer a");
    files.commit();
  }
  EXPECT_EQ(contentOf(dir.file("a")), "newer a");
  EXPECT_EQ(contentOf(dir.file("b")), "new b");
  EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"a", "b"}));
}

TEST(FileTransaction, WithoutCommitTheOldFilesComeBackAndTheNewOnesGo) {
  TemporaryFolder dir;
  put(dir.file("a"), "old a");
  put(dir.file("c"), "old c");
  // Noted before the transaction, to show later that the original file itself returned and not a
  // copy of its text.
  const ino_t a = inodeOf(dir.file("a"));
  const std::string data = dir.subfolder("data");
  put(data + "target", "old target");
  ASSERT_EQ(symlink("data/target", dir.file("link").c_str()), 0);
  try {
    // Declared inside the try block, so that the exception destroys it, and the old files are
    // back, before the handler and the checks behind it run.
    FileTransaction files;
    put(dir.file("a"), "new a");
    // After two replacements the file to put back is the one from before the first, "old a", not
    // "new a".
    put(dir.file("a"), "newer a");
    put(dir.file("b"), "new b");
    put(dir.file("link"), "through the link");
    EXPECT_EQ(contentOf(data + "target"), "through the link");
    // Declared after the transaction and therefore destroyed before it: the limit is lifted by the
    // time the files are put back.
    const FileSizeLimit full(100);
    // 5000 characters exceed the limit of 100, so this throws and the commit below is not reached.
    // Without the throw the commit would keep the new files and the checks on the old contents
    // would fail.
    writeText(dir.file("c"), std::string(5000, 'x'));
    files.commit();
  } catch (const FileWriteError& error) {
    EXPECT_EQ(error.getWhat(), "Cannot write file: File too large");
  }
  EXPECT_EQ(contentOf(dir.file("a")), "old a");
  EXPECT_EQ(inodeOf(dir.file("a")), a) << "the very file put back";
  EXPECT_EQ(contentOf(dir.file("c")), "old c");
  EXPECT_EQ(contentOf(data + "target"), "old target");
  // The replacement through the link touched "data/target", so that file is restored and the link
  // itself stays a link.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link")));
  EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"a", "c", "data", "link"}));
  EXPECT_EQ(filesIn(data), std::vector<std::string>{"target"});
}

// Committing an inner transaction is not final: its old files pass to the outer one, which can
// still put them back. An inner transaction that ends uncommitted undoes its own files at once, so
// "b" is gone while the outer one is running and "new a" is untouched.
TEST(FileTransaction, AnInnerTransactionHandsItsFilesToTheOuterOne) {
  TemporaryFolder dir;
  put(dir.file("a"), "old a");
  {
    FileTransaction outer;
    {
      FileTransaction inner;
      put(dir.file("a"), "new a");
      inner.commit();
    }
    {
      FileTransaction dropped;
      put(dir.file("b"), "new b");
    }
    EXPECT_EQ(contentOf(dir.file("a")), "new a");
    EXPECT_FALSE(std::filesystem::exists(dir.file("b")));
  }
  // The outer transaction ended without a commit, which undoes "a" although the inner one had
  // committed it.
  EXPECT_EQ(contentOf(dir.file("a")), "old a");
  // Outside every transaction a replacement stands alone.
  put(dir.file("a"), "alone");
  EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"a"});
  EXPECT_EQ(contentOf(dir.file("a")), "alone");
}

TEST(FileTransaction, AFileRemovedThroughItComesBackUnlessItCommits) {
  TemporaryFolder dir;
  const std::string table = dir.file("table.txt"), mean = dir.file("mean.cv");
  put(table, "old table");
  put(mean, "old mean");
  {
    FileTransaction removal;
    // A static call that finds the running transaction by itself. The file disappears from its
    // name at once, but can be restored until the commit.
    ASSERT_TRUE(FileTransaction::remove(table));
    ASSERT_TRUE(FileTransaction::remove(mean));
    // A new file under the removed name must not get in the way: without a commit it gives place
    // to the old table.
    put(table, "new table");
    EXPECT_EQ(contentOf(table), "new table");
    EXPECT_FALSE(std::filesystem::exists(mean));
  }
  EXPECT_EQ(contentOf(table), "old table");
  EXPECT_EQ(contentOf(mean), "old mean");
  EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"mean.cv", "table.txt"}));
  {
    FileTransaction removal;
    ASSERT_TRUE(FileTransaction::remove(mean));
    removal.commit();
  }
  EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"table.txt"});
  EXPECT_FALSE(FileTransaction::remove(mean));
  // Tested directly after the failed removal, since a later library call could change errno.
  EXPECT_EQ(errno, ENOENT);
}
