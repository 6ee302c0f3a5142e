// vellora-leaves under bad input, run as a user runs it: names too long for the files the run
// makes, a folder name the mean shapes cannot take, numbers that are no numbers, errors that
// name their file, junction rows that cannot be used, and an output that cannot be written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include "plugin/tool/junctionfile.h"
#include "samples/sampleleafset.h"
#include "tests/common/programrun.h"
#include "tests/plugin/leavesrun_testing.h"
#include "tests/plugin/plugin_testing.h"

namespace {

// Light leaves of 500 x 600 pixels drawn into the folder; their file names.
QStringList drawLeaves(const QString& folder, int count, const QString& format = "tif") {
  SampleLeafSet set;
  set.count = count;
  set.format = format;
  set.imageSize = QSize(500, 600);
  set.style.background = LeafStyle::Background::Light;
  return set.write(folder);
}

QByteArray contentOf(const QString& name) {
  QFile file(name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& name, const QByteArray& content) {
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
  file.write(content);
}

}  // namespace

TEST(LeavesRunLimits, NamesTooLongForAFileOrAPathTheRunMakesAreRefusedBeforeAnythingIsWritten) {
  const QString folder = testFolder(), leavesFolder = folder + "/leaves";
  drawLeaves(leavesFolder, 1);
  // A photograph's JPEG copy in the cache, 250 bytes, with its temporary 264.
  const QString jpegs = folder + "/jpegs", photograph = QString(242, 'p') + ".jpg";
  QDir().mkpath(jpegs);
  drawLeaves(folder + "/drawn", 1, "jpg");
  ASSERT_TRUE(QFile::copy(folder + "/drawn/leaf_01.jpg", jpegs + "/" + photograph));
  // The photographs' folder names the mean shapes: 220 + 35 bytes, with the temporary 269.
  const QString named = folder + "/" + QString(220, 'f');
  drawLeaves(named, 1);
  // An output folder of 4,060 bytes, in segments a file name holds.
  QString deep = folder;
  while (deep.size() < 4060) deep += "/" + QString(std::min(200, 4059 - int(deep.size())), 'o');
  ASSERT_EQ(deep.size(), 4060);
  const QString temporary = " and, while it writes it, ";
  struct Case {
    QStringList arguments;
    QString error;
  };
  const Case cases[] = {
      {{jpegs, "--output", folder + "/o1"},
       "vellora-leaves: the photograph " + photograph +
           " is too long: the run writes .vellora-cache/" + QString(242, 'p') + "_jpg.tif" +
           temporary + QString(242, 'p') +
           "_jpg.tif.tmp<pid>_<n>, up to 264 bytes, and a file name holds at most 255\n"},
      {{leavesFolder, "--output", folder + "/o2", "--name", QString(237, 'n')},
       "vellora-leaves: the project name " + QString(237, 'n') + " is too long: the run writes " +
           QString(237, 'n') + "_landmarks.sdf" + temporary + QString(237, 'n') +
           "_landmarks.sdf.tmp<pid>_<n>, up to 265 bytes, and a file name holds at most 255\n"},
      {{leavesFolder, "--output", folder + "/o3", "--name", "n", "--prefix", QString(224, 'x')},
       "vellora-leaves: the prefix " + QString(224, 'x') + " is too long: the run writes " +
           QString(224, 'x') + "_TeethMeasures.txt" + temporary},
      {{named, "--output", folder + "/o4", "--name", "n"},
       "vellora-leaves: the photographs' folder name " + QString(220, 'f') +
           " is too long: the run writes " + QString(220, 'f') +
           "_norm_sa_sinus_peaks_ud_500_500.tif" + temporary},
      {{leavesFolder, "--output", deep},
       "vellora-leaves: the output folder " + deep +
           " is too long: the run writes leaves_TeethMeasures.txt in it" + temporary +
           "leaves_TeethMeasures.txt.tmp<pid>_<n>, a path of up to 4099 bytes, and a path holds "
           "at most 4095\n"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = leaves(c.arguments);
    EXPECT_EQ(run.status, 1) << c.arguments.join(' ').toStdString() << shown(run);
    EXPECT_TRUE(run.err.contains(c.error)) << c.error.toStdString() << shown(run);
    const QString output = c.arguments[c.arguments.indexOf("--output") + 1];
    EXPECT_FALSE(QFileInfo::exists(output)) << "nothing written: " << output.toStdString();
  }
}

TEST(LeavesRunLimits, BadNumbersAndNamesStopTheRunAtTheStartNamingWhatIsWrong) {
  const QString folder = testFolder(), photographs = folder + "/leaves";
  drawLeaves(photographs, 1);
  const QString dotted = folder + "/leaves..v2";
  drawLeaves(dotted, 1);
  // A PNG whose header's checksum is wrong: libpng complains on standard error.
  const QString broken = folder + "/broken";
  QDir().mkpath(broken);
  QImage grey(40, 30, QImage::Format_Grayscale8);
  grey.fill(90);
  ASSERT_TRUE(grey.save(broken + "/leaf.png"));
  QByteArray png = contentOf(broken + "/leaf.png");
  png[29] = char(png[29] ^ 0x5a);  // the first byte of the IHDR chunk's CRC
  writeFile(broken + "/leaf.png", png);
  // A JPEG photograph whose cache folder cannot be made: a file holds its name.
  const QString jpegs = folder + "/jpegs", blocked = folder + "/blocked";
  drawLeaves(jpegs, 1, "jpg");
  QDir().mkpath(blocked);
  writeFile(blocked + "/.vellora-cache", "in the way");
  struct Case {
    QStringList arguments;
    QString error;
  };
  const Case cases[] = {
      {{photographs, "--stringency", "nan"},
       "vellora-leaves: --stringency nan: a number from 0.05 to 1\n"},
      {{photographs, "--stringency", "inf"},
       "vellora-leaves: --stringency inf: a number from 0.05 to 1\n"},
      {{photographs, "--stringency", "-inf"},
       "vellora-leaves: --stringency -inf: a number from 0.05 to 1\n"},
      {{photographs, "--output", folder + "/o1", "--pixel-size", "inf"},
       "vellora-leaves: --pixel-size takes one or two positive numbers"},
      {{dotted, "--output", folder + "/o2", "--name", "v2"},
       "vellora-leaves: the photographs' folder name leaves..v2 may not hold \"..\": the "
       "normalisation names the mean shapes after it\n"},
      {{jpegs, "--output", blocked},
       "vellora-leaves: " + blocked + "/.vellora-cache: Cannot make the cache folder\n"},
      {{broken, "--output", folder + "/o3"},
       "vellora-leaves: no photograph can be read in " + broken + ": leaf.png: "},
  };
  for (const Case& c : cases) {
    const ProgramRun run = leaves(c.arguments);
    EXPECT_EQ(run.status, 1) << c.arguments.join(' ').toStdString() << shown(run);
    EXPECT_TRUE(run.err.contains(c.error)) << c.error.toStdString() << shown(run);
    EXPECT_FALSE(run.err.contains(QRegularExpression("(^|\n)libpng")))
        << "a loose line of the image library" << shown(run);
  }
  EXPECT_FALSE(QFileInfo::exists(folder + "/o2")) << "refused before anything was written";
  const ProgramRun run = leaves({broken, "--output", folder + "/o3"});
  EXPECT_TRUE(QRegularExpression("^vellora-leaves: no photograph can be read in [^\n]*: "
                                 "leaf.png: [^\n]*libpng error: IHDR: CRC error")
                  .match(run.err)
                  .hasMatch())
      << "the library's complaint is part of the reason" << shown(run);
}

TEST(LeavesRunLimits, APhotographsRefusedJunctionRowIsNamedOnItsLineWithItsFault) {
  const QString folder = testFolder(), photographs = folder + "/rows", output = folder + "/out";
  drawLeaves(photographs, 3);
  const QString file = photographs + "/" + SampleLeafSet::junctionFileName;
  QStringList rows = QString::fromUtf8(contentOf(file)).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(rows.size(), 4);
  rows.removeFirst();  // the header
  // A first row of four fields is no header; a point half a pixel left of the image is outside.
  rows[0] = rows[0].section('\t', 0, 3);
  rows[1] = rows[1].section('\t', 0, 0) + "\t-0.5\t" + rows[1].section('\t', 2);
  writeFile(file, (rows.join('\n') + '\n').toUtf8());
  // The longest name a project takes: with its temporary, a table's name is 255 bytes.
  const QString name = QString(223, 'n');
  const ProgramRun run = leaves({photographs, "--output", output, "--name", name});
  ASSERT_EQ(run.status, 2) << shown(run);
  const QString outside = "junctions.tsv, line 2: the point (-0.5, " +
                          rows[1].section('\t', 2, 2) + ") lies outside leaf_02.tif, which is "
                                                        "500 x 600 pixels";
  for (const QString& expected :
       {QString("\n  leaf_01.tif: left out: junctions.tsv, line 1: not a file name and four "
                "pixel coordinates\n"),
        "\n  leaf_02.tif: left out: " + outside + "\n", QString("\n  leaf_03.tif: contour of "),
        QString("\n  junctions.tsv, line 1: not a file name and four pixel coordinates\n"),
        "\n  " + outside + "\n"})
    EXPECT_TRUE(run.out.contains(expected)) << expected.toStdString() << shown(run);
  for (const char* suffix : {".vpj", "_contours.sdf", "_TeethMeasures.txt"})
    EXPECT_TRUE(QFile::exists(output + "/" + name + suffix)) << suffix;
}

TEST(LeavesRunLimits, AnOutputThatCannotBeWrittenStopsTheRunWithItsFileAndLeavesNoPhotographOut) {
  const QString folder = testFolder(), photographs = folder + "/full", output = folder + "/out";
  drawLeaves(photographs, 2);
  // Files may grow to 300 kB, as on a disk that fills: the normalisation's black images of
  // 1000 x 1000 pixels cannot be written, the stacks and tables can.
  const ProgramRun run = leaves({photographs, "--output", output}, 300000);
  EXPECT_EQ(run.status, 1) << shown(run);
  // The file and the system's reason, with the script's file and line, in the summary too.
  const QString failure = "line \\d+: message box \"Normalization stopped: " +
                          QRegularExpression::escape(output) +
                          "/full_norm_[^\\n]*\\.tif: [^\\n]*File too large\"";
  EXPECT_TRUE(QRegularExpression("host: error: " + failure).match(run.err).hasMatch())
      << shown(run);
  EXPECT_TRUE(QRegularExpression("\nvellora-leaves: the run stopped: the finishing phase \\(" +
                                 QRegularExpression::escape(output) +
                                 "/vellora-leaves-finish.script\\) ended with status 1: " +
                                 failure)
                  .match(run.out)
                  .hasMatch())
      << shown(run);
  EXPECT_FALSE(run.out.contains(": left out")) << "no photograph's fault" << shown(run);
  EXPECT_TRUE(run.out.contains("\nvellora-leaves: exit status 1\n"));
  EXPECT_FALSE(QFile::exists(output + "/full_LeafMeasures.txt")) << "a stopped run keeps none";
}

TEST(LeavesRunLimits, AJunctionFilesFirstLineIsAHeaderOnlyWithoutNumbersAndPointsStayInside) {
  const QString file = testFolder() + "/junctions.tsv";
  struct Case {
    const char* text;
    std::vector<int> row;  // x1, y1, x2, y2 of leaf.tif; none when refused
    QString problems;      // the refused lines
    QString why;           // why leaf.tif has no row: the fault of the row that named it
  };
  const QString noRow = "no row in junctions.tsv";
  const QString malformed = "junctions.tsv, line 1: not a file name and four pixel coordinates";
  const QString outside = "junctions.tsv, line 1: the point %1 lies outside leaf.tif, which is "
                          "40 x 30 pixels";
  const Case cases[] = {
      {"image\tx1\ty1\tx2\ty2\nleaf.tif\t1\t2\t3\t4\n", {1, 2, 3, 4}, "", ""},
      {"leaf.tif\tx\ty\nleaf.tif\t1\t2\t3\t4\n", {1, 2, 3, 4}, "", ""},
      {"leaf.tif\t1\t2\t3\nleaf.tif\t5\t6\t7\t8\n", {5, 6, 7, 8}, malformed, ""},
      {"leaf.tif\t1\t2\t3\n", {}, malformed, malformed},
      {"image\tx1\t2\tx2\ty2\n", {}, malformed, noRow},
      {"leaf.tif\t1\t2\t3\t4\n", {1, 2, 3, 4}, "", ""},
      {"leaf.tif\t39.9\t29.9\t0\t0\n", {39, 29, 0, 0}, "", ""},
      {"leaf.tif\t-0.5\t2\t3\t4\n", {}, outside.arg("(-0.5, 2)"), outside.arg("(-0.5, 2)")},
      {"leaf.tif\t1\t2\t-1\t4\n", {}, outside.arg("(-1, 4)"), outside.arg("(-1, 4)")},
      {"leaf.tif\t40\t2\t3\t4\n", {}, outside.arg("(40, 2)"), outside.arg("(40, 2)")},
      {"leaf.tif\t1\t2\t3\t30\n", {}, outside.arg("(3, 30)"), outside.arg("(3, 30)")},
      {"", {}, "", noRow},
  };
  for (const Case& c : cases) {
    writeFile(file, c.text);
    JunctionFile junctions({{"leaf.tif", QSize(40, 30)}});
    ASSERT_TRUE(junctions.read(file));
    const auto row = junctions.getRows().find("leaf.tif");
    const std::vector<int> read = row == junctions.getRows().end()
                                      ? std::vector<int>()
                                      : std::vector<int>{row->second.x1, row->second.y1,
                                                         row->second.x2, row->second.y2};
    EXPECT_EQ(read, c.row) << c.text;
    EXPECT_EQ(junctions.getProblems().join('\n'), c.problems) << c.text;
    if (c.row.empty()) {
      EXPECT_EQ(junctions.whyNoRow("leaf.tif"), c.why) << c.text;
    }
  }
}
