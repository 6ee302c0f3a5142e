// vellora-leaves run as a user runs it, without a display, on drawn sample leaves: the whole
// road checked against the leaves' teeth truth, the bad inputs it refuses or leaves out, the
// settings it hands the pages, and its exit statuses.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include "host/host.h"
#include "samples/sampleleafset.h"
#include "tests/common/programrun.h"
#include "tests/plugin/measures_testing.h"
#include "tests/plugin/leavesrun_testing.h"
#include "tests/plugin/plugin_testing.h"

namespace {

// Draws count leaves on a light background into folder; the file names.
QStringList drawLeaves(const QString& folder, int count, QSize size, int teeth = -1,
                       quint32 seed = 1, const QString& format = "tif") {
  // Seed and teeth per side are passed through because some tests depend on one particular
  // outline: the single sinus test needs fourteen teeth a side with seed 7 to get a sinus that
  // stands alone.
  SampleLeafSet set;
  set.format = format;
  set.seed = seed;
  set.count = count;
  set.imageSize = size;
  set.teethPerSide = teeth;
  set.style.background = LeafStyle::Background::Light;
  return set.write(folder);
}

// A file that cannot be opened reads as an empty string, so a check that expects some text in it
// fails with no separate test for its existence.
QString readText(const QString& name) {
  QFile file(name);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A failed ASSERT leaves this helper but not the test that called it: the test is marked as failed
// and runs on.
void writeText(const QString& name, const QByteArray& text) {
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text);
}

// Every true tip and sinus of every leaf found within a twentieth of the leaf's length, and no
// other (tests/plugin/data/measures/check_teeth.py is the oracle).
void expectTheTruth(const QString& stack, const QString& photographs, int leaves) {
  // The checker's report comes back through this string, also when its status is not 0, so a
  // failure shows what the checker printed.
  QString report;
  ASSERT_EQ(
      runCheck("check_teeth.py", {stack, photographs + "/" + SampleLeafSet::teethFileName}, report),
      0)
      << report.toStdString();
  // Captures 2 to 4 are the true, found and matched tips, 5 to 7 the same for sinuses. True equal
  // to matched means none was missed; found equal to matched means none is stray. With "tips 12
  // found 13 matched 12" the first check passes and the second fails on one stray tip. The
  // multiline option lets ^ and $ work on each line of the report.
  const QRegularExpression line(
      "^(\\S+): tips (\\d+) found (\\d+) matched (\\d+), sinuses (\\d+) found (\\d+) matched "
      "(\\d+)$",
      QRegularExpression::MultilineOption);
  // Counts the lines that matched. Without the comparison at the end, a report with no line of the
  // expected form would run the loop zero times and pass.
  int seen = 0;
  for (auto m = line.globalMatch(report); m.hasNext(); ++seen) {
    const QRegularExpressionMatch leaf = m.next();
    EXPECT_EQ(leaf.captured(2), leaf.captured(4)) << "tips of " << leaf.captured(1).toStdString();
    EXPECT_EQ(leaf.captured(3), leaf.captured(4))
        << "stray tips on " << leaf.captured(1).toStdString();
    EXPECT_EQ(leaf.captured(5), leaf.captured(7))
        << "sinuses of " << leaf.captured(1).toStdString();
    EXPECT_EQ(leaf.captured(6), leaf.captured(7))
        << "stray sinuses on " << leaf.captured(1).toStdString();
  }
  EXPECT_EQ(seen, leaves) << report.toStdString();
}

}  // namespace

TEST(LeavesRun, LightLeavesOf600x700GoThroughEveryModuleWithTheirTeethFound) {
  const QString folder = testFolder(), photographs = folder + "/light", output = folder + "/out";
  drawLeaves(photographs, 3, QSize(600, 700));
  // The neighbourhood is set away from the page's 25 while the background is left to the program,
  // so the summary has to show one value given by the user and one chosen from the photographs,
  // each beside the page's default.
  const ProgramRun run =
      leaves({photographs, "--output", output, "--sinus-neighbourhood", "16", "--pictures"});
  ASSERT_EQ(run.status, 0) << shown(run);
  EXPECT_TRUE(
      run.out.contains("vellora-leaves: background light, chosen from the photographs: "
                       "their borders are lighter than their middles"))
      << shown(run);
  EXPECT_TRUE(run.out.contains("--sinus-neighbourhood 16 (the page's default: 25)\n"));
  EXPECT_TRUE(run.out.contains("--background light (the page's default: dark)\n"));
  for (const char* leaf : {"leaf_01", "leaf_02", "leaf_03"}) {
    // Counts that depend on the drawn outline are matched by \d+, but the secondary teeth must be
    // 0. The line has to end in "measured", which tells that the leaf went through the last
    // module.
    EXPECT_TRUE(QRegularExpression(QString("\n  %1.tif: contour of \\d+ vertices, \\d+ sinuses, "
                                           "\\d+ tips, teeth ranked \\d+ primary, 0 secondary, "
                                           "measured\n")
                                       .arg(leaf))
                    .match(run.out)
                    .hasMatch())
        << leaf << shown(run);
    // A picture's name is the photograph's whole file name with .png added, so leaf_01.tif gives
    // leaf_01.tif.png, and it keeps the photograph's size.
    const QImage picture(output + "/pictures/" + leaf + ".tif.png");
    EXPECT_EQ(picture.size(), QSize(600, 700)) << leaf;
  }
  expectTheTruth(output + "/light.sdf", photographs, 3);
  EXPECT_TRUE(run.out.contains("vellora-leaves: exit status 0\n"));
  for (const char* file :
       {"light.sdf", "light.vpj", "light_contours.sdf", "light_LeafMeasures.txt",
        "light_TeethMeasures.txt", "light_norm_cl_sinus_ho_1.sdf", "vellora-leaves-contours.script",
        "vellora-leaves-landmarks.script", "vellora-leaves-finish.script", "light_landmarks.sdf",
        "vellora-leaves.log", "pictures/leaf_02.tif.png",
        "pictures/mean-shapes/light_norm_cl_sinus_ho_1_01.tif.png"})
    EXPECT_TRUE(run.out.contains(QString("\n  %1\n").arg(file))) << file << " listed as written";
  EXPECT_TRUE(readText(output + "/vellora-leaves-contours.script")
                  .contains("\nclick lightBackgroundButton\n"));
  EXPECT_TRUE(readText(output + "/vellora-leaves-landmarks.script")
                  .contains("\nset neighbourhoodSpinBox 16\n"));
  // Qt's offscreen platform warns about propagateSizeHints when windows are shown without a
  // display. Neither stream may pass that warning on to the user.
  EXPECT_FALSE(run.out.contains("propagateSizeHints") || run.err.contains("propagateSizeHints"));

  // The console shows the run's own lines; the host's commands and boxes are in the log.
  EXPECT_FALSE(run.out.contains("> module") || run.out.contains("host: message box"));
  // A bound on the number of lines, so that a host transcript leaking to the console fails even if
  // it holds neither of the texts checked above.
  EXPECT_LT(run.out.count('\n'), 80) << shown(run);
  EXPECT_TRUE(run.out.contains("vellora-leaves: Extract Sinus\nvellora-leaves: Extract Tips\n"));
  EXPECT_TRUE(run.out.contains("vellora-leaves: the whole transcript of the run is in " + output +
                               "/vellora-leaves.log\n"));
  // What was kept off the console has to be in the log, so the two checks together show that the
  // transcript was moved and not lost.
  const QString log = readText(output + "/vellora-leaves.log");
  EXPECT_TRUE(log.contains("\n> module 3\n") && log.contains("host: message box"));
  EXPECT_TRUE(log.contains("vellora-leaves: exit status 0\n"));

  // The landmark and finishing phases replayed in the host on the saved contours give the same
  // stack.
  const QString stack = readText(output + "/light.sdf");
  // The stack is read first and then removed, so the file compared at the end can only be one that
  // the replay wrote.
  ASSERT_TRUE(QFile::remove(output + "/light.sdf"));
  HostOptions options;
  // The folder option also takes a saved stack: the replay starts from the contours and skips the
  // contour phase.
  options.folder = output + "/light_contours.sdf";
  options.plugin = pluginFile();
  options.timeout = 120;
  Host host(options);
  ASSERT_EQ(host.start(), "");
  testing::internal::CaptureStdout();
  int replayed = host.runScript(output + "/vellora-leaves-landmarks.script");
  // The finishing script works on what the landmark script left in the same host, so it is run
  // only when that one returned 0. Either failure ends up in the one status checked below.
  if (replayed == 0) replayed = host.runScript(output + "/vellora-leaves-finish.script");
  const std::string replay = testing::internal::GetCapturedStdout();
  EXPECT_EQ(replayed, 0) << replay;
  EXPECT_EQ(readText(output + "/light.sdf"), stack);
  host.close();
}

TEST(LeavesRun, ATwelveMegapixelJpegGoesThroughAtThePagesNeighbourhoodMeasuredInPixels) {
  const QString folder = testFolder(), photographs = folder + "/large", output = folder + "/out";
  drawLeaves(photographs, 1, QSize(4000, 3000), -1, 1, "jpg");
  // As a camera or scanner that records no physical size writes it: JFIF density unit none,
  // densities 1 and 1 (QImage records the screen's resolution).
  QFile drawn(photographs + "/leaf_01.jpg");
  ASSERT_TRUE(drawn.open(QIODevice::ReadOnly));
  QByteArray jpeg = drawn.readAll();
  drawn.close();
  // The length 5 is given because the identifier ends in a zero byte, at which a plain literal
  // would be cut off. indexOf gives -1 when the marker is missing, and a marker at 0 would not be
  // a JPEG's start, hence the check for more than 0.
  const int jfif = jpeg.indexOf(QByteArray("JFIF\0", 5));
  ASSERT_GT(jfif, 0);
  // Behind the five bytes of the identifier come two of version, so offset 7 is the density unit,
  // followed by two bytes for each density. The five new bytes are unit 0 and the densities 0,1
  // and 0,1, high byte first. As many bytes go in as come out, so the rest of the file keeps its
  // place.
  jpeg.replace(jfif + 7, 5, QByteArray("\0\0\1\0\1", 5));
  writeText(photographs + "/leaf_01.jpg", jpeg);
  // Taken before the run and with hidden entries, so a cache folder with a leading dot made among
  // the photographs would show up in the comparison below.
  const QStringList inputs = QDir(photographs).entryList(QDir::AllEntries | QDir::Hidden);
  const ProgramRun run = leaves({photographs, "--output", output});
  ASSERT_EQ(run.status, 0) << shown(run);
  // At the page's own value the setting is printed without the "(the page's default: ...)" that a
  // changed one carries.
  EXPECT_TRUE(run.out.contains("--sinus-neighbourhood 25\n"));
  expectTheTruth(output + "/large.sdf", photographs, 1);
  // The photographs' folder is only read: the JPEG's copy is made in the output folder.
  EXPECT_EQ(QDir(photographs).entryList(QDir::AllEntries | QDir::Hidden), inputs);
  EXPECT_TRUE(run.out.contains("\n  .vellora-cache/leaf_01_jpg.tif\n")) << shown(run);
  // A JPEG without a physical size (JFIF density unit none): lengths in pixels, said so.
  EXPECT_TRUE(
      run.out.contains("the photographs carry no physical pixel size: lengths and areas "
                       "are in pixels; --pixel-size W[,H] --unit SYMBOL sets one"));
  const QStringList rows = readText(output + "/large_LeafMeasures.txt").split('\n');
  ASSERT_GE(rows.size(), 2);
  // The column is found by its heading, not by a position. If the heading is missing, indexOf
  // gives -1 and value() an empty string, so the check fails instead of reading out of range.
  const int calibration = rows[0].split('\t').indexOf("Calibration");
  EXPECT_EQ(rows[1].split('\t').value(calibration), "1.00000");
}

TEST(LeavesRun, UnreadablePhotographsAndUnusableJunctionRowsAreNamedLeftOutAndListed) {
  const QString folder = testFolder(), photographs = folder + "/mixed", output = folder + "/out";
  const QStringList files = drawLeaves(photographs, 3, QSize(500, 600));
  // Two kinds of unreadable photograph: an empty file, and below one that begins as a proper TIFF
  // but breaks off halfway.
  writeText(photographs + "/leaf_04.tif", "");
  QFile whole(photographs + "/" + files[0]);
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  const QByteArray truncated = whole.readAll();
  writeText(photographs + "/leaf_05.tif", truncated.left(truncated.size() / 2));
  QString junctions = readText(photographs + "/" + SampleLeafSet::junctionFileName);
  junctions.replace(QRegularExpression("leaf_03.tif\t(\\d+)"), "leaf_03.tif\t9999");
  junctions += "leaf_01.tif\t1\t2\t3\t4\nnothere.tif\t1\t2\t3\t4\nleaf_02.tif 1 2 3 4\n";
  writeText(photographs + "/" + SampleLeafSet::junctionFileName, junctions.toUtf8());
  const ProgramRun run = leaves({photographs, "--output", output});
  // Status 2 stands for a run that finished but left photographs out; the tests expect 1 when it
  // stopped or nothing was left to measure.
  ASSERT_EQ(run.status, 2) << shown(run);
  for (const char* expected :
       {"\n  leaf_01.tif: contour of ", "\n  leaf_02.tif: contour of ",
        "\n  leaf_03.tif: left out: junctions.tsv, line 4: the point (9999, ",
        "\n  leaf_04.tif: left out: ",
        "\n  leaf_05.tif: left out: ", "\n  junctions.tsv, line 4: the point (9999, ",
        "\n  junctions.tsv, line 5: a second row for leaf_01.tif (the first, on line 2, is used)\n",
        "\n  junctions.tsv, line 6: nothere.tif names no photograph of the folder\n",
        "\n  junctions.tsv, line 7: not a file name and four pixel coordinates\n",
        "vellora-leaves: exit status 2\n"})
    EXPECT_TRUE(run.out.contains(expected)) << expected << shown(run);
  // [^\n]* keeps the match on one line, so the name has to occur a second time, inside the reason,
  // and not just in front of it.
  EXPECT_TRUE(
      QRegularExpression("\n  leaf_04.tif: left out: [^\n]*leaf_04.tif").match(run.out).hasMatch())
      << "the reason names the file";
  EXPECT_TRUE(
      QRegularExpression("\n  leaf_05.tif: left out: [^\n]*leaf_05.tif").match(run.out).hasMatch());
}

TEST(LeavesRun, WithoutAJunctionFileTheRunStopsAfterTheContoursAndSaysWhereTheyAre) {
  const QString folder = testFolder(), photographs = folder + "/bare", output = folder + "/out";
  drawLeaves(photographs, 1, QSize(400, 500));
  // Drawing the leaves also writes their junction file, so it has to be deleted to get a folder
  // without one.
  QFile::remove(photographs + "/" + SampleLeafSet::junctionFileName);
  const ProgramRun run = leaves({photographs, "--output", output});
  EXPECT_EQ(run.status, 1) << shown(run);
  EXPECT_TRUE(
      run.out.contains("vellora-leaves: the run stopped: no junction file: the "
                       "blade-petiole junctions are missing (" +
                       photographs +
                       "/junctions.tsv, a row per photograph: image, x1, "
                       "y1, x2, y2); the contours are saved in " +
                       output + "/bare_contours.sdf\n"))
      << shown(run);
  // Contours need no junctions, so this phase completes and its stack is on disk when the run
  // stops. The user can go on from it with --from and --junctions.
  EXPECT_TRUE(
      readText(output + "/bare_contours.sdf").contains("MODELITEM \"Contour\" \"leaf_01\";"));
  EXPECT_TRUE(run.out.contains("\n  leaf_01.tif: contour of ")) << "the contour is told";
  EXPECT_TRUE(run.out.contains("not measured\n"));
}

// The rows of the tables a run wrote, by table.
std::map<QString, QString> tablesOf(const QString& output, const QString& name) {
  // The key is the table's suffix and not its path, so the maps of two runs with different output
  // folders can be compared with ==.
  std::map<QString, QString> tables;
  for (const char* table : {"_LeafMeasures.txt", "_TeethMeasures.txt"})
    tables[table] = readText(output + "/" + name + table);
  return tables;
}

// The photographs of a folder and their junction rows in another, but those named.
void copyPhotographs(const QString& from, const QString& to, const QStringList& except) {
  ASSERT_TRUE(QDir().mkpath(to));
  for (const QString& file : QDir(from).entryList({"*.tif"}, QDir::Files))
    if (!except.contains(file)) ASSERT_TRUE(QFile::copy(from + "/" + file, to + "/" + file));
  // Rows of the excluded photographs are dropped too, since a row that names no photograph of the
  // folder would be reported as a problem. The heading passes, and so does the empty piece behind
  // the last line break, which makes join restore that break.
  QStringList rows;
  for (const QString& row : readText(from + "/" + SampleLeafSet::junctionFileName).split('\n'))
    if (!except.contains(row.section('\t', 0, 0))) rows << row;
  writeText(to + "/" + SampleLeafSet::junctionFileName, rows.join('\n').toUtf8());
}

// The photograph's junction row made a single point, its first junction twice (a double click):
// its petiole holds no stretch, and the blade check fails on its apex. The row as it was.
QString collapseJunctions(const QString& folder, const QString& photograph) {
  const QString file = folder + "/" + SampleLeafSet::junctionFileName;
  QStringList rows = readText(file).split('\n');
  QString was;
  for (QString& row : rows) {
    QStringList fields = row.split('\t');
    // Skips the heading, the other photographs and the empty piece at the end, which has no five
    // fields.
    if (fields.size() != 5 || fields[0] != photograph) continue;
    was = row;
    // The second point takes the first one's coordinates: "leaf_06.tif 10 20 30 40" becomes
    // "leaf_06.tif 10 20 10 20". The row was saved before, so the caller can put the second point
    // back. If no row matches, the returned string is empty.
    fields[3] = fields[1];
    fields[4] = fields[2];
    row = fields.join('\t');
  }
  writeText(file, rows.join('\n').toUtf8());
  return was;
}

TEST(LeavesRun, ALeafThatFailsTheBladeCheckIsLeftOutAloneAndCanBeFinishedFromItsLandmarks) {
  // The sixth leaf's junctions fall on one point; the drawn outlines step diagonally from pixel
  // to pixel.
  const QString folder = testFolder(), six = folder + "/six", five = folder + "/five";
  drawLeaves(six, 6, QSize(600, 700), -1, 7);
  const QStringList drawn = collapseJunctions(six, "leaf_06.tif").split('\t');
  // An empty row splits into one field, so this also shows that the photograph was found. The
  // fields are the name, x1, y1, x2, y2, as used for the correction by hand below.
  ASSERT_EQ(drawn.size(), 5);
  copyPhotographs(six, five, {"leaf_06.tif"});
  // The same options go to every run of this test. Without the common --name the tables would be
  // named after the folders six and five, and tablesOf would not find them under one name.
  const QStringList options{"--sinus-neighbourhood", "4", "--name", "leaves"};
  const QString all = folder + "/all", landmarks = all + "/leaves_landmarks.sdf";
  const ProgramRun run = leaves(QStringList{six, "--output", all, "--pictures"} + options);
  EXPECT_EQ(run.status, 2) << shown(run);
  EXPECT_TRUE(run.out.contains("\n  leaf_06.tif: left out: the blade check found:\n    "))
      << shown(run);
  EXPECT_EQ(run.out.count(": left out: "), 1) << "only the failing leaf";
  EXPECT_EQ(run.out.count(QRegularExpression("\n  leaf_0[1-5].tif: contour of [^\n]*, measured\n")),
            5);
  EXPECT_TRUE(QRegularExpression("\n  \\S*vellora-host " + QRegularExpression::escape(landmarks) +
                                 " --plugin \\S+\n")
                  .match(run.out)
                  .hasMatch())
      << shown(run);
  // The command suggested to the user repeats the options of this run and sends the output to a
  // new folder, so following it neither changes a setting nor writes over this run's files.
  EXPECT_TRUE(run.out.contains("  vellora-leaves --from " + landmarks + " --output " + all +
                               "-finished --pictures --sinus-neighbourhood 4 --name leaves\n"));
  EXPECT_EQ(QImage(all + "/pictures/left-out/leaf_06.tif.png").size(), QSize(600, 700));
  const QString saved = readText(landmarks);
  EXPECT_TRUE(saved.contains("MODELITEM \"Primary Peak\" \"leaf_06\";")) << "its landmarks kept";

  // The others get what a run without the failing photograph gives them.
  const ProgramRun without = leaves(QStringList{five, "--output", folder + "/without"} + options);
  ASSERT_EQ(without.status, 0) << shown(without);
  const std::map<QString, QString> tables = tablesOf(all, "leaves");
  EXPECT_EQ(tables, tablesOf(folder + "/without", "leaves"));
  // Two empty tables would be equal as well, so a row of one of the leaves is asked for.
  EXPECT_TRUE(tables.at("_TeethMeasures.txt").contains("\tleaf_05\t"));

  // Finished from the saved landmarks: the same tables; corrected by hand: the sixth leaf's
  // rows too.
  const ProgramRun again =
      leaves(QStringList{"--from", landmarks, "--output", folder + "/again"} + options);
  EXPECT_EQ(again.status, 2) << shown(again);
  EXPECT_EQ(tablesOf(folder + "/again", "leaves"), tables);
  EXPECT_EQ(readText(landmarks), saved) << "the stack it starts from is only read";
  // Made to fail by hand (a tip of the third leaf deleted): that leaf alone is left out.
  QString broken = saved;
  // The pattern keeps the item's heading and the space before its data as \1 and drops the first
  // "x,y " pair: " 10,20 30,40" becomes " 30,40". The leaf then has one tip fewer than its sinuses
  // call for.
  broken.replace(QRegularExpression("(MODELITEM \"Primary Peak\" \"leaf_03\";\nMODELITEMDATA\n "
                                    ")\\d+,\\d+ "),
                 "\\1");
  // Had the pattern not matched, the text would be unchanged and the run below would test nothing
  // new.
  ASSERT_NE(broken, saved);
  writeText(all + "/broken.sdf", broken.toUtf8());
  const ProgramRun failing =
      leaves(QStringList{"--from", all + "/broken.sdf", "--output", folder + "/broken"} + options);
  EXPECT_EQ(failing.status, 2) << shown(failing);
  EXPECT_TRUE(
      failing.out.contains("\n  leaf_03.tif: left out: the blade check found:\n    the "
                           "tips number "))
      << shown(failing);
  EXPECT_EQ(failing.out.count(": left out: "), 2) << "the sixth leaf too, as before";
  // The filter keeps the rows of leaves and drops the heading. The expected rows are the first
  // run's without leaf_03, taken out by a lookahead that refuses any row holding its name between
  // tabs, so the remaining leaves must keep their exact values.
  const QStringList brokenRows =
      readText(folder + "/broken/leaves_LeafMeasures.txt").split('\n').filter("\tleaf_0");
  QStringList expected = tables.at("_LeafMeasures.txt").split('\n').filter("\tleaf_0");
  expected = expected.filter(QRegularExpression("^(?!.*\tleaf_03\t)"));
  EXPECT_EQ(brokenRows, expected);

  // Corrected by hand: the sixth leaf's second junction put back where it was drawn.
  QString corrected = saved;
  // The saved petiole holds the same point twice, x1,y1 x1,y1, because of the collapsed junctions.
  // The second pair becomes the x2,y2 of the row as drawn. Each arg call fills in its coordinates
  // in one pass, so none is taken for a marker.
  corrected.replace(
      QString("MODELITEM \"Petiole\" \"leaf_06\";\nMODELITEMDATA\n %1,%2 %1,%2;")
          .arg(drawn[1], drawn[2]),
      QString("MODELITEM \"Petiole\" \"leaf_06\";\nMODELITEMDATA\n %1,%2 %3,%4;")
          .arg(drawn[1], drawn[2], drawn[3], drawn[4]));
  ASSERT_NE(corrected, saved);
  writeText(all + "/corrected.sdf", corrected.toUtf8());
  const ProgramRun fixed = leaves(
      QStringList{"--from", all + "/corrected.sdf", "--output", folder + "/fixed"} + options);
  // With the petiole corrected no leaf is left out any more, so the status goes from 2 to 0.
  EXPECT_EQ(fixed.status, 0) << shown(fixed);
  const QStringList fixedRows = readText(folder + "/fixed/leaves_LeafMeasures.txt").split('\n');
  // The first five leaves must keep their rows although a sixth is now measured with them; one
  // leaf's measures may not depend on the others.
  QStringList others = fixedRows.filter(QRegularExpression("\tleaf_0[1-5]\t"));
  EXPECT_EQ(others, tables.at("_LeafMeasures.txt").split('\n').filter("\tleaf_0"));
  EXPECT_EQ(fixedRows.filter("\tleaf_06\t").size(), 1) << fixedRows.join('\n').toStdString();
}

TEST(LeavesRun, WhenEveryLeafFailsTheBladeCheckNothingGoesOn) {
  const QString folder = testFolder(), photographs = folder + "/one", output = folder + "/out";
  drawLeaves(photographs, 1, QSize(500, 700), -1, 5);
  collapseJunctions(photographs, "leaf_01.tif");
  const ProgramRun run = leaves({photographs, "--output", output, "--pictures"});
  // Status 1 and not 2: with its one photograph left out, the run has no result to give.
  EXPECT_EQ(run.status, 1) << shown(run);
  EXPECT_TRUE(run.out.contains("\n  leaf_01.tif: left out: the blade check found:\n"));
  EXPECT_TRUE(run.out.contains("\nvellora-leaves: every photograph was left out\n"));
  // The finishing phase must not even be prepared, so its script is absent. The leaf's picture
  // goes to left-out and not among those of the finished leaves.
  EXPECT_FALSE(QFileInfo::exists(output + "/vellora-leaves-finish.script"));
  EXPECT_FALSE(QFileInfo::exists(output + "/pictures/leaf_01.tif.png"));
  EXPECT_TRUE(QFileInfo::exists(output + "/pictures/left-out/leaf_01.tif.png"));
}

TEST(LeavesRun, APhotographAModuleStopsOnIsLeftOutAndTheRunGoesOn) {
  const QString folder = testFolder(), photographs = folder + "/tiny";
  drawLeaves(photographs, 2, QSize(400, 500));
  // At 4 by 4 pixels the image is below the 5 by 5 that Extract Contour needs, yet it can be read,
  // so the failure comes from the module and not from loading.
  QImage tiny(4, 4, QImage::Format_Grayscale8);
  tiny.fill(200);
  ASSERT_TRUE(tiny.save(photographs + "/tiny.png"));
  QFile rows(photographs + "/" + SampleLeafSet::junctionFileName);
  ASSERT_TRUE(rows.open(QIODevice::Append));
  // Both points lie inside the 4 by 4 image, so the row is accepted and cannot be the reason for
  // leaving the photograph out. Closing the file flushes the row before the program reads it.
  rows.write("tiny.png\t1\t1\t2\t2\n");
  rows.close();
  const ProgramRun run =
      leaves({photographs, "--output", folder + "/out", "--background", "light", "--pictures"});
  EXPECT_EQ(run.status, 2) << shown(run);
  EXPECT_TRUE(
      run.out.contains("\n  tiny.png: left out: Slice \"tiny\" is smaller than the 5 by 5 "
                       "pixels of the watershed marker frame (at Extract Contour)\n"))
      << shown(run);
  EXPECT_EQ(run.out.count(QRegularExpression("\n  leaf_0[12].tif: contour of [^\n]*, measured\n")),
            2)
      << shown(run);
  // A photograph left out is told in the summary and is no error of the run, so the error stream
  // may not speak of one.
  EXPECT_FALSE(run.err.contains("error")) << shown(run);
  EXPECT_EQ(QImage(folder + "/out/pictures/left-out/tiny.png.png").size(), QSize(4, 4))
      << "the photograph alone";
}

TEST(LeavesRun, FilesWrittenAreListedWhenTheOutputFolderLiesInsideThePhotographs) {
  const QString photographs = testFolder() + "/here";
  drawLeaves(photographs, 1, QSize(400, 500));
  ProgramRun::Settings settings;
  // The program is started inside the photographs' folder with "." as its argument and no
  // --output, so the files it writes have to be told apart from the photographs around them. Their
  // names come from the folder's real name, "here", and not from the dot.
  settings.folder = photographs;
  settings.timeout = 240000;
  const ProgramRun run = runProgram(VELLORA_LEAVES_PROGRAM, {"."}, settings);
  EXPECT_EQ(run.status, 0) << shown(run);
  for (const char* file :
       {"\n  here.sdf\n", "\n  here_LeafMeasures.txt\n", "\n  vellora-leaves.log\n"})
    EXPECT_TRUE(run.out.contains(file)) << file << shown(run);
  EXPECT_FALSE(run.out.contains("\n  leaf_01.tif\n")) << "the photograph is no file written";
}

TEST(LeavesRun, ASecondRunRemovesWhatTheFirstWroteAndNothingElse) {
  // PNG photographs, whose TIFF copies in the output folder's cache the saved stack reads.
  const QString folder = testFolder(), output = folder + "/out", photographs = output + "/leaves";
  drawLeaves(photographs, 2, QSize(400, 500), -1, 1, "png");
  writeText(output + "/notes.txt", "mine");
  const ProgramRun first = leaves({photographs, "--output", output, "--pictures"});
  ASSERT_EQ(first.status, 0) << shown(first);
  const QString means = output + "/pictures/mean-shapes/leaves_norm_cl_sinus_ho_1_01.tif.png";
  ASSERT_TRUE(QFile::exists(means));
  ASSERT_TRUE(QFile::exists(output + "/leaves_norm_cl_sinus_ho_1.sdf"));
  // Kept to show that the second run leaves this stack unchanged, although the first run wrote it
  // and the files around it are removed.
  const QString landmarks = readText(output + "/leaves_landmarks.sdf");
  // A run refused once the host has started removes nothing.
  EXPECT_EQ(leaves({photographs, "--output", output, "--neighbor-rank", "9"}).status, 1);
  EXPECT_TRUE(QFileInfo::exists(means));
  // From the first run's landmarks into the same folder, with other mean shapes.
  const ProgramRun second = leaves({"--from", output + "/leaves_landmarks.sdf", "--output", output,
                                    "--normalization", "averages", "--pictures"});
  ASSERT_EQ(second.status, 0) << shown(second);
  EXPECT_FALSE(QFileInfo::exists(means));
  EXPECT_FALSE(QFileInfo::exists(output + "/leaves_norm_cl_sinus_ho_1.sdf"));
  EXPECT_FALSE(QFileInfo::exists(output + "/leaves_contours.sdf"));
  EXPECT_TRUE(QFileInfo::exists(output + "/leaves.sdf"));
  EXPECT_EQ(QImage(output + "/pictures/leaf_01.png.png").size(), QSize(400, 500))
      << "drawn again from the cache the stack reads";
  EXPECT_EQ(readText(output + "/leaves_landmarks.sdf"), landmarks) << "the stack it started from";
  EXPECT_EQ(readText(output + "/notes.txt"), "mine");
  EXPECT_TRUE(QFileInfo::exists(photographs + "/leaf_01.png"));
  EXPECT_TRUE(QFileInfo::exists(photographs + "/" + SampleLeafSet::junctionFileName));
  // The list names what the second run wrote. The landmark stack was its input and so is missing
  // from it, while leaves.sdf was written anew.
  const QString listed = readText(output + "/vellora-leaves-written.txt");
  EXPECT_TRUE(listed.contains("leaves.sdf\n"));
  EXPECT_FALSE(listed.contains("leaves_landmarks.sdf\n"));
}

TEST(LeavesRun, PicturesNeverOverwriteOneAnotherAndSwappedJunctionsAreNamed) {
  const QString folder = testFolder(), photographs = folder + "/names", output = folder + "/out";
  drawLeaves(photographs, 2, QSize(400, 500));
  drawLeaves(folder + "/png", 1, QSize(400, 500), -1, 3, "png");
  // The names are picked to collide. The picture of x.tif is called x.tif.png, just like the other
  // photograph, whose own picture becomes x.tif.png.png. The second rename gives a photograph the
  // name of a mean shape, so their pictures would share a path if the mean shapes had no folder of
  // their own.
  ASSERT_TRUE(QFile::rename(photographs + "/leaf_02.tif", photographs + "/x.tif"));
  ASSERT_TRUE(QFile::copy(folder + "/png/leaf_01.png", photographs + "/x.tif.png"));
  ASSERT_TRUE(QFile::rename(photographs + "/leaf_01.tif",
                            photographs + "/names_norm_cl_sinus_ho_1_01.tif"));
  QStringList rows = readText(photographs + "/" + SampleLeafSet::junctionFileName).split('\n');
  QString junctions;
  for (const QString& row : rows) {
    QStringList cells = row.split('\t');
    if (cells.size() != 5) continue;
    // Besides the new name, the row gets its points in reverse: x2, y2 come first and x1, y1
    // second. The run must notice this, put them in order and name the photograph.
    if (cells[0] == "leaf_01.tif")
      cells =
          QStringList{"names_norm_cl_sinus_ho_1_01.tif", cells[3], cells[4], cells[1], cells[2]};
    if (cells[0] == "leaf_02.tif") cells[0] = "x.tif";
    junctions += cells.join('\t') + '\n';
  }
  // The text ends in a line break, so its last piece is empty and section -2 is the last row with
  // data, that of the single PNG leaf. Its name is changed to the one the copy was given.
  junctions += readText(folder + "/png/" + SampleLeafSet::junctionFileName)
                   .section('\n', -2, -2)
                   .replace("leaf_01.png", "x.tif.png") +
               '\n';
  writeText(photographs + "/" + SampleLeafSet::junctionFileName, junctions.toUtf8());
  const ProgramRun run = leaves({photographs, "--output", output, "--pictures"});
  EXPECT_EQ(run.status, 0) << shown(run);
  EXPECT_TRUE(
      run.out.contains("the junction points of 1 photograph "
                       "(names_norm_cl_sinus_ho_1_01.tif) put in the order"))
      << shown(run);
  for (const char* picture : {"x.tif.png", "x.tif.png.png", "names_norm_cl_sinus_ho_1_01.tif.png"})
    EXPECT_EQ(QImage(output + "/pictures/" + picture).size(), QSize(400, 500)) << picture;
  // Loading the picture from the mean-shapes folder shows that it exists beside the photograph's
  // picture of the same name.
  EXPECT_FALSE(
      QImage(output + "/pictures/mean-shapes/names_norm_cl_sinus_ho_1_01.tif.png").isNull());
}

TEST(LeavesRun, FromTakesOnlyAStackARunSavedAndNeverWritesOverIt) {
  const QString folder = testFolder(), photographs = folder + "/one", output = folder + "/out";
  drawLeaves(photographs, 1, QSize(400, 500));
  // One complete run supplies the three stacks the cases use: contours, landmarks and the finished
  // one.
  ASSERT_EQ(leaves({photographs, "--output", output}).status, 0);
  writeText(folder + "/broken.sdf", "not a stack\n");
  struct Case {
    QStringList arguments;
    QString error;
  };
  // Most errors are given in full up to their line break. For the broken stack the text stops
  // after the colon, since the reader's own reason follows, and the last one stops where the hint
  // about --junctions goes on.
  const Case cases[] = {
      {{"--from", folder + "/none.sdf"},
       "vellora-leaves: --from " + folder + "/none.sdf: no such file\n"},
      {{"--from", output + "/one.sdf", photographs},
       "vellora-leaves: --from finishes a saved stack: name no folder of photographs with it\n"},
      {{"--from", output + "/one.sdf", "--pixel-size", "2"},
       "vellora-leaves: --pixel-size is for photographs: a saved stack keeps its own\n"},
      {{"--from", output + "/one_landmarks.sdf", "--junctions", folder + "/j.tsv"},
       "vellora-leaves: --junctions: the stack " + output +
           "/one_landmarks.sdf holds its tips, found with its own junctions; correct those in the "
           "host\n"},
      {{"--from", folder + "/broken.sdf", "--output", folder + "/o1"},
       "vellora-leaves: --from " + folder + "/broken.sdf: "},
      {{"--from", output + "/one.sdf", "--output", output},
       "vellora-leaves: --from " + output + "/one.sdf: the run would save its stack " + output +
           "/one.sdf over the stack it starts from; choose another --output or --name\n"},
      {{"--from", output + "/one_contours.sdf", "--output", folder + "/o2"},
       "vellora-leaves: the run stopped: the stack " + output +
           "/one_contours.sdf holds no blade-petiole junctions: --junctions FILE gives them"},
  };
  // Read before the cases, one of which would save its stack over this very file. Comparing it
  // afterwards shows that the refusal came before any writing.
  const QString finished = readText(output + "/one.sdf");
  for (const Case& c : cases) {
    const ProgramRun run = leaves(c.arguments);
    EXPECT_EQ(run.status, 1) << c.arguments.join(' ').toStdString() << shown(run);
    EXPECT_TRUE(run.err.contains(c.error)) << c.error.toStdString() << shown(run);
  }
  EXPECT_EQ(readText(output + "/one.sdf"), finished);

  // From the contours with the junction file: the same tables as the whole run.
  const ProgramRun run =
      leaves({"--from", output + "/one_contours.sdf", "--junctions",
              photographs + "/" + SampleLeafSet::junctionFileName, "--output", folder + "/o3"});
  EXPECT_EQ(run.status, 0) << shown(run);
  EXPECT_EQ(tablesOf(folder + "/o3", "one"), tablesOf(output, "one"));
}

TEST(LeavesRun, ErrorsGoToTheStandardError) {
  const ProgramRun unknown = leaves({"--no-such-option"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_TRUE(unknown.err.contains("vellora-leaves: Unknown option 'no-such-option'.\n"))
      << shown(unknown);
  // A mistake in the arguments leaves the standard output empty, so a script that reads it gets no
  // half message.
  EXPECT_EQ(unknown.out, "");
  // A folder where the project file goes: the host's error, and why the run stopped.
  const QString folder = testFolder(), output = folder + "/out";
  drawLeaves(folder + "/one", 1, QSize(300, 400));
  // A folder that bears the project file's name makes opening it for writing fail, whatever rights
  // the user has.
  ASSERT_TRUE(QDir().mkpath(output + "/one.vpj"));
  const ProgramRun run = leaves({folder + "/one", "--output", output});
  EXPECT_EQ(run.status, 1);
  // The box for the failed save is one the script holds no answer for, so it ends the script as an
  // error. The checks below follow that text to the error stream and the log, and make sure it is
  // not on the standard output.
  const QString error = ": message box \"The project file " + output +
                        "/one.vpj could not be written.\": no queued answer\n";
  EXPECT_TRUE(run.err.contains("host: error: line ") && run.err.contains(error)) << shown(run);
  EXPECT_TRUE(run.err.contains("vellora-leaves: the run stopped: the contour phase")) << shown(run);
  EXPECT_FALSE(run.out.contains("host: error")) << shown(run);
  EXPECT_TRUE(readText(output + "/vellora-leaves.log").contains(error)) << "and in the log";
}

TEST(LeavesRun, TheSingleSinusQuestionIsAnsweredAsAsked) {
  // Fourteen teeth a side are 26 pixels wide: a neighbourhood of 16 finds one sinus alone on a
  // side of the fourth leaf.
  const QString folder = testFolder(), photographs = folder + "/narrow";
  drawLeaves(photographs, 4, QSize(600, 700), 14, 7);
  // By default the question is answered with ok and the lone sinus is dropped, so all four leaves
  // are measured and the status is 0.
  const ProgramRun dropped =
      leaves({photographs, "--output", folder + "/drop", "--sinus-neighbourhood", "16"});
  EXPECT_EQ(dropped.status, 0) << shown(dropped);
  EXPECT_TRUE(readText(folder + "/drop/vellora-leaves.log")
                  .contains("host: message box \"All singles sinus are destroyed\" -> ok"));
  // When single sinuses are kept, the fourth leaf holds a temporary sinus, at which Extract Tips
  // stops. That leaf is left out and the status is 2, while the stack saved with its sinuses still
  // holds the item.
  const ProgramRun kept =
      leaves({photographs, "--output", folder + "/keep", "--sinus-neighbourhood", "16",
              "--single-sinuses", "keep", "--pictures"});
  EXPECT_EQ(kept.status, 2) << shown(kept);
  EXPECT_TRUE(
      kept.out.contains("\n  leaf_04.tif: left out: leaf_04 => presence of a temporary "
                        "sinus (at Extract Tips)\n"))
      << shown(kept);
  EXPECT_TRUE(readText(folder + "/keep/narrow_sinuses.sdf")
                  .contains("MODELITEM \"Temporary Sinus\" \"leaf_04\";"))
      << "kept for completing by hand";
  EXPECT_EQ(QImage(folder + "/keep/pictures/left-out/leaf_04.tif.png").size(), QSize(600, 700));
  EXPECT_TRUE(kept.out.contains("\n  leaf_01.tif: contour of ")) << "the others go on";
}

TEST(LeavesRun, LeavesThatKeptNoSinusAreCountedWithWhatToTry) {
  // A neighbourhood of 50 is as wide as these teeth: the second leaf's one sinus a side is
  // found alone and dropped, the third's none.
  const QString folder = testFolder(), photographs = folder + "/wide";
  drawLeaves(photographs, 3, QSize(500, 700), -1, 5);
  const ProgramRun run =
      leaves({photographs, "--output", folder + "/out", "--sinus-neighbourhood", "50"});
  EXPECT_EQ(run.status, 0) << shown(run);
  // Two leaves kept no sinus, but just one of them had single sinuses to drop, so the message
  // gives both counts. "1,\d00" accepts an outline length rounded to hundreds, such as 1,300, so
  // the test does not hang on the exact number of vertices.
  EXPECT_TRUE(QRegularExpression("\nvellora-leaves: 2 photographs kept no sinus \\(1 after their "
                                 "single sinuses were dropped\\); --sinus-neighbourhood 50 is "
                                 "large for outlines of about 1,\\d00 vertices if their teeth are "
                                 "narrow: try about a third of a tooth's width in pixels \\(see "
                                 "the README's table\\)\n")
                  .match(run.out)
                  .hasMatch())
      << shown(run);
}

TEST(LeavesRun, InputsThatCannotBeHeldOrUsedStopTheRunBeforeItStarts) {
  const QString folder = testFolder(), photographs = folder + "/leaves";
  drawLeaves(photographs, 1, QSize(300, 300));
  const QString quoted = folder + "/quoted", semicolon = folder + "/semicolon",
                broken = folder + "/broken", mixed = folder + "/mixed";
  // The folders are made here, and the copies below carry a semicolon and a line break in their
  // names. Both are legal in a file name but cannot be written into a stack description.
  for (const QString& other : {quoted, semicolon, broken}) QDir().mkpath(other);
  QFile::copy(photographs + "/leaf_01.tif", semicolon + "/leaf;01.tif");
  QFile::copy(photographs + "/leaf_01.tif", broken + "/leaf\n01.tif");
  drawLeaves(mixed, 2, QSize(300, 300));
  // The style is left alone, which gives a dark background, and the prefix makes the file dark_01.
  // Together with the two light leaves the folder has no common background, which the automatic
  // choice must refuse.
  SampleLeafSet dark;
  dark.count = 1;
  dark.imageSize = QSize(300, 300);
  dark.prefix = "dark";
  dark.write(mixed);
  struct Case {
    QStringList arguments;
    QString error;
  };
  // The length for the long name adds up as 300 for the name, 14 for "_landmarks.sdf" and 14
  // allowed for the temporary ending, 328 in all and above the 255 a file name may have.
  const Case cases[] = {
      {{folder + "/none"}, "vellora-leaves: no folder " + folder + "/none\n"},
      {{photographs, "--output", folder + "/out\"q"},
       "vellora-leaves: the output folder " + folder +
           "/out\"q holds a double quote (\"), which a stack description and a project file "
           "cannot hold\n"},
      {{semicolon, "--output", folder + "/o1"},
       "vellora-leaves: the photograph leaf;01.tif holds a semicolon (;), which a stack "
       "description cannot hold\n"},
      {{broken, "--output", folder + "/o2"},
       "holds a line break, which a stack description, a "
       "project file and a host script cannot hold\n"},
      {{photographs, "--output", photographs},
       "vellora-leaves: the output folder " + photographs + " is the photographs' folder"},
      {{photographs, "--output", folder + "/o3", "--name", QString(300, 'n')},
       "is too long: the run writes " + QString(300, 'n') + "_landmarks.sdf and, while it "
           "writes it, " + QString(300, 'n') + "_landmarks.sdf.tmp<pid>_<n>, up to 328 bytes, "
           "and a file name holds at most 255\n"},
      {{photographs, "--output", folder + "/o5", "--name", "a/b"},
       "vellora-leaves: the project name a/b and the prefix a/b may not be empty nor hold \"/\" "
       "or \"..\"\n"},
      {{photographs, "--fidelity", "5"},
       "vellora-leaves: --fidelity 5: a whole number from 10 to 100\n"},
      {{photographs, "--samples", "2"},
       "vellora-leaves: --samples draws leaves when no FOLDER is named\n"},
      {{mixed, "--output", folder + "/o4"},
       "vellora-leaves: --background auto: the photographs do not share one background (dark: "
       "dark_01; light: leaf_01, leaf_02); the page takes one for the whole stack"},
  };
  // Each case is a process of its own, so one refusal cannot influence the next. The error is
  // looked for within the stream, as some of the texts are just the telling part of a longer
  // message.
  for (const Case& c : cases) {
    const ProgramRun run = leaves(c.arguments);
    EXPECT_EQ(run.status, 1) << c.arguments.join(' ').toStdString() << shown(run);
    EXPECT_TRUE(run.err.contains(c.error)) << c.error.toStdString() << shown(run);
  }
  EXPECT_FALSE(QFileInfo::exists(folder + "/none")) << "no samples drawn into a missing folder";
  EXPECT_FALSE(QFileInfo::exists(folder + "/q")) << "nothing written beside the output folder";
  // The project would be named after the photographs' folder, hence semicolon.vpj.
  EXPECT_FALSE(QFileInfo::exists(folder + "/o1/semicolon.vpj")) << "refused before anything ran";
}

TEST(LeavesRun, HelpNamesEverySettingWithItsPageLabelAndDefaults) {
  const ProgramRun run = leaves({"--help"});
  EXPECT_EQ(run.status, 0);
  // A setting shows one default where program and page agree, as with 25 for the neighbourhood,
  // and two where they differ: the background is auto in the program but dark on the page. The
  // line breaks in the texts also hold the layout of label under option.
  for (const char* line :
       {"  --sinus-neighbourhood <1..200>\n      Extract Sinus, Half Neighbourhood (contour "
        "vertices) (25)\n",
        "  --background auto|light|dark\n      Extract Contour, Background Selector (auto; the "
        "page's: dark)\n",
        "  --hierarchy none|iterative|recursive\n      Hierarchy, No Hierarchy, Iterative or "
        "Recursive Method (iterative; the page's: no method)\n",
        "  --binary\n      Extract Contour, Image type: Binary (off)\n",
        "\n       vellora-leaves --from STACK.sdf [options]\n",
        "\n  --from <stack.sdf>    finish a stack a run saved: from NAME_contours.sdf the\n"})
    EXPECT_TRUE(run.out.contains(line)) << line << shown(run);
}

TEST(LeavesRun, SettingsReachThePagesAndChangeWhatTheModulesFind) {
  const QString folder = testFolder(), photographs = folder + "/oaks", output = folder + "/out";
  drawLeaves(photographs, 2, QSize(600, 700));
  // The options belong to different pages and phases, so the checks below can follow each one to
  // the script line, message box, table name or project entry it ends in.
  const ProgramRun run = leaves({photographs, "--output", output, "--sinus-neighbourhood", "75",
                                 "--tips", "symmetry", "--hierarchy", "none", "--prefix", "pre",
                                 "--species", "Quercus robur", "--background", "light"});
  ASSERT_EQ(run.status, 0) << shown(run);
  EXPECT_TRUE(run.out.contains("\n  leaf_01.tif: contour of ")) << shown(run);
  EXPECT_TRUE(run.out.contains(
      " vertices, 0 sinuses, 0 tips, teeth ranked 0 primary, 0 secondary, measured\n"))
      << "a neighbourhood wider than the teeth finds none";
  EXPECT_TRUE(readText(output + "/vellora-leaves.log")
                  .contains("host: message box \"No Hierarchy process is complete\""));
  EXPECT_TRUE(QRegularExpression("\nvellora-leaves: 2 photographs kept no sinus; "
                                 "--sinus-neighbourhood 75 is large for outlines of about "
                                 "[0-9,]+ vertices if their teeth are narrow")
                  .match(run.out)
                  .hasMatch())
      << shown(run);
  EXPECT_TRUE(run.out.contains("vellora-leaves: exit status 0\n")) << "they are measured";
  EXPECT_TRUE(QFile::exists(output + "/pre_LeafMeasures.txt"));
  // The landmark and finishing scripts are joined because the settings are spread over both. Each
  // command is looked for with the line breaks around it, so a longer line that merely contains it
  // does not count.
  const QString landmarks = readText(output + "/vellora-leaves-landmarks.script") +
                            readText(output + "/vellora-leaves-finish.script");
  for (const char* command : {"\nset neighbourhoodSpinBox 75\n", "\nclick symmetryButton\n",
                              "\nclick noHierarchyGroupBox\n", "\nset prefixEdit pre\n"})
    EXPECT_TRUE(landmarks.contains(command)) << command;
  // The value holds a space, so the script has to quote it to keep it one argument. The project
  // file must then hold the whole name as well.
  EXPECT_TRUE(readText(output + "/vellora-leaves-contours.script")
                  .contains("\nset speciesEdit \"Quercus robur\"\n"));
  EXPECT_TRUE(readText(output + "/oaks.vpj").contains("Species\t\"Quercus robur\"\n"));
}
