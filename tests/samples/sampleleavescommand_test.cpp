/*
 * Runs the sample-leaves command inside the test process and checks its exit status, its two text
 * streams and the files it leaves in a temporary folder. Each test passes an argument list through
 * one helper, which gathers status, output and error text into a single result. Three statuses are
 * told apart: 0 for a written set or the help text, 2 for wrong arguments, and 1 for a folder that
 * cannot be created.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextStream>

#include "samples/sampleleavescommand.h"

namespace {

struct Result {
  int status;
  QString out, err;
};

Result run(const QStringList& arguments) {
  QString out, err;
  QTextStream outStream(&out), errStream(&err);
  const int status = SampleLeavesCommand::run(arguments, outStream, errStream);
  outStream.flush();
  errStream.flush();
  return {status, out, err};
}

}  // namespace

TEST(SampleLeavesCommand, DefaultsWriteSixColourLeavesOnADarkBackground) {
  QTemporaryDir folder;
  const Result result = run({folder.path()});
  ASSERT_EQ(result.status, 0) << result.err.toStdString();
  EXPECT_EQ(result.out, "vellora-sample-leaves: 6 leaves of 1200 x 900 pixels in " + folder.path() +
                            ": leaf_01.tif .. leaf_06.tif, junctions.tsv, teeth.tsv\n");
  // Six pictures and two tables make 8 files; anything extra left in the folder would raise the
  // count.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 8);
  QFile junctions(folder.filePath("junctions.tsv"));
  ASSERT_TRUE(junctions.open(QIODevice::ReadOnly));
  // One line end more than the six leaves.
  EXPECT_EQ(junctions.readAll().count('\n'), 7);
}

TEST(SampleLeavesCommand, OptionsShapeTheSet) {
  QTemporaryDir folder;
  const Result result = run({folder.path(), "--count", "2", "--size", "400x300", "--image", "binary",
                             "--background", "light", "--format", "png", "--prefix", "oak", "--seed", "9",
                             "--teeth", "2", "--secondary", "--identical", "--no-veins", "--noise", "0",
                             "--gradient", "0", "--venation", "palmate"});
  ASSERT_EQ(result.status, 0) << result.err.toStdString();
  const QImage first(folder.filePath("oak_01.png")), second(folder.filePath("oak_02.png"));
  ASSERT_EQ(first.size(), QSize(400, 300));
  EXPECT_EQ(first, second);
  EXPECT_TRUE(first.allGray());
  EXPECT_EQ(qGray(first.pixel(0, 0)), 255);  // light background, binary
  QFile teeth(folder.filePath("teeth.tsv"));
  ASSERT_TRUE(teeth.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(teeth.readAll());
  EXPECT_EQ(text.count("oak_01.png\tsinus\t2\t"), 4);  // two teeth per side, one secondary each
  // The same sum holds for the tips marked 1: 2 teeth on each of 2 sides give 4.
  EXPECT_EQ(text.count("oak_01.png\ttip\t1\t"), 4);
}

TEST(SampleLeavesCommand, WrongArgumentsAreNamedWithTheUsage) {
  struct Case {
    QStringList arguments;
    const char* message;
  };
  // Each refusal of a value quotes the option and the value as typed. The numbers lie just outside
  // or well outside the limits in the message: count 0 is below 1, width 50 below 100, noise -1
  // below 0.
  const Case cases[] = {
      {{}, "name one output folder"},
      {{"a", "b"}, "name one output folder"},
      {{"a", "--count", "0"}, "--count 0: must be a whole number from 1 to 9999"},
      {{"a", "--size", "400by300"}, "--size 400by300: must be <width>x<height>, each from 100 to 20000 pixels"},
      {{"a", "--size", "50x300"}, "--size 50x300: must be <width>x<height>, each from 100 to 20000 pixels"},
      {{"a", "--image", "sepia"}, "--image sepia: must be one of binary, grey, colour"},
      {{"a", "--noise", "-1"}, "--noise -1: must be a number from 0 to 100"},
      {{"a", "--prefix", "../up"}, "--prefix ../up: must be 1 to 64 letters, digits, '_' or '-'"},
      {{"a", "--seed", "x"}, "--seed x: must be a whole number from 0 to 4294967295"},
      {{"a", "--colour"}, "Unknown option 'colour'."},
  };
  for (const Case& c : cases) {
    const Result result = run(c.arguments);
    EXPECT_EQ(result.status, 2) << c.message;
    // The whole error text is compared, so the message must come first and the usage must follow
    // it with nothing in between or after.
    EXPECT_EQ(result.err, "vellora-sample-leaves: " + QString(c.message) + "\n" + SampleLeavesCommand::usage());
    EXPECT_TRUE(result.out.isEmpty());
  }
}

TEST(SampleLeavesCommand, HelpPrintsTheUsage) {
  const Result result = run({"--help"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, SampleLeavesCommand::usage());
  EXPECT_TRUE(result.out.startsWith("Usage: vellora-sample-leaves <folder> [options]\n"));
}

TEST(SampleLeavesCommand, AFolderThatCannotBeMadeFailsWithStatusOne) {
  QTemporaryDir folder;
  // A regular file stands where the path needs a folder, so file/sub cannot be created whatever
  // the folder's permissions are.
  QFile blocker(folder.filePath("file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const Result result = run({folder.filePath("file/sub"), "--count", "1", "--size", "200x150"});
  EXPECT_EQ(result.status, 1);
  // The arguments themselves were valid, so no usage text follows this message.
  EXPECT_EQ(result.err, "vellora-sample-leaves: Cannot create the folder " + folder.filePath("file/sub") + "\n");
}
