// Replacing a file whole: links followed to the file they name, what is no regular file
// refused, nothing left behind by a replacement that fails or is not committed.
#include "core/filereplacement.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/common/filesizelimit.h"
#include "tests/common/temporaryfolder.h"
#include "tests/common/testing.h"

namespace {

// Replaces the file with the text; the replacement's error, empty on success.
std::string replace(const std::string& name, const std::string& text) {
  // A failed write skips the commit, so the error returned is that of the step that failed first.
  // The object is destroyed on return, which means the callers look at the folder after its
  // cleanup.
  FileReplacement file(name);
  const bool replaced = file.write(text.data(), text.size()) && file.commit();
  EXPECT_EQ(replaced, file.getError().empty()) << name;
  return file.getError();
}

// Permission bits without the file type, of the file a link leads to. The -1 for a path that
// cannot be read equals no real mode.
int modeOf(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

}  // namespace

TEST(FileReplacement, ReplacesAFileWholeAndKeepsItsMode) {
  TemporaryFolder dir;
  const std::string target = dir.file("a.txt");
  EXPECT_EQ(replace(target, "first"), "");
  // The first call had no file to take a mode from. This one is set by hand so that the second
  // replacement has something particular to carry over.
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  EXPECT_EQ(replace(target, "second"), "");
  EXPECT_EQ(contentOf(target), "second");
  EXPECT_EQ(modeOf(target), 0640);
  // An exact listing, so a temporary file left beside the target would show up.
  EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"a.txt"});
}

TEST(FileReplacement, FollowsLinksToTheFileTheyName) {
  TemporaryFolder dir;
  const std::string data = dir.subfolder("data"), links = dir.subfolder("links");
  std::ofstream(data + "target.txt") << "old";
  ASSERT_EQ(chmod((data + "target.txt").c_str(), 0600), 0);
  // Relative links are read from the link's own folder.
  ASSERT_EQ(symlink("../data/target.txt", (links + "relative").c_str()), 0);
  // An absolute link to a relative one: following "chain" takes two steps, and the second has to
  // be read from the folder of "relative".
  ASSERT_EQ(symlink((links + "relative").c_str(), (links + "chain").c_str()), 0);
  ASSERT_EQ(symlink("../data/new.txt", (links + "dangling").c_str()), 0);
  struct Case {
    const char* link;
    const char* file;
  };
  for (const Case& c :
       {Case{"relative", "target.txt"}, Case{"chain", "target.txt"}, Case{"dangling", "new.txt"}}) {
    // Each link writes its own name as the text, so a round that changed nothing cannot pass on
    // the content of the round before. For "dangling" the target does not exist yet and is created
    // in the data folder.
    EXPECT_EQ(replace(links + c.link, c.link), "") << c.link;
    EXPECT_EQ(contentOf(data + c.file), c.link);
    // Renaming a new file onto the link's own name would have turned the link into a regular file.
    EXPECT_TRUE(std::filesystem::is_symlink(links + c.link)) << c.link;
  }
  EXPECT_EQ(modeOf(data + "target.txt"), 0600);
  EXPECT_EQ(filesIn(data), (std::vector<std::string>{"new.txt", "target.txt"}));
  EXPECT_EQ(filesIn(links), (std::vector<std::string>{"chain", "dangling", "relative"}));
}

// A FIFO, a socket, a link to the FIFO and two folders are refused alike; the link is judged by
// what it names. Opening a FIFO for plain writing waits for a reader, so this test would hang if
// that happened before the check.
TEST(FileReplacement, RefusesWhatIsNoRegularFileAndLeavesItAlone) {
  TemporaryFolder dir;
  const std::string fifo = dir.file("fifo"), socketFile = dir.file("socket");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  // The structure was zeroed and one byte is held back, so the copied path stays terminated.
  std::strncpy(address.sun_path, socketFile.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(symlink("fifo", dir.file("link").c_str()), 0);
  const std::string folder = dir.subfolder("folder");
  // Taken after the last entry is made, so that comparing it later shows that the refusals neither
  // added nor removed anything.
  const std::vector<std::string> before = filesIn(dir.path());
  for (const std::string& name : {fifo, socketFile, dir.file("link"), folder, dir.name()}) {
    FileReplacement file(name);
    EXPECT_FALSE(file.isOpen()) << name;
    EXPECT_EQ(file.getError(), "Not a regular file") << name;
    // A replacement that did not open can still be called: both steps report false.
    EXPECT_FALSE(file.write("x", 1));
    EXPECT_FALSE(file.commit());
  }
  ::close(listening);
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_TRUE(std::filesystem::is_socket(socketFile));
  EXPECT_EQ(filesIn(dir.path()), before);
  EXPECT_TRUE(filesIn(folder).empty());
}

TEST(FileReplacement, AFailureOrNoCommitLeavesTheOldFileAndNothingElse) {
  TemporaryFolder dir;
  const std::string target = dir.file("a.txt");
  std::ofstream(target) << "old";
  {
    // The write succeeds, but the scope ends without a commit, and the new content is discarded
    // with the object.
    FileReplacement file(target);
    EXPECT_TRUE(file.write("new", 3));
  }
  {
    // 5000 characters against a limit of 1000 make the write itself fail. The limit is confined to
    // this block.
    const FileSizeLimit full(1000);
    FileReplacement file(target);
    const std::string big(5000, 'x');
    EXPECT_FALSE(file.write(big.data(), big.size()));
    EXPECT_FALSE(file.commit());
    // Read after the refused commit: the reason of the failed write is still there and has not
    // been overwritten.
    EXPECT_EQ(file.getError(), "File too large");
  }
  EXPECT_EQ(contentOf(target), "old");
  EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"a.txt"});

  EXPECT_EQ(replace(dir.file("missing/a.txt"), "x"), "No such file or directory");
  // The two links name each other, so following them never reaches a file and has to end in an
  // error.
  ASSERT_EQ(symlink("loop2", dir.file("loop1").c_str()), 0);
  ASSERT_EQ(symlink("loop1", dir.file("loop2").c_str()), 0);
  EXPECT_EQ(replace(dir.file("loop1"), "x"), "Too many levels of symbolic links");
}
