// The parts of the headless run below the program: the junction file, the settings as options,
// the texts a run refuses, the background survey, the junction order, and the two phases'
// scripts run in the stand-in host on drawn leaves.
#include "plugin/tool/batchscript.h"

#include <gtest/gtest.h>

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>

#include "host/host.h"
#include "host/scriptrunner.h"
#include "imaging/image.h"
#include "plugin/tool/backgroundsurvey.h"
#include "plugin/tool/junctionfile.h"
#include "plugin/tool/junctionorder.h"
#include "plugin/tool/leafrunsettings.h"
#include "plugin/tool/runtextcheck.h"
#include "plugin/vellorawindow.h"
#include "samples/sampleleafset.h"
#include "stack/framework/zrnstack.h"
#include "tests/plugin/landmark_testing.h"
#include "tests/plugin/plugin_testing.h"

namespace {

// Returns the name so that a call can stand directly as the argument of whatever reads the file.
// The QFile is closed, and its buffer written out, when it goes out of scope, so the text is on
// disk by the time the caller continues.
QString writeText(const QString& name, const QByteArray& text) {
  QFile file(name);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text);
  return name;
}

// An unreadable file gives a null string, so a later search for an expected text fails instead of
// the read itself.
QString readText(const QString& name) {
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(file.readAll());
}

// The settings read from the arguments; the error in error.
LeafRunSettings settingsOf(const QStringList& arguments, QString& error) {
  QCommandLineParser parser;
  LeafRunSettings::addOptions(parser);
  // QCommandLineParser takes the first entry as the program's name and skips it, so one is put in
  // front of the real arguments.
  EXPECT_TRUE(parser.parse(QStringList("vellora-leaves") + arguments)) << parser.errorText().toStdString();
  LeafRunSettings settings;
  // The settings are returned even when reading them failed; a caller has to look at error before
  // relying on them.
  error = settings.read(parser);
  return settings;
}

// The standing answers of a script: the first rule whose pattern matches the box's text (and
// informative text, after a line break) answers it, as the host's dialog queue does.
struct StandingAnswer {
  QRegularExpression pattern;
  QString button;
  // True for a "leave-out" rule, whose first capture group names a slice to drop from the run;
  // false for a plain "on-message" rule.
  bool leavesOut;
};

// Reads the rules back out of a finished script, in script order. The order must be kept, because
// the first matching rule decides.
std::vector<StandingAnswer> standingAnswers(const QString& script) {
  std::vector<StandingAnswer> rules;
  for (const QString& line : script.split('\n')) {
    QStringList words;
    // Other commands share the script with the rules. Lines of fewer than three words are passed
    // over here, which also makes the access to words[2] below valid.
    if (!ScriptRunner::split(line, words) || words.size() < 3) continue;
    if (words[0] == "on-message" || words[0] == "leave-out")
      rules.push_back({QRegularExpression(words[1]), words[2], words[0] == "leave-out"});
  }
  return rules;
}

}  // namespace

TEST(JunctionFile, UsesGoodRowsAndNamesEveryRefusedRowWithItsLine) {
  const QString folder = testFolder();
  const QString file = writeText(folder + "/junctions.tsv",
                                 "image\tx1\ty1\tx2\ty2\n"
                                 "leaf_01.tif\t520\t669\t551\t659\n"
                                 "\n"
                                 "leaf 02.png\t10.9\t20.2\t3.5\t4\n"
                                 "leaf_03.tif\t1\t2\t3\n"
                                 "leaf_04.tif\ta\t2\t3\t4\n"
                                 "leaf_09.tif\t1\t2\t3\t4\n"
                                 "leaf_01.tif\t1\t2\t3\t4\n"
                                 "leaf_05.tif\t1\t2\t700\t4\n"
                                 "leaf_06.tif\t1\t2\t3\t4\n"
                                 "leaf%1.tif\t1\t2\t3\t40\n");
  // The sizes decide which points are inside. In a picture 700 pixels wide the last column is 699,
  // so x = 700 is the first value refused. The invalid QSize() marks a photograph that was left
  // out. The name with %1 looks like a place marker of QString::arg and has to come through the
  // message unchanged.
  JunctionFile junctions({{"leaf_01.tif", QSize(700, 700)},
                          {"leaf 02.png", QSize(30, 30)},
                          {"leaf_03.tif", QSize(30, 30)},
                          {"leaf_04.tif", QSize(30, 30)},
                          {"leaf_05.tif", QSize(700, 300)},
                          {"leaf_06.tif", QSize()},
                          {"leaf%1.tif", QSize(30, 30)}});
  ASSERT_TRUE(junctions.read(file));
  const auto& rows = junctions.getRows();
  // Has to hold before the two at() calls below, which throw for a missing key.
  ASSERT_EQ(rows.size(), 2u);
  const JunctionFile::Row first = rows.at("leaf_01.tif"), second = rows.at("leaf 02.png");
  EXPECT_EQ((std::vector<int>{first.x1, first.y1, first.x2, first.y2, first.line}),
            (std::vector<int>{520, 669, 551, 659, 2}));
  // Fractions are cut off, not rounded: 10.9 becomes 10 and 3.5 becomes 3.
  EXPECT_EQ((std::vector<int>{second.x1, second.y1, second.x2, second.y2}),
            (std::vector<int>{10, 20, 3, 4}));
  EXPECT_EQ(
      junctions.getProblems(),
      (QStringList{"junctions.tsv, line 5: not a file name and four pixel coordinates",
                   "junctions.tsv, line 6: not a file name and four pixel coordinates",
                   "junctions.tsv, line 7: leaf_09.tif names no photograph of the folder",
                   "junctions.tsv, line 8: a second row for leaf_01.tif (the first, on line 2, is "
                   "used)",
                   "junctions.tsv, line 9: the point (700, 4) lies outside leaf_05.tif, which is "
                   "700 x 300 pixels",
                   "junctions.tsv, line 11: the point (3, 40) lies outside leaf%1.tif, which is "
                   "30 x 30 pixels"}))
      << "the row of leaf_06.tif, a photograph left out of the run, is neither used nor named";
  // False is returned when nothing could be read at all; bad rows, in contrast, leave read true
  // and are listed as problems.
  EXPECT_FALSE(JunctionFile({}).read(folder + "/missing.tsv"));
  EXPECT_FALSE(JunctionFile({}).read(folder)) << "a folder is no junction file";
}

// The same text is checked against different sets of places, because a refusal names only those of
// the requested places that cannot hold the character.
TEST(RunTextCheck, NamesTheFirstCharacterThatAPlaceCannotHold) {
  using C = RunTextCheck;
  const int all = C::StackDescription | C::ProjectFile | C::HostScript;
  struct Case {
    const char* text;
    int places;
    const char* refusal;
  };
  // An empty refusal means the text is accepted. "a;b" is refused when a stack description is
  // among the places and accepted for the other two, and a tab is refused only where a project
  // file is asked for. The last text shows that accents, spaces, #, backslashes, single quotes and
  // brackets pass everywhere.
  const Case cases[] = {
      {"out\"q", all,
       "a double quote (\"), which a stack description and a project file cannot hold"},
      {"a;b", all, "a semicolon (;), which a stack description cannot hold"},
      {"a;b", C::ProjectFile | C::HostScript, ""},
      {"a\tb", all, "a tab, which a project file cannot hold"},
      {"a\tb", C::StackDescription, ""},
      {"a\nb", C::HostScript, "a line break, which a host script cannot hold"},
      {"a\rb", all,
       "a carriage return, which a stack description, a project file and a host script cannot "
       "hold"},
      {"ch\xc3\xaane #1 \\ 'x' (2)", all, ""},
  };
  // Both sides are decoded as UTF-8, since the last text spells its accented letter as two bytes.
  for (const Case& c : cases)
    EXPECT_EQ(C::refusal(QString::fromUtf8(c.text), c.places), QString::fromUtf8(c.refusal))
        << c.text;
}

TEST(LeafRunSettings, RefusesValuesOutsideThePagesRangesAndMethodsThatDoNotOwnASetting) {
  struct Case {
    QStringList arguments;
    const char* error;
  };
  // The first five are single values that are out of range, unknown or unreadable. The last two
  // are valid values whose owning method is contradicted by another option, and there the message
  // has to name both the method needed and the one given.
  const Case cases[] = {
      {{"--fidelity", "5"}, "--fidelity 5: a whole number from 10 to 100"},
      {{"--sinus-neighbourhood", "201"}, "--sinus-neighbourhood 201: a whole number from 1 to 200"},
      {{"--stringency", "1.5"}, "--stringency 1.5: a number from 0.05 to 1"},
      {{"--background", "grey"}, "--background grey: choose one of auto, light, dark"},
      {{"--bin-file", "/no/such.txt"}, "--bin-file /no/such.txt: no readable file of that name"},
      {{"--stringency", "0.5", "--hierarchy", "recursive"},
       "--stringency is a setting of --hierarchy iterative, not of --hierarchy recursive"},
      {{"--primary-sinuses", "off", "--primary-peaks", "on"},
       "--primary-peaks is a setting of --primary-sinuses on, not of --primary-sinuses off"},
  };
  for (const Case& c : cases) {
    QString error;
    // Only the error matters here, so the returned settings are dropped.
    settingsOf(c.arguments, error);
    EXPECT_EQ(error, c.error) << c.arguments.join(' ').toStdString();
  }
}

TEST(LeafRunSettings, WritesCommandsOnlyWhereTheRunDiffersFromThePage) {
  const QString binFile = writeText(testFolder() + "/bins.txt", "1\t2\n");
  QString error;
  // Neither a hierarchy nor a normalization is named: --distal-teeth and --bin-file have to bring
  // in the methods they belong to. --tips curvature repeats the page's own value, which must lead
  // to no command.
  const LeafRunSettings settings =
      settingsOf({"--sinus-neighbourhood", "4", "--distal-teeth", "--bin-file", binFile, "--prefix",
                  "my oaks", "--background", "light", "--tips", "curvature"},
                 error);
  // An error would leave the settings incomplete and make every comparison below misleading, so
  // the test ends here.
  ASSERT_EQ(error, "");
  EXPECT_EQ(settings.value("hierarchy"), "recursive") << "a setting of the method chooses it";
  EXPECT_EQ(settings.value("normalization"), "bin-file");
  using W = VelloraWindow;
  // The lists are compared whole, so the order of the commands and the absence of extra ones are
  // checked too. The fidelity is written as 100 although no option asked for it.
  EXPECT_EQ(settings.pageCommands(W::ExtractContourRow),
            (QStringList{"click lightBackgroundButton", "set fidelitySpinBox 100"}))
      << "the page keeps the fidelity from one selection to the next";
  // The curvature angle is written along with the neighbourhood, though only the latter was given.
  EXPECT_EQ(settings.pageCommands(W::ExtractSinusRow),
            (QStringList{"set neighbourhoodSpinBox 4", "set curvatureAngleSpinBox 145"}));
  EXPECT_EQ(settings.pageCommands(W::ExtractTipsRow), QStringList());
  EXPECT_EQ(settings.pageCommands(W::HierarchyRow),
            (QStringList{"click noHierarchyGroupBox", "click noHierarchyGroupBox",
                         "click hierarchyArabidoGroupBox", "set angleLimitSpinBox 45",
                         "set distalTeethCheckBox on"}))
      << "only the chosen method on, whatever the stored records showed";
  // The prefix contains a space and so has to be quoted to stay one word of the script. The edit
  // stands between two clicks of the same button.
  EXPECT_EQ(settings.pageCommands(W::AnalysisRow),
            (QStringList{"click changePrefixButton", "set prefixEdit \"my oaks\"",
                         "click changePrefixButton"}));
  // The "file" line comes before the click on binFileButton: the name has to be waiting when that
  // click asks for a file.
  EXPECT_EQ(
      settings.pageCommands(W::NormalizationRow),
      (QStringList{"click primarySinusCheckBox", "click basedOnBinsBox", "click userBinsEditor",
                   "file " + ScriptRunner::quoted(binFile), "click binFileButton"}));
  const QString described = settings.describe().join('\n');
  // The searched text ends in a line break, which pins the end of the line as well: nothing may
  // follow the remark about the default.
  EXPECT_TRUE(
      described.contains("  Extract Sinus, Half Neighbourhood (contour vertices): "
                         "--sinus-neighbourhood 4 (the page's default: 25)\n"))
      << described.toStdString();
  EXPECT_TRUE(described.contains("--hierarchy recursive (the page's default: no method)"));
  EXPECT_TRUE(described.contains("--tips curvature\n")) << "the page's own value, said plainly";
}

TEST(BackgroundSurvey, ComparesTheBorderWithTheMiddle) {
  // Fills 60 by 45 pixels with border, except for columns 20 to 39 and rows 15 to 29. That is a
  // third of each side, 300 of 2700 pixels, so the middle block is exactly the ninth that the
  // survey averages.
  const auto image = [](int border, int middle) {
    Image grey(60, 45, 8);
    for (int y = 0; y < 45; ++y)
      for (int x = 0; x < 60; ++x)
        grey.getPixels()[y][x] = (x >= 20 && x < 40 && y >= 15 && y < 30) ? (unsigned char)middle
                                                                          : (unsigned char)border;
    return grey;
  };
  // The exact means below also show that the two regions do not overlap: a single middle pixel of
  // 40 among the border's would pull its mean under 230.
  const BackgroundSurvey light(image(230, 40));
  EXPECT_EQ(light.verdict(), BackgroundSurvey::Light);
  EXPECT_DOUBLE_EQ(light.borderMean(), 230);
  EXPECT_DOUBLE_EQ(light.middleMean(), 40) << "the middle ninth";
  EXPECT_EQ(BackgroundSurvey(image(12, 200)).verdict(), BackgroundSurvey::Dark);
  // The means differ by only 10 grey levels, too little for a verdict either way.
  EXPECT_EQ(BackgroundSurvey(image(120, 130)).verdict(), BackgroundSurvey::Undecided);
  EXPECT_EQ(BackgroundSurvey::name(BackgroundSurvey::Light), "light");
}

TEST(JunctionOrder, TheFirstJunctionStartsTheBladeStretchAlongTheContour) {
  LandmarkStack stack;
  // From (0, 15) along the outline the long way round reaches (0, 25): the blade; from (0, 25)
  // the ten vertices to (0, 15) are the petiole stretch.
  const ModelItem& contour = stack.addItem(0, "Contour", rectangle(100, 40));
  // Both rows hold the same two points, only in opposite order; the fifth number is the row's line
  // in the junction file.
  const JunctionFile::Row inOrder{0, 15, 0, 25, 2}, reversed{0, 25, 0, 15, 2};
  EXPECT_FALSE(JunctionOrder::isReversed(contour, inOrder));
  EXPECT_TRUE(JunctionOrder::isReversed(contour, reversed));
  // Swaps the points and keeps the line number, so that a later message can still point at the
  // row.
  const JunctionFile::Row swapped = JunctionOrder::reversed(reversed);
  EXPECT_EQ((std::vector<int>{swapped.x1, swapped.y1, swapped.x2, swapped.y2, swapped.line}),
            (std::vector<int>{0, 15, 0, 25, 2}));
  EXPECT_FALSE(JunctionOrder::isReversed(contour, {0, 15, 0, 15, 2})) << "one vertex: no order";
}

TEST(BatchScript, StandingAnswersFollowTheSingleSinusChoiceAndNameOnlyTheRunsSlices) {
  QString error;
  // The names hold a space, a double quote and a common beginning, which are the cases where
  // quoting or matching a slice name can go wrong.
  const QStringList slices{"leaf 1", "a\"b", "leaf_10"};
  // No junctions are passed, so the script has to delete all three slices.
  const QString drop =
      BatchScript::landmarkPhase(settingsOf({}, error), slices, {}, "/out", "/out/s.sdf");
  const QString keep = BatchScript::landmarkPhase(settingsOf({"--single-sinuses", "keep"}, error),
                                                  slices, {}, "/out", "/out/s.sdf");
  EXPECT_TRUE(drop.contains("on-message \"^Warning, only one sinus detected\" No\n")) << drop.toStdString();
  // When single sinuses are dropped, no slice needs leaving out for them and the rule that looks
  // for "=> presence" must be absent.
  EXPECT_FALSE(drop.contains("=> presence"));
  EXPECT_TRUE(keep.contains("on-message \"^Warning, only one sinus detected\" Yes\n"));
  EXPECT_TRUE(keep.contains(" => presence\" Yes\n")) << keep.toStdString();
  // The stack is saved under the _sinuses name before module 3 starts, so the saved file holds the
  // state in which sinuses can still be completed by hand.
  EXPECT_TRUE(keep.contains("\nsave \"/out/s_sinuses.sdf\"\nmodule 3\n")) << "kept for completing";
  EXPECT_FALSE(drop.contains("_sinuses.sdf"));
  // The first matching rule wins. Were the "=> presence" rule earlier, it would catch the reminder
  // as well, answer it with Yes and leave its slices out.
  EXPECT_LT(keep.indexOf("^Please add manually"), keep.indexOf("=> presence"))
      << "the reminder, which lists the same lines, is answered first";
  for (const QString& slice : slices)
    EXPECT_TRUE(drop.contains("delete-slice " + ScriptRunner::quoted(slice) + "\n"))
        << "no junctions: out of the stack";
  // Every line reads back as the words it was written from.
  for (const QString& line : keep.split('\n')) {
    QStringList words;
    EXPECT_TRUE(ScriptRunner::split(line, words)) << line.toStdString();
  }
}

TEST(BatchScript, EveryMessageBoxOfTheModulesHasItsStandingAnswer) {
  QString error;
  const QStringList slices{"leaf 1", "leaf_10"};
  // The rules come from the scripts as BatchScript writes them, so a pattern changed there is
  // tried against the texts below without any copy to update.
  const std::vector<StandingAnswer> drop = standingAnswers(
      BatchScript::landmarkPhase(settingsOf({}, error), slices, {}, "/out", "/out/s.sdf"));
  const std::vector<StandingAnswer> keep = standingAnswers(BatchScript::landmarkPhase(
      settingsOf({"--single-sinuses", "keep"}, error), slices, {}, "/out", "/out/s.sdf"));
  const std::vector<StandingAnswer> contours = standingAnswers(
      BatchScript::contourPhase(settingsOf({}, error), slices, "/out", "/out/c.sdf"));
  // One box with a complaint about each slice, the first running over several lines. A single rule
  // has to find both names in it.
  const QString integrity =
      "leaf 1:  wrong landmark1 add sinus, \n wrong position for second petiole,\n please "
      "inverse the order or \n verify that the original contour or between the two petioles, "
      "Please check and correct your stack, save the changes.\nleaf_10:  no apex, Please check "
      "and correct your stack, save the changes.\n";
  // Used with both rule sets: dropping answers No and leaves nothing out, while keeping answers
  // Yes and takes both named slices out of the run.
  const QString tipsQuestion =
      "Warning, only one sinus detected on slice :\nleaf 1 => presence of a temporary sinus\n"
      "leaf_10 => presence a single sinus\n\nDo you want to keep all single sinuses?";
  struct Case {
    // Points at one of the three lists above, which live until the end of the test.
    const std::vector<StandingAnswer>* rules;
    QString text;
    const char* button;  // nullptr: no answer, the run cannot go on
    // The slices in the order in which the text names them; empty when the box is only answered.
    QStringList leftOut;
  };
  // Some texts differ only in detail. "stopped on slice leaf_10:" is answered and the slice left
  // out, whereas "stopped:" names no slice, so there is nothing to leave out and no rule may
  // match.
  const Case cases[] = {
      {&contours,
       "Contour extraction is complete.\n Don't forget to add the blade-petiole junctions on each "
       "picture",
       "OK",
       {}},
      {&contours, "Extraction of contours failed", "OK", {}},
      {&contours,
       "Extract Contour stopped on slice leaf_10:\nThe image cannot be read",
       "OK",
       {"leaf_10"}},
      {&contours, "Extract Contour stopped:\nThe stack has no slice", nullptr, {}},
      {&drop, "Missing Contour in slice number :leaf 1", "OK", {"leaf 1"}},
      {&drop, "Missing Petiole in slice number :leaf_10", "OK", {"leaf_10"}},
      {&drop, "After Extract Contour, don't forget draw the blade-petiole junctions", "OK", {}},
      {&drop, "Please run Extract Sinus before Extract Tips", "OK", {}},
      {&drop, "Please run Extract Sinus and/or Extract Tips before Hierarchy", "OK", {}},
      {&drop, "Please run Extract Sinus before Normalization", "OK", {}},
      {&drop,
       "Warning, only one sinus detected on slice :\nleaf 1\n\nDo you want to keep all single "
       "sinuses?",
       "No",
       {}},
      {&keep,
       "Warning, only one sinus detected on slice :\nleaf 1\n\nDo you want to keep all single "
       "sinuses?",
       "Yes",
       {}},
      {&drop, "All singles sinus are destroyed", "OK", {}},
      {&keep,
       "Please add manually all missing sinuses\nleaf 1 => presence of a temporary sinus\n",
       "OK",
       {}},
      {&drop, tipsQuestion, "No", {}},
      {&keep, tipsQuestion, "Yes", {"leaf 1", "leaf_10"}},
      {&drop, "These slices have no apex and are skipped:\nleaf 1\n", "OK", {}},
      {&drop, integrity, "OK", {"leaf 1", "leaf_10"}},
      {&drop, "Hierarchy stopped on slice leaf 1:\nThe slice has no contour", "OK", {"leaf 1"}},
      {&drop, "Primary Sinus doublons : leaf 1", "OK", {}},
      {&drop, "Normalization\nBin(s) 2  are empty", "Ignore", {}},
      {&drop, "Detection of the sinuses is complete", "OK", {}},
      {&drop, "Peaks extraction is complete", "OK", {}},
      {&drop, "No Hierarchy process is complete", "OK", {}},
      {&drop, "Hierarchy process is complete", "OK", {}},
      {&drop, "Analysis is complete", "OK", {}},
      {&drop,
       "Normalization is complete\nBin(s) 2 hold no leaf: they have no average shape.",
       "OK",
       {}},
      {&drop,
       "Normalization stopped:\nChoose the output folder of the average shapes",
       nullptr,
       {}},
  };
  for (const Case& c : cases) {
    // Takes the first matching rule, not the best one. A general pattern placed too early
    // therefore shows up here as a wrong button or a wrong list of slices.
    const auto rule = std::find_if(c.rules->begin(), c.rules->end(), [&](const StandingAnswer& r) {
      return r.pattern.match(c.text).hasMatch();
    });
    if (!c.button) {
      EXPECT_EQ(rule, c.rules->end()) << c.text.toStdString();
      // Without a rule there is no button to compare and nothing to dereference.
      continue;
    }
    // Ends the test when no rule matched, because the lines below dereference the iterator.
    ASSERT_NE(rule, c.rules->end()) << c.text.toStdString();
    EXPECT_EQ(rule->button, c.button) << c.text.toStdString();
    QStringList named;
    // Every match in the text yields one slice through capture group 1. For a plain rule the list
    // stays empty, so the comparison below also fails if a slice was expected but the rule does
    // not leave any out.
    if (rule->leavesOut)
      for (auto m = rule->pattern.globalMatch(c.text); m.hasNext();) named << m.next().captured(1);
    EXPECT_EQ(named, c.leftOut) << c.text.toStdString();
  }
}

TEST(BatchScript, BothPhasesRunEveryModuleInTheHostOnDrawnLeaves) {
  const QString folder = testFolder();
  const QString photographs = folder + "/photographs", output = folder + "/run";
  // The scripts save into this folder, so it is made before they run.
  QDir().mkpath(output);
  SampleLeafSet set;
  set.count = 2;
  set.imageSize = QSize(480, 360);
  set.write(photographs);
  // The true junctions of the first drawn leaf. They are handed to the landmark phase in place of
  // the points a user would click.
  const auto ends = set.draw(0).getJunctions();
  QString error;
  LeafRunSettings settings = settingsOf({"--name", "oaks", "--background", "dark"}, error);
  const QStringList slices{"leaf_01", "leaf_02"};
  HostOptions options;
  options.folder = photographs;
  options.plugin = pluginFile();
  options.timeout = 120;
  // One host runs all three scripts in turn, so each phase carries on from what the one before it
  // did and saved.
  Host host(options);
  ASSERT_EQ(host.start(), "");
  // From here until the captured text is fetched there is no ASSERT: leaving the test early would
  // keep standard output captured. The three results are stored and checked afterwards, with the
  // printed text as explanation.
  testing::internal::CaptureStdout();
  const int contours = host.runScript(writeText(
      folder + "/1.script",
      BatchScript::contourPhase(settings, slices, output, output + "/oaks_contours.sdf").toUtf8()));
  // Only leaf_01 gets a row; the 2 at its end is the line number. leaf_02 is passed as a slice
  // without junctions, which makes the script delete it.
  const int landmarks = host.runScript(writeText(
      folder + "/2.script",
      BatchScript::landmarkPhase(
          settings, slices, {{"leaf_01", {ends[0].x(), ends[0].y(), ends[1].x(), ends[1].y(), 2}}},
          output, output + "/oaks.sdf")
          .toUtf8()));
  // Given leaf_01 alone, the one slice that still has landmarks after the previous phase.
  const int finished = host.runScript(writeText(
      folder + "/3.script",
      BatchScript::finishPhase(settings, {"leaf_01"}, {}, output, output + "/oaks.sdf").toUtf8()));
  const QString printed = QString::fromStdString(testing::internal::GetCapturedStdout());
  // The phases are checked in the order they ran, so the first failure reported is the one that
  // caused the others.
  ASSERT_EQ(contours, 0) << printed.toStdString();
  ASSERT_EQ(landmarks, 0) << printed.toStdString();
  ASSERT_EQ(finished, 0) << printed.toStdString();
  for (const char* done : {"Contour extraction is complete", "Detection of the sinuses is complete",
                           "Peaks extraction is complete", "Hierarchy process is complete",
                           "Analysis is complete", "Normalization is complete"})
    EXPECT_TRUE(printed.contains(done)) << done;
  // The contour stack was saved before the landmark phase, so it still holds leaf_02, unlike the
  // final description below.
  EXPECT_TRUE(
      readText(output + "/oaks_contours.sdf").contains("MODELITEM \"Contour\" \"leaf_02\";"));
  const QString description = readText(output + "/oaks.sdf");
  EXPECT_TRUE(description.contains("MODELITEM \"Petiole\" \"leaf_01\";"))
      << description.toStdString();
  EXPECT_FALSE(description.contains("\"leaf_02\"")) << "taken out for want of junctions";
  // The run's results beside the stack: the project, the measures and an average shape, whose name
  // starts with that of the photographs folder and not with the run's name.
  EXPECT_TRUE(QFile::exists(output + "/oaks.vpj"));
  EXPECT_TRUE(QFile::exists(output + "/oaks_LeafMeasures.txt"));
  EXPECT_TRUE(QFile::exists(output + "/photographs_norm_cl_sinus_ho_1.sdf"));
  host.close();
}
