/*
 * Compares System with sources read independently of it: /proc, /etc/passwd, the local clock and
 * the file system, so the tests need Linux. The helpers in the unnamed namespace read those
 * sources or test the shape of a text. The mkdir tests share a fixture that makes a new temporary
 * directory for each test and removes it with its contents afterwards.
 */
#include "core/system.h"

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/filewriteerror.h"
#include "core/valueerror.h"
#include "tests/common/testing.h"

namespace {

std::string firstLineOf(const std::string& file) {
  std::ifstream stream(file);
  std::string line;
  std::getline(stream, line);
  return line;
}

// A field of /proc/meminfo in kibibytes.
long long meminfoKibibytes(const std::string& field) {
  std::ifstream stream("/proc/meminfo");
  std::string name;
  long long value = -1;
  std::string unit;
  // Name, number and unit are read as one group, so the wanted field must come before any line
  // without a unit, as MemTotal does.
  while (stream >> name >> value >> unit)
    if (name == field + ":") return value;
  return -1;
}

// The fields of the effective user's line in /etc/passwd.
std::vector<std::string> passwdEntry() {
  std::ifstream stream("/etc/passwd");
  std::string line;
  while (std::getline(stream, line)) {
    std::vector<std::string> fields;
    std::stringstream split(line);
    std::string field;
    while (std::getline(split, field, ':')) fields.push_back(field);
    // getline yields no empty piece after a final colon: "a:b:" splits into two, and the third,
    // empty field is added here.
    if (line.back() == ':') fields.push_back("");
    // The third field is the user id. Five fields are required because the caller reads the fifth,
    // the real name.
    if (fields.size() >= 5 && fields[2] == std::to_string(geteuid())) return fields;
  }
  return {};
}

std::string localNow(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

// Whether the text has the shape, where '9' stands for any digit and every other character for
// itself.
bool hasShape(const std::string& text, const std::string& shape) {
  if (text.size() != shape.size()) return false;
  // The cast is needed because isdigit is undefined for negative char values.
  for (size_t i = 0; i < text.size(); ++i)
    if (shape[i] == '9' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != shape[i])
      return false;
  return true;
}

int numberAt(const std::string& text, size_t position, size_t length) {
  // stoi skips leading blanks, so a day written as " 7" gives 7, but it throws when there are no
  // digits.
  return std::stoi(text.substr(position, length));
}

bool isDirectory(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

TEST(System, MemoryTotalsComeFromTheSystem) {
  const long long total = meminfoKibibytes("MemTotal");
  ASSERT_GT(total, 0);
  // The system reports kibibytes and totalRam() mebibytes, rounded down by the integer division.
  EXPECT_EQ(System::totalRam(), total / 1024);
  EXPECT_GT(System::freeRam(), 0);
  EXPECT_LE(System::freeRam(), System::totalRam());
}

TEST(System, HostNameIsTheKernelsHostName) {
  EXPECT_EQ(System::hostName(), firstLineOf("/proc/sys/kernel/hostname"));
}

// In a fresh process with a host name of its own, of the longest length the system allows.
TEST(SystemDeathTest, HostNameOfTheLongestLengthIsReadWhole) {
  // This style runs the test program anew for the child, so the changed host name stays out of the
  // process running the other tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto longest = [] {
    const std::string name(static_cast<size_t>(sysconf(_SC_HOST_NAME_MAX)), 'h');
    // The new UTS namespace confines the name to the child. Creating it and setting the name need
    // privileges; exit code 2 means that this setup failed, and 1 that the name was read wrongly.
    if (unshare(CLONE_NEWUTS) != 0 || sethostname(name.c_str(), name.size()) != 0) std::exit(2);
    std::exit(System::hostName() == name ? 0 : 1);
  };
  EXPECT_EXIT(longest(), ::testing::ExitedWithCode(0), "");
}

TEST(System, UserNamesComeFromTheUserDatabase) {
  const std::vector<std::string> entry = passwdEntry();
  ASSERT_FALSE(entry.empty()) << "no /etc/passwd line for the effective user";
  EXPECT_EQ(System::userName(), entry[0]);
  EXPECT_EQ(System::realUserName(), entry[4]);
}

TEST(System, ProcessIdIsThisProcess) {
  char link[64] = {};
  // /proc/self links to the process id. readlink adds no terminator, so the zeroed buffer and the
  // byte held back supply it.
  ASSERT_GT(readlink("/proc/self", link, sizeof link - 1), 0);
  EXPECT_EQ(System::processID(), std::atoi(link));
}

TEST(System, DateAndTimeAreLocalAndFixedWidth) {
  // The clock is read before and after the call, so a change of date in between still matches one
  // of the two.
  const std::string dateBefore = localNow("%Y.%m.%d");
  const std::string today = System::today();
  const std::string dateAfter = localNow("%Y.%m.%d");
  EXPECT_TRUE(today == dateBefore || today == dateAfter) << today;
  ASSERT_TRUE(hasShape(today, "9999.99.99")) << today;
  EXPECT_GE(numberAt(today, 5, 2), 1);
  EXPECT_LE(numberAt(today, 5, 2), 12);
  EXPECT_GE(numberAt(today, 8, 2), 1);
  EXPECT_LE(numberAt(today, 8, 2), 31);

  const std::string timeBefore = localNow("%H:%M:%S");
  const std::string time = System::time();
  const std::string timeAfter = localNow("%H:%M:%S");
  EXPECT_TRUE(time == timeBefore || time == timeAfter) << time;
  ASSERT_TRUE(hasShape(time, "99:99:99")) << time;
  EXPECT_LE(numberAt(time, 0, 2), 23);
  EXPECT_LE(numberAt(time, 3, 2), 59);
  // 60 allows for a leap second.
  EXPECT_LE(numberAt(time, 6, 2), 60);
}

TEST(System, CompilationDateHasTheBuildDateForm) {
  const std::string date = System::compilationDate();
  ASSERT_EQ(date.size(), 11u) << date;
  const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const size_t month = months.find(date.substr(0, 3));
  // A match must start at a multiple of three; "anF" is found at position 1 and is not a month.
  EXPECT_TRUE(month != std::string::npos && month % 3 == 0) << date;
  const std::string day = date.substr(4, 2);
  // A day below 10 is padded with a blank, so " 7" passes while "07" and " 0" do not.
  EXPECT_TRUE(hasShape(day, " 9") ? day[1] != '0' : hasShape(day, "99") && day[0] != '0') << date;
  EXPECT_LE(numberAt(date, 4, 2), 31);
  EXPECT_TRUE(hasShape(date.substr(3), " 99 9999") || hasShape(date.substr(3), "  9 9999")) << date;
}

TEST(System, EnsureDirSeparatorAppendsOneSlash) {
  // An empty path stays empty, since adding a slash would turn it into the root directory.
  const std::pair<std::string, std::string> cases[] = {
      {"a/b", "a/b/"}, {"a/b/", "a/b/"}, {"", ""}, {"/", "/"}, {"x", "x/"}, {"a//", "a//"}};
  // The pair is copied because the function changes its argument in place and the table is const.
  for (auto [path, expected] : cases) {
    System::ensureDirSeparator(path);
    EXPECT_EQ(path, expected);
  }
}

class SystemMkdir : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters with the name it chose, so the pattern must be a
    // writable array.
    char pattern[] = "/tmp/system_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
  }

  void TearDown() override { std::filesystem::remove_all(root); }

  void expectRefused(const std::string& path, const std::string& options) {
    expectError<FileWriteError>([&] { System::mkdir(path, options); }, "Cannot create directory",
                                "void System::mkdir(const std::string&, const std::string&)");
    try {
      // A second attempt gives access to the error itself, whose file name must be the path
      // exactly as passed.
      System::mkdir(path, options);
    } catch (const FileWriteError& error) {
      EXPECT_EQ(error.getFilename(), path);
    }
  }

  std::string root;
};

TEST_F(SystemMkdir, CreatesADirectory) {
  System::mkdir(root + "/new", "");
  EXPECT_TRUE(isDirectory(root + "/new"));
  System::mkdir(root + "/slash/", "");
  EXPECT_TRUE(isDirectory(root + "/slash"));
}

TEST_F(SystemMkdir, ReportsWhatItCannotCreate) {
  System::mkdir(root + "/there", "");
  std::ofstream(root + "/file") << "x";
  // Without options an existing directory is refused, as is a missing parent. With "-p" a regular
  // file still may not stand at the path or within it.
  expectRefused(root + "/there", "");
  expectRefused(root + "/missing/child", "");
  expectRefused(root + "/file", "-p");
  expectRefused(root + "/file/below", "-p");
  expectRefused("", "");
}

TEST_F(SystemMkdir, ParentsOptionCreatesTheWholePathAndAcceptsAnExistingOne) {
  const std::string deep = root + "/a/b//c/";
  System::mkdir(deep, "-p");
  EXPECT_TRUE(isDirectory(root + "/a/b/c"));
  // With "-p" a directory that already exists is accepted, so repeating the call must not throw.
  System::mkdir(deep, "-p");
  System::mkdir(root, "-p");
  EXPECT_TRUE(isDirectory(root + "/a/b/c"));
}

TEST_F(SystemMkdir, TakesTheNameLiterallyWithoutAShell) {
  // Run from the temporary directory, so that a shell would create its files there.
  char saved[PATH_MAX];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(chdir(root.c_str()), 0);
  // A shell would run the three touch commands in this text. It contains no slash, so taken
  // literally it names a single directory.
  const std::string name = "x; touch pwned $(touch subst) `touch tick`";
  System::mkdir(name, "");
  // The working directory belongs to the whole process, and the fixture deletes this one, so it is
  // restored before the checks.
  ASSERT_EQ(chdir(saved), 0);
  EXPECT_TRUE(isDirectory(root + "/" + name));
  struct stat status {};
  for (const char* file : {"/pwned", "/subst", "/tick"})
    EXPECT_NE(stat((root + file).c_str(), &status), 0) << file;
}

TEST_F(SystemMkdir, RefusesUnknownOptions) {
  // The option text is compared as a whole, so even "-p" followed by another option is refused,
  // and nothing may be created.
  for (const char* options : {"-m", "-p -v", "--parents", "; rm -rf /"})
    expectError<ValueError>([&] { System::mkdir(root + "/opt", options); },
                            std::string("Unknown option: ") + options,
                            "void System::mkdir(const std::string&, const std::string&)");
  EXPECT_FALSE(isDirectory(root + "/opt"));
}
