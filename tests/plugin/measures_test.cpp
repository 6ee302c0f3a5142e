// The leaf measures: the two tables written by the "Analysis" module, checked by the committed
// Python reader against measures taken afresh, its page, and its road through the window and
// the stand-in host.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <cmath>
#include <fstream>

#include "core/filewriteerror.h"
#include "core/valueerror.h"
#include "host/host.h"
#include "plugin/analysisleaf.h"
#include "plugin/leafmeasuresconfigpage.h"
#include "samples/sampleleafset.h"
#include "stack/stackslice.h"
#include "tests/common/testing.h"
#include "tests/plugin/measures_testing.h"
#include "tests/plugin/plugin_testing.h"

namespace {

// The committed check on the tables of the process.
void checkTables(const AnalysisLeaf& process, ZRNStack& stack, int venation,
                 const QStringList& texts, const QString& folder) {
  // The two file names follow from the output path and the prefix, so a process that never ran
  // also serves to find tables written by another one, as the host test does.
  checkTables(QString::fromStdString(process.leafTableFile()),
              QString::fromStdString(process.teethTableFile()), stack, venation, texts, folder);
}

// A missing or empty file gives an empty string, so a comparison with a header fails instead of
// crashing.
QString firstLine(const std::string& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return QString::fromStdString(line);
}

// Counts the header too. The newline that ends the last line adds no line of its own, and a file
// that cannot be opened counts 0.
int lineCount(const std::string& file) {
  std::ifstream in(file);
  int lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  return lines;
}

// An analysis process on the stack writing into the folder.
struct Analysis {
  // Sets up everything but the venation type and the project path, which a test sets itself before
  // run() when it depends on them. The output folder has to exist by then, as the process does not
  // create it.
  AnalysisLeaf process;
  Analysis(ZRNStack& stack, const QString& folder, const QString& prefix = "oaks") {
    process.setStack(stack);
    process.setOutputPath(folder);
    process.setPrefix(prefix);
    process.setSpecie("Quercus robur");
    process.setGenotype("wild");
    process.setAge("12");
    process.setLeafGroup("sun");
    process.setGrowthConditions("field");
  }
  // The answer is queued first because the completion box is modal: process.run() returns only
  // once the box is closed. Tests that expect an error call process.run() directly, as no box is
  // due there.
  void run(ModalAnswers& answers) {
    answers.clickMessageBox();
    process.run();
  }
};

// The values that Analysis sets, in the order of the first five table columns: species, genotype,
// age, leaf group, growth conditions. checkTables hands them to the Python check by position, so a
// change here needs the same change in Analysis and in the host script below.
const QStringList texts = {"Quercus robur", "wild", "12", "sun", "field"};

// The rectangle [0, 100] x [0, 40] with junctions on vertices 5 and 275 and the apex on 100.
void rectangleLeaf(LandmarkStack& stack, int i, const Points& sinuses) {
  // The vertices run along the bottom first, so vertex 130 is (100, 30) and vertex 275 is (0, 5).
  // No sinuses means no "Primary Sinus" item at all, which is a different input from an item
  // without points.
  stack.addItem(i, "Contour", rectangle(100, 40));
  stack.addItem(i, "Petiole", {{5, 0}, {0, 5}});
  stack.addItem(i, "Apex", {{100, 0}});
  if (!sinuses.empty()) stack.addItem(i, "Primary Sinus", sinuses);
}

// The rectangle's vertex k.
std::pair<int, int> vertexOf(int k) { return rectangle(100, 40)[std::size_t(k)]; }

}  // namespace

// Covers whole drawn leaves, whose tooth count is known from the drawing. Each venation gets its
// own folder, so the tables of one round cannot stand in for those of the other.
TEST(AnalysisLeafTables, DrawnLeavesMatchTheirMeasuresTakenAfreshOneRowPerSliceAndTooth) {
  for (int venation : {0, 1}) {
    const QString folder = testFolder() + QString("/venation%1").arg(venation);
    QDir().mkpath(folder);
    SampleLeafSet set;
    set.count = 3;
    set.imageSize = QSize(600, 450);
    set.seed = 7 + venation;
    LandmarkStack stack(set.count);
    int teeth = 0;
    for (int i = 0; i < set.count; ++i) {
      const LeafDrawing leaf = set.draw(i);
      // The pixel widths differ from slice to slice, 0.5, 1.25 and 2, so a calibration taken from
      // the wrong slice or left out would show in the lengths and areas.
      placeLeaf(stack.get(), i, leaf, 0.5f + 0.75f * float(i));
      // Both sides carry teethPerSide teeth, and venation 1 adds the one terminal tooth at the
      // apex. With 5 teeth per side that is 10 rows for venation 0 and 11 for venation 1.
      teeth += 2 * leaf.getOutline().getShape().teethPerSide + venation;
    }
    Analysis analysis(stack.get(), folder);
    analysis.process.setVenationType(venation);
    ModalAnswers answers;
    analysis.run(answers);
    // The whole list is compared, so a second box or a warning fails the test as well.
    EXPECT_EQ(answers.messages(), QStringList{" | Analysis is complete"});
    EXPECT_EQ(analysis.process.getLeafTable().numRows(), set.count);
    EXPECT_EQ(analysis.process.getTeethTable().numRows(), teeth) << "one row per drawn tooth";
    // The extra line is the header.
    EXPECT_EQ(lineCount(analysis.process.teethTableFile()), teeth + 1);
    checkTables(analysis.process, stack.get(), venation, texts, folder);
  }
}

// Works on an outline where each expected number can be counted by hand. The sinuses are handed
// over out of order, so the process has to sort them along the contour before it pairs neighbours
// into teeth.
TEST(AnalysisLeafTeeth, RunOutwardFromTheApexWithTheTerminalToothBetweenTheSides) {
  // Sinuses on vertices 10, 40, 70 before the apex (vertex 100) and 130, 160 after it.
  const Points sinuses = {vertexOf(130), vertexOf(10), vertexOf(70), vertexOf(160), vertexOf(40)};
  struct Case {
    int venation;
    // One entry per expected row: the side before the apex from the apex outward (40 to 70, then
    // 10 to 40), the terminal tooth at position 0 if there is one, then the other side (130 to
    // 160). A perimeter counts the vertices with both ends, so 40 to 70 gives 31 and the terminal
    // tooth, 70 to 130, gives 61.
    std::vector<int> positions, perimeters;
    int terminal, total;
  };
  for (const Case& c :
       {Case{0, {1, 2, 1}, {31, 31, 31}, 0, 3}, Case{1, {1, 2, 0, 1}, {31, 31, 61, 31}, 1, 4}}) {
    LandmarkStack stack;
    rectangleLeaf(stack, 0, sinuses);
    const QString folder = testFolder();
    Analysis analysis(stack.get(), folder);
    analysis.process.setVenationType(c.venation);
    ModalAnswers answers;
    analysis.run(answers);
    const DataSet& leaves = analysis.process.getLeafTable();
    const DataSet& teeth = analysis.process.getTeethTable();
    // Three sinuses before the apex bound two teeth and the two after it bound one. The gap
    // between 70 and 130, across the apex, counts as a tooth for venation 1 only. The width
    // between the sinuses is the distance of that same pair, with 30 pixels along each axis: the
    // root of 900 + 900.
    EXPECT_EQ(leaves.getValue<int>("Upper_Teeth_Number", 0), 2);
    EXPECT_EQ(leaves.getValue<int>("Lower_Teeth_Number", 0), 1);
    EXPECT_EQ(leaves.getValue<int>("Terminal_Teeth_Number", 0), c.terminal);
    EXPECT_EQ(leaves.getValue<int>("Total_Teeth_Number", 0), c.total);
    // Vertices 70 = (70, 0) and 130 = (100, 30).
    EXPECT_FLOAT_EQ(leaves.getValue<float>("Blade_Width(IS)", 0), std::sqrt(1800.0f));
    // An assertion, because the loops below index the expected lists by row and would read past
    // their end if there were more rows.
    ASSERT_EQ(teeth.numRows(), int(c.positions.size()));
    for (int row = 0; row < teeth.numRows(); ++row) {
      EXPECT_EQ(teeth.getValue<int>("Tooth_Position", row), c.positions[std::size_t(row)]);
      EXPECT_FLOAT_EQ(teeth.getValue<float>("Tooth_Perimeter", row),
                      float(c.perimeters[std::size_t(row)]));
    }
    // Measured at the sinus nearer the apex: 70, 40, (70 for the terminal tooth), 130. The axis
    // runs from (2.5, 2.5) to the apex (100, 0).
    const std::vector<int> measuredAt =
        c.venation ? std::vector<int>{70, 40, 70, 130} : std::vector<int>{70, 40, 130};
    for (int row = 0; row < teeth.numRows(); ++row) {
      const auto [x, y] = vertexOf(measuredAt[std::size_t(row)]);
      // t is where the sinus falls on the axis when projected at right angles, 0 at the petiole's
      // middle and 1 at the apex. The expected value is the distance from that foot to the apex in
      // percent of the axis. For vertex 70, t is 6587.5 / 9512.5 = 0.6925, which leaves 30.75 %
      // from the tip and 69.25 % from the base.
      const double ax = 97.5, ay = -2.5, length = std::hypot(ax, ay);
      const double t = ((x - 2.5) * ax + (y - 2.5) * ay) / (length * length);
      const double expected = 100 * std::hypot(2.5 + t * ax - 100, 2.5 + t * ay) / length;
      EXPECT_NEAR(teeth.getValue<float>("Tooth_Position_From_The_Tip", row), expected, 1e-3);
      EXPECT_NEAR(teeth.getValue<float>("Tooth_Position_From_The_Base", row), 100 - expected, 1e-3);
    }
    checkTables(analysis.process, stack.get(), c.venation, texts, folder);
  }
}

// The slice without sinuses comes first on purpose: it decides the order of the columns, and its
// missing values must not disturb the rows of the slice that follows.
TEST(AnalysisLeafTables, ASliceWithoutSinusesHasZeroCountsNaNWidthAndNoToothRows) {
  LandmarkStack stack(2);
  rectangleLeaf(stack, 0, {});
  rectangleLeaf(stack, 1, {vertexOf(10), vertexOf(40), vertexOf(130), vertexOf(160)});
  const QString folder = testFolder();
  Analysis analysis(stack.get(), folder);
  analysis.process.setVenationType(1);
  ModalAnswers answers;
  analysis.run(answers);
  EXPECT_EQ(firstLine(analysis.process.leafTableFile()),
            "Species\tGenotype\tAge\tLeaf_Group\tGrowth_Conditions\tSlice_Name\tCalibration\t"
            "Blade_Length\tBlade_Width(BB)\tBlade_Area\tBlade_Perimeter\tPetiole_Width\t"
            "Upper_Teeth_Number\tLower_Teeth_Number\tTerminal_Teeth_Number\tTotal_Teeth_Number\t"
            "Blade_Width(IS)")
      << "the first slice has no sinus: Blade_Width(IS) comes last";
  const DataSet& leaves = analysis.process.getLeafTable();
  // NaN is unequal to itself, so an equality check could not confirm it.
  EXPECT_TRUE(std::isnan(leaves.getValue<float>("Blade_Width(IS)", 0)));
  EXPECT_EQ(leaves.getValue<int>("Terminal_Teeth_Number", 0), 0) << "whatever the venation";
  // One tooth between 10 and 40, one between 130 and 160, and the terminal one between 40 and 130,
  // as the venation is 1.
  EXPECT_EQ(leaves.getValue<int>("Total_Teeth_Number", 1), 3);
  EXPECT_EQ(analysis.process.getTeethTable().numRows(), 3) << "the second slice's teeth only";
  // Row 0 of the teeth table already belongs to the second slice, so rows of the two tables cannot
  // be matched by their number, only by slice name.
  EXPECT_EQ(analysis.process.getTeethTable().getValue<std::string>("Slice_Name", 0), "leaf_2");
  checkTables(analysis.process, stack.get(), 1, texts, folder);
}

TEST(AnalysisLeafTables, ProjectTextsReadAlikeInTheFirstAndLaterRows) {
  // Empty texts and a number as text: in the first row the reader would take either as a
  // number, so every row writes them quoted and they read back as the same text.
  LandmarkStack stack(3);
  // Four sinuses without a terminal tooth make two teeth per slice, so the leaf table gets 3 rows
  // and the teeth table 6. Both have a first row and later ones to compare.
  for (int i = 0; i < 3; ++i)
    rectangleLeaf(stack, i, {vertexOf(10), vertexOf(40), vertexOf(130), vertexOf(160)});
  const QString folder = testFolder();
  Analysis analysis(stack.get(), folder);
  // The age is left out and keeps the "12" from Analysis, which is the case of a number as text.
  // The list compiles because the four setters share one signature.
  for (auto set : {&AnalysisLeaf::setSpecie, &AnalysisLeaf::setGenotype,
                   &AnalysisLeaf::setLeafGroup, &AnalysisLeaf::setGrowthConditions})
    (analysis.process.*set)("");
  analysis.process.setVenationType(0);
  ModalAnswers answers;
  analysis.run(answers);
  const std::vector<std::string> columns = {"Species", "Genotype", "Age", "Leaf_Group",
                                            "Growth_Conditions"};
  const std::vector<std::string> values = {"", "", "12", "", ""};
  for (const std::string& file :
       {analysis.process.leafTableFile(), analysis.process.teethTableFile()}) {
    std::ifstream in(file);
    std::string line;
    // Skips the header, which would not match the quoted texts.
    std::getline(in, line);
    int rows = 0;
    while (std::getline(in, line)) {
      // The five quoted texts with a tab after each: 2 + 2 + 4 + 2 + 2 characters and 5 tabs make
      // 17.
      EXPECT_EQ(line.substr(0, 17), "\"\"\t\"\"\t\"12\"\t\"\"\t\"\"\t")
          << file << " row " << rows;
      ++rows;
    }
    // Without this a table that holds only a header would pass, as the loop above would check
    // nothing.
    EXPECT_GE(rows, 3) << file;
    const DataSet back(file, '\t');
    ASSERT_EQ(back.numRows(), rows) << file;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      // "%s" is the type of a text column. The type is checked apart from the values, since a
      // column read as numbers is the very failure this test is about.
      EXPECT_EQ(back.columnType(int(c)), "%s") << file << " " << columns[c];
      for (int r = 0; r < rows; ++r)
        EXPECT_EQ(back.getValue<std::string>(columns[c], r), values[c]) << file << " row " << r;
    }
  }
  checkTables(analysis.process, stack.get(), 0, {"", "", "12", "", ""}, folder);
}

// An empty stack is a valid input: the run completes, announces it and still leaves both files, so
// whoever opens them next finds them.
TEST(AnalysisLeafTables, AStackWithoutSlicesWritesBothTablesWithoutRows) {
  LandmarkStack stack(0);
  const QString folder = testFolder();
  Analysis analysis(stack.get(), folder);
  ModalAnswers answers;
  analysis.run(answers);
  EXPECT_EQ(answers.messages(), QStringList{" | Analysis is complete"});
  for (const std::string& table :
       {analysis.process.leafTableFile(), analysis.process.teethTableFile()}) {
    EXPECT_TRUE(QFile::exists(QString::fromStdString(table)));
    EXPECT_LE(lineCount(table), 1) << "no column was ever written";
  }
}

TEST(AnalysisLeafRun, RemovesTheWorkingFileFromTheProjectFolderOnly) {
  LandmarkStack stack;
  rectangleLeaf(stack, 0, {});
  const QString project = testFolder(), elsewhere = project + "/elsewhere";
  QDir().mkpath(elsewhere);
  // The same file is put into both folders, so the test can tell which of the two the process
  // cleans. Opening it for writing is enough to create it, and it is closed at the end of each
  // turn.
  for (const QString& folder : {project, elsewhere}) {
    QFile file(folder + "/subtituteString_tmp.txt");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  const QString current = QDir::currentPath();
  // The current folder belongs to the whole test program, so it is put back right after the run,
  // before the expectations, and later tests start where they would have.
  ASSERT_TRUE(QDir::setCurrent(elsewhere));
  Analysis analysis(stack.get(), project);
  analysis.process.setProjectPath(project);
  ModalAnswers answers;
  analysis.run(answers);
  QDir::setCurrent(current);
  EXPECT_FALSE(QFile::exists(project + "/subtituteString_tmp.txt"));
  EXPECT_TRUE(QFile::exists(elsewhere + "/subtituteString_tmp.txt"))
      << "the process's working folder is not the project's";
}

TEST(AnalysisLeafRun, RefusesPrefixesThatLeaveTheOutputFolderAndSlicesWithoutContourOrApex) {
  LandmarkStack stack;
  rectangleLeaf(stack, 0, {});
  const QString folder = testFolder() + "/out";
  QDir().mkpath(folder);
  // The first prefix breaks both halves of the rule, the second holds only a slash and the third
  // only the dots, so each half is tested by itself. The stack is complete enough to be measured,
  // which leaves the prefix as the one reason to refuse.
  for (const char* prefix : {"../oaks", "sub/oaks", ".."}) {
    Analysis analysis(stack.get(), folder, prefix);
    expectError<ValueError>([&] { analysis.process.run(); },
                            std::string("The prefix ") + prefix +
                                " may not hold \"/\" or \"..\": the tables would leave the output "
                                "folder",
                            "void AnalysisLeaf::run()");
  }
  // The refusal has to come before anything is written, so neither the parent folder, where
  // "../oaks" would lead, nor the output folder may hold a file.
  EXPECT_TRUE(QDir(folder + "/..").entryList({"*.txt"}).isEmpty());
  EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

  // Only the contour is missing here, and only the apex in the next stack, so each message can be
  // tied to its cause. These errors come from process(int), while the prefix is refused in run().
  LandmarkStack noContour;
  noContour.addItem(0, "Petiole", {{5, 0}, {0, 5}});
  noContour.addItem(0, "Apex", {{100, 0}});
  Analysis bare(noContour.get(), folder);
  expectError<ValueError>([&] { bare.process.run(); },
                          "The slice has no contour: run Extract Contour",
                          "void AnalysisLeaf::process(int)");

  LandmarkStack noApex;
  noApex.addItem(0, "Contour", rectangle(100, 40));
  noApex.addItem(0, "Petiole", {{5, 0}, {0, 5}});
  Analysis analysis(noApex.get(), folder);
  expectError<ValueError>([&] { analysis.process.run(); },
                          "The slice has no apex point: run Extract Sinus or add the apex",
                          "void AnalysisLeaf::process(int)");
}

TEST(AnalysisLeafRun, ATableThatCannotBeWrittenIsAnErrorNotACompletion) {
  LandmarkStack stack;
  rectangleLeaf(stack, 0, {});
  // The folder "missing" is not created, so no table can be opened in it.
  Analysis analysis(stack.get(), testFolder() + "/missing");
  ModalAnswers answers;
  try {
    analysis.process.run();
    ADD_FAILURE() << "no error";
  } catch (const FileWriteError& error) {
    // Neither table can be written, and the error names the leaf table, so that failure is the one
    // that ends the run.
    EXPECT_EQ(error.getFilename(), analysis.process.leafTableFile());
  }
  EXPECT_TRUE(answers.messages().isEmpty()) << "no \"Analysis is complete\"";
}

TEST(LeafMeasuresConfigPage, LocksThePrefixKeepsTheFolderOnCancelAndEmitsProcess) {
  LeafMeasuresConfigPage page;
  page.setOutputPath("/data/oaks");
  page.setPrefix("oaks");
  auto* prefix = page.findChild<QLineEdit*>("prefixEdit");
  auto* output = page.findChild<QLineEdit*>("leafMeasuresOutputEdit");
  auto* process = page.findChild<QPushButton*>("processButton");
  EXPECT_FALSE(prefix->isEnabled());
  EXPECT_FALSE(output->isEnabled()) << "only the dialog and the window change the folder";
  EXPECT_TRUE(process->isEnabled());
  page.findChild<QToolButton*>("changePrefixButton")->click();
  ASSERT_TRUE(prefix->isEnabled());
  prefix->setText("oaks_2024");
  // The same slot unlocks and locks: the button's click above opened the field, and this second
  // call closes it and takes over the typed text.
  page.changePrefixClicked();
  EXPECT_FALSE(prefix->isEnabled());
  EXPECT_EQ(page.getPrefix(), "oaks_2024") << "the typed prefix is the one used";

  ModalAnswers answers;
  // Disabled by hand, so that the check below shows the folder dialog enabling it again even when
  // the user cancels.
  process->setEnabled(false);
  // An empty path is what a cancelled folder dialog returns. The answer has to be queued before
  // the click, which does not return until the dialog is closed.
  answers.chooseFile(QString());
  page.findChild<QToolButton*>("leafMeasuresDirectoryButton")->click();
  EXPECT_EQ(page.getOutputPath(), "/data/oaks");
  EXPECT_TRUE(process->isEnabled()) << "a kept folder enables Process again";
  const QString chosen = testFolder();
  answers.chooseFile(chosen);
  page.dirSelection();
  EXPECT_EQ(page.getOutputPath(), chosen);

  int emitted = 0;
  // Connected right before the click, so the count covers this one click and nothing done to the
  // page earlier.
  QObject::connect(&page, &LeafMeasuresConfigPage::processLeafMeasuresClicked, [&] { ++emitted; });
  process->click();
  EXPECT_EQ(emitted, 1);
  page.resize(640, 520);
  saveGrab(page, "leafmeasuresconfigpage");
}

TEST(AnalysisLeafHost, TheAnalysisModuleWritesBothTablesIntoTheProjectFolder) {
  const HostLeaves leaves(2);
  // The script runs in order: the project has to exist before module 5 can write into its folder,
  // and "answer OK" stands before the click on Process because the completion box blocks that
  // click. The texts typed in are those of the constant above, which the check at the end compares
  // with.
  const QString script = QString(
                             "module 0\n"
                             "file %1\n"
                             "click newProjectButton\n"
                             "set nameEdit oaks\n"
                             "set speciesEdit \"Quercus robur\"\n"
                             "set genotypeEdit wild\n"
                             "set ageEdit 12\n"
                             "set leafGroupEdit sun\n"
                             "set growthConditionEdit field\n"
                             "click saveAsButton\n"
                             "click doneButton\n"
                             "module 5\n"
                             "grab plugin %2/analysis.png\n"
                             "answer OK\n"
                             "click processButton\n")
                             .arg(leaves.project, leaves.folder);
  Host host(leaves.options(script));
  // The stack belongs to the host, so the landmarks can be placed only once it is built, and they
  // must be there before exec() plays the script. The script does not run the modules that would
  // extract them.
  for (int i = 0; i < leaves.set.count; ++i) placeLeaf(host.getStack(), i, leaves.set.draw(i));
  testing::internal::CaptureStdout();
  const int status = host.exec();
  const std::string printed = testing::internal::GetCapturedStdout();
  ASSERT_EQ(status, 0) << printed;
  EXPECT_NE(printed.find("Analysis: 100%"), std::string::npos) << printed;
  EXPECT_NE(printed.find("\"Analysis is complete\""), std::string::npos) << printed;
  // This process is not run. It only gives the names of the files that the plug-in wrote in the
  // host.
  AnalysisLeaf tables;
  tables.setOutputPath(leaves.project);
  tables.setPrefix("oaks");
  // The script leaves the venation alone, so the tables are checked for 0. The host is closed
  // afterwards because the check still reads its stack.
  checkTables(tables, host.getStack(), 0, texts, leaves.folder);
  host.close();
}
