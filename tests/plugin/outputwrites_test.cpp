// What the leaf modules write, on a disk that fills: the measures tables and the average shapes
// replace the earlier ones all together or not at all, and what fails names no leaf; bins that
// hold no leaf and bound files without numbers are said so, and pictures are whole or absent.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <fstream>
#include <map>

#include "core/fileformaterror.h"
#include "core/filewriteerror.h"
#include "host/picturefile.h"
#include "plugin/analysisleaf.h"
#include "plugin/leafregistration.h"
#include "plugin/normalizationprocess.h"
#include "plugin/projectfile.h"
#include "tests/common/filesizelimit.h"
#include "tests/common/foldercontents.h"
#include "tests/common/testing.h"
#include "tests/plugin/landmark_testing.h"
#include "tests/plugin/measures_testing.h"
#include "tests/plugin/plugin_testing.h"

namespace {

// Replaces every file of the folder by a text naming it.
std::map<QString, QByteArray> markFiles(const QString& folder) {
  // The folder is listed once before the loop, and each QFile closes at the end of its turn, so
  // the second listing on return reads the finished files.
  for (const auto& [name, bytes] : folderContents(folder)) {
    QFile file(folder + '/' + name);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A later run on the same leaves could write the same bytes again. A text that no table or
    // picture holds makes a replaced file show in the comparison.
    file.write("earlier " + name.toUtf8());
  }
  return folderContents(folder);
}

// Box leaves of 100 pixels' blade times the widths, three primary teeth on each side.
void boxLeaves(LandmarkStack& stack, const std::vector<float>& widths) {
  // The stack's name becomes the start of the average shape files, as in box_norm_cl_ho_1_01.tif.
  stack.get().setName("box");
  // Leaf i goes to index i, so the caller's stack needs as many slices as there are widths.
  for (std::size_t i = 0; i < widths.size(); ++i)
    placeBoxLeaf(stack.get(), int(i), {20, 60, 100, 180, 220, 260}, {}, widths[i]);
}

// Sets only what all methods need; for the bin file or target file methods the caller adds the
// file before the run.
NormalizationProcess::Settings settingsFor(ClassifyingMethod method, const QString& folder) {
  NormalizationProcess::Settings settings;
  settings.method = method;
  settings.outputPath = folder.toStdString();
  return settings;
}

// The stream is a temporary that closes at the end of its statement, so the text is on disk before
// the path is returned to a reader.
std::string writeText(const QString& file, const std::string& text) {
  std::ofstream(file.toStdString()) << text;
  return file.toStdString();
}

}  // namespace

// A first run without a limit yields the sizes of both tables; a second run on the same leaves
// then fails at a limit chosen between them.
TEST(OutputWrites, TablesThatCannotBothBeWrittenLeaveTheEarlierOnesAndNameNoLeaf) {
  LandmarkStack stack(3);
  boxLeaves(stack, {1, 1.25f, 1.5f});
  const QString folder = testFolder();
  const auto analysis = [&](AnalysisLeaf& process) {
    process.setStack(stack.get());
    process.setOutputPath(folder);
    process.setPrefix("oaks");
  };
  {
    AnalysisLeaf process;
    analysis(process);
    ModalAnswers answers;
    // The run ends in a modal box that blocks it, so the click has to be queued before the run
    // starts.
    answers.clickMessageBox();
    process.run();
  }
  const qint64 leaf = QFileInfo(folder + "/oaks_LeafMeasures.txt").size();
  const qint64 teeth = QFileInfo(folder + "/oaks_TeethMeasures.txt").size();
  // The limit below is the mean of both sizes and separates them only in this order: 400 and 1000
  // bytes would give 700, enough for the first table and too little for the second.
  ASSERT_LT(leaf, teeth);
  const std::map<QString, QByteArray> earlier = markFiles(folder);

  // Room for the leaf table, not for the teeth table.
  AnalysisLeaf process;
  analysis(process);
  // No answer is queued here, so a box that opens all the same fails the test and is closed.
  ModalAnswers answers;
  {
    // The limit lives in this block only; the checks after it read the folder once it is gone.
    const FileSizeLimit full(rlim_t(leaf + teeth) / 2);
    expectFileError<FileWriteError>([&] { process.run(); },
                                    "The file cannot be written: File too large",
                                    "void DataSet::save(const string&, const bool) const",
                                    (folder + "/oaks_TeethMeasures.txt").toStdString());
  }
  // The maps hold names as well as bytes, so a half-written or temporary file left in the folder
  // would fail here too.
  EXPECT_EQ(folderContents(folder), earlier);
  EXPECT_EQ(process.getCurrentSliceName(), "") << "the failure is no leaf's";
  EXPECT_TRUE(answers.messages().isEmpty()) << "no \"Analysis is complete\"";
}

TEST(OutputWrites, AverageShapesThatCannotAllBeWrittenLeaveTheEarlierRunsFiles) {
  LandmarkStack stack(2);
  boxLeaves(stack, {1, 1.5f});
  const QString folder = testFolder();
  const NormalizationProcess::Settings settings = settingsFor(AutomaticBins, folder);
  {
    NormalizationProcess process;
    process.setStack(stack.get());
    ModalAnswers answers;
    answers.clickMessageBox();
    // The run's printing is kept out of the test output. GoogleTest allows one stdout capture at a
    // time, so this one has to end before the second run starts another.
    testing::internal::CaptureStdout();
    process.run(settings);
    testing::internal::GetCapturedStdout();
  }
  const std::map<QString, QByteArray> earlier = markFiles(folder);
  ASSERT_EQ(earlier.size(), 3u) << "a mean, its picture and the description";

  // The mean shape fits, its 1000 x 1000 picture does not.
  NormalizationProcess process;
  process.setStack(stack.get());
  ModalAnswers answers;
  testing::internal::CaptureStdout();
  try {
    // At one byte a pixel the picture would take 1,000,000 bytes, five times this limit.
    const FileSizeLimit full(200000);
    process.run(settings);
    // Reached only when the run returns normally, which would otherwise pass without any check of
    // the error.
    ADD_FAILURE() << "no error";
  } catch (const FileWriteError& error) {
    EXPECT_NE(error.getWhat().find("File too large"), std::string::npos) << error.getWhat();
    EXPECT_EQ(error.getFilename(), (folder + "/box_norm_cl_ho_1_01.tif").toStdString());
  }
  // Stands after the catch block, so the capture ends whether the run threw or returned.
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(folderContents(folder), earlier);
  EXPECT_EQ(process.getCurrentSliceName(), "") << "the failure is no leaf's";
  EXPECT_TRUE(answers.messages().isEmpty()) << "no \"Normalization is complete\"";
}

TEST(OutputWrites, BinsThatHoldNoLeafSayThatNoMeanShapeWasMadeAndWhy) {
  // Blades of 100 and 150.
  LandmarkStack stack(2);
  boxLeaves(stack, {1, 1.5f});
  const QString folder = testFolder();
  NormalizationProcess::Settings settings = settingsFor(BinExtremityFile, folder);
  // The bin file lies in the output folder itself, which is why it is the one file expected there
  // after each run.
  settings.binFile = (folder + "/bins.txt").toStdString();
  struct Case {
    const char* bounds;
    const char* named;
  };
  // Each case misses the lengths 100 and 150 in its own way: the bins (1, 2] and (-5, -1] lie
  // below them and (200, 300] above, a single bound of 120 makes no bin, and 150 before 100 would
  // ask for a length above 150 that is at most 100.
  for (const Case& c : {Case{"1\n2\n", "1, 2"}, Case{"-5\n-1\n", "-5, -1"},
                        Case{"200\n300\n", "200, 300"}, Case{"120\n", "120"},
                        Case{"150\n100\n", "150, 100"}}) {
    std::ofstream(settings.binFile) << c.bounds;
    NormalizationProcess process;
    process.setStack(stack.get());
    ModalAnswers answers;
    QString text;
    // Written out instead of using clickMessageBox because the icon is checked as well. The text
    // is set while run() waits in the box, so it is there once run() returns.
    answers.push([&](QWidget& modal) {
      auto& box = dynamic_cast<QMessageBox&>(modal);
      text = box.text();
      EXPECT_EQ(box.icon(), QMessageBox::Warning);
      box.accept();
    });
    process.run(settings);
    EXPECT_EQ(text, QString("No mean shape was made: the blade lengths of the leaves run from 100 "
                            "to 150, and no bin of the bin extremity file holds one: its bounds "
                            "are %1 (a bin holds the lengths above one bound up to the next).")
                        .arg(c.named));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"bins.txt"}) << "nothing written";
  }
}

TEST(OutputWrites, BoundFilesWithoutANumberOrWithANonFiniteOneAreRefusedWithTheirLine) {
  const QString folder = testFolder();
  const char* binsWhere =
      "static std::vector<float> NormalizationProcess::readBinBounds(const std::string&)";
  struct Case {
    const char* text;
    std::string what;
  };
  const std::string noNumber =
      "The bin extremity file holds no number: it gives no bin and no mean shape";
  for (const Case& c :
       {Case{"", noNumber}, Case{"\nabout 9\n\n", noNumber},
        Case{"10\nnan\n20\n", "Line 2 of the bin extremity file holds no finite number: nan"},
        Case{"10\n20\n1e60\n", "Line 3 of the bin extremity file holds no finite number: 1e60"},
        Case{"-inf\n", "Line 1 of the bin extremity file holds no finite number: -inf"}}) {
    const std::string file = writeText(folder + "/bins.txt", c.text);
    expectFileError<FileFormatError>([&] { NormalizationProcess::readBinBounds(file); }, c.what,
                                     binsWhere, file);
  }
  // Lines that are no number stay bounds of 0 beside the numbers.
  EXPECT_EQ(NormalizationProcess::readBinBounds(writeText(folder + "/bins.txt", "x\n12.5\n\n")),
            (std::vector<float>{0, 12.5f, 0}));

  const std::string targets = writeText(folder + "/targets.txt", "");
  for (const char* text : {"", "\n", "\n\nabout\n"}) {
    writeText(folder + "/targets.txt", text);
    expectFileError<FileFormatError>(
        [&] { LeafRegistration::readTargetLengths(targets); },
        "The target lengths file holds no whole number: no mean shape can be made",
        "static std::vector<int> LeafRegistration::readTargetLengths(const std::string&)", targets);
  }
  // A missing file is no error here, unlike one without numbers: it gives an empty list.
  EXPECT_TRUE(LeafRegistration::readTargetLengths(folder.toStdString() + "/none.txt").empty());

  // Through the run: the refusal names no leaf, and nothing is written.
  LandmarkStack stack(1);
  boxLeaves(stack, {1});
  NormalizationProcess::Settings settings = settingsFor(TargetLengthsFile, folder + "/out");
  // The file still holds the last text of the loop, blank lines and a word, so the run meets the
  // same refusal as the direct calls.
  settings.targetFile = targets;
  // A subfolder of its own keeps bins.txt and targets.txt out of the check that nothing was
  // written.
  QDir().mkpath(folder + "/out");
  NormalizationProcess process;
  process.setStack(stack.get());
  EXPECT_THROW(process.run(settings), FileFormatError);
  EXPECT_EQ(process.getCurrentSliceName(), "");
  EXPECT_TRUE(QDir(folder + "/out").entryList(QDir::Files).isEmpty());
}

TEST(OutputWrites, APictureIsSavedWholeOrTheEarlierOneStays) {
  const QString folder = testFolder(), file = folder + "/leaf.png";
  QImage picture(300, 200, QImage::Format_RGB32);
  // The varied colours keep the PNG from shrinking below the 1000 bytes allowed later, as a plain
  // picture might.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) picture.setPixel(x, y, qRgb(x, (x * y) % 256, (7 * y) % 256));
  // An empty text means success; otherwise save returns the system's reason.
  EXPECT_EQ(PictureFile::save(picture, file, "PNG"), "");
  // The PNG may load in another pixel format than the one it was saved from, so the original is
  // converted to that format before comparing.
  EXPECT_EQ(QImage(file), picture.convertToFormat(QImage(file).format()));
  const QByteArray earlier = folderContents(folder).at("leaf.png");
  // A mirrored picture has other bytes, so an overwritten file could not pass for the earlier one.
  QImage other = picture.mirrored();
  {
    const FileSizeLimit full(1000);
    EXPECT_EQ(PictureFile::save(other, file, "PNG"), "File too large");
  }
  EXPECT_EQ(folderContents(folder), (std::map<QString, QByteArray>{{"leaf.png", earlier}}));
  EXPECT_EQ(PictureFile::save(other, folder + "/missing/leaf.png", "PNG"),
            "No such file or directory");
}

TEST(OutputWrites, AProjectFileIsWrittenWholeOrTheEarlierOneStays) {
  const QString folder = testFolder(), name = folder + "/oaks.vpj";
  ProjectFile project;
  project.projectName = "oaks";
  // This value alone takes the key lines past the limit of 1000 bytes, so writeValues cannot
  // succeed below.
  project.species = QString(3000, 'q');
  ASSERT_TRUE(ProjectFile().writeValues(name));
  LandmarkStack stack(60);
  ASSERT_TRUE(ProjectFile::appendCalibration(name, stack.get()));
  // The file must already exceed the limit, so that no room is left for a further calibration
  // section; the 60 slices bring it there.
  ASSERT_GT(QFileInfo(name).size(), 1000);
  const std::map<QString, QByteArray> earlier = folderContents(folder);
  {
    const FileSizeLimit full(1000);
    EXPECT_FALSE(project.writeValues(name));
    EXPECT_FALSE(ProjectFile::appendCalibration(name, stack.get()));
  }
  EXPECT_EQ(folderContents(folder), earlier);
}
