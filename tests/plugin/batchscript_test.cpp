#include "plugin/batchscript.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include "core/valueerror.h"
#include "host/host.h"
#include "plugin/projectfile.h"
#include "samples/sampleleafset.h"
#include "tests/common/testing.h"
#include "tests/plugin/plugin_testing.h"

namespace {

QString writeText(const QString& name, const QByteArray& text) {
  QFile file(name);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text);
  return name;
}

QString readText(const QString& name) {
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(file.readAll());
}

}  // namespace

TEST(BatchScript, ReadsJunctionRowsAfterAnOptionalHeader) {
  const QString folder = testFolder();
  const QString file = writeText(folder + "/junctions.tsv",
                                 "image\tx1\ty1\tx2\ty2\n"
                                 "leaf_01.tif\t520\t669\t551\t659\n"
                                 "\n"
                                 "leaf 02.png\t10.9\t20.2\t-3.5\t4\n"
                                 "leaf_03.tif\t1\t2\t3\n"
                                 "leaf_04.tif\ta\t2\t3\t4\n");
  std::map<QString, BatchScript::Junctions> junctions;
  QStringList problems;
  ASSERT_TRUE(BatchScript::readJunctions(file, junctions, problems));
  ASSERT_EQ(junctions.size(), 2u);
  const BatchScript::Junctions first = junctions.at("leaf_01.tif"),
                               second = junctions.at("leaf 02.png");
  EXPECT_EQ((std::vector<int>{first.x1, first.y1, first.x2, first.y2}),
            (std::vector<int>{520, 669, 551, 659}));
  EXPECT_EQ((std::vector<int>{second.x1, second.y1, second.x2, second.y2}),
            (std::vector<int>{10, 20, -3, 4}));
  EXPECT_EQ(problems,
            (QStringList{"junctions.tsv, line 5: not a file name and four pixel coordinates",
                         "junctions.tsv, line 6: not a file name and four pixel coordinates"}));
  EXPECT_FALSE(BatchScript::readJunctions(folder + "/missing.tsv", junctions, problems));
}

TEST(BatchScript, QuotesWordsAsTheScriptReadsThem) {
  EXPECT_EQ(BatchScript::quoted("plain"), "\"plain\"");
  EXPECT_EQ(BatchScript::quoted("two words"), "\"two words\"");
  EXPECT_EQ(BatchScript::quoted("a\"b\\c"), "\"a\\\"b\\\\c\"");
}

TEST(BatchScript, RefusesNamesAndFoldersThatWouldLeaveTheOutputFolder) {
  const std::map<QString, BatchScript::Junctions> none;
  const char* where = "QString BatchScript::write(...)";
  expectError<ValueError>([&] { BatchScript::write({}, none, "/out", "../elsewhere"); },
                          "The project name ../elsewhere is not a plain file name", where);
  expectError<ValueError>([&] { BatchScript::write({}, none, "/out\nquit 0", "oaks"); },
                          "The output folder holds a line break", where);
}

TEST(BatchScript, RunsEveryModuleInTheHostOnThePhotographsWithJunctions) {
  const QString folder = testFolder();
  const QString photographs = folder + "/photographs", output = folder + "/run";
  QDir().mkpath(output);
  SampleLeafSet set;
  set.count = 2;
  set.imageSize = QSize(480, 360);
  const QStringList files = set.write(photographs);
  const auto ends = set.draw(0).getJunctions();
  const std::map<QString, BatchScript::Junctions> junctions = {
      {files[0], {ends[0].x(), ends[0].y(), ends[1].x(), ends[1].y()}}};
  HostOptions options;
  options.folder = photographs;
  options.plugin = pluginFile();
  options.timeout = 120;
  options.script = writeText(
      folder + "/batch.script",
      BatchScript::write({photographs + "/" + files[0], photographs + "/" + files[1]}, junctions,
                         output, "oaks")
          .toUtf8());
  testing::internal::CaptureStdout();
  int status = -1;
  {
    Host host(options);
    status = host.exec();
  }
  const QString printed = QString::fromStdString(testing::internal::GetCapturedStdout());
  ASSERT_EQ(status, 0) << printed.toStdString();
  EXPECT_TRUE(printed.contains("host: " + files[1] +
                               ": no blade-petiole junctions, left out of the modules that need "
                               "them\n"))
      << printed.toStdString();
  for (const char* done :
       {"Contour extraction is complete", "Detection of the sinuses is complete",
        "Peaks extraction is complete", "Hierarchy process is complete", "Analysis is complete",
        "Normalization is complete"})
    EXPECT_TRUE(printed.contains(done)) << done;
  EXPECT_TRUE(printed.contains("host: Project file: " + output + "/oaks.vpj\n"));
  EXPECT_TRUE(printed.contains("host: Stack description: " + output + "/oaks.sdf\n"));
  ProjectFile project;
  ASSERT_TRUE(project.read(output + "/oaks.vpj"));
  EXPECT_EQ(project.projectName, "oaks");
  const QString description = readText(output + "/oaks.sdf");
  EXPECT_TRUE(description.contains("MODELITEM \"Petiole\" \"leaf_01\";")) << description.toStdString();
  EXPECT_FALSE(description.contains("MODELITEM \"Petiole\" \"leaf_02\""));
  EXPECT_TRUE(QFile::exists(output + "/oaks_LeafMeasures.txt"));
  EXPECT_TRUE(QFile::exists(output + "/oaks_TeethMeasures.txt"));
  EXPECT_TRUE(QFile::exists(output + "/photographs_norm_cl_sinus_ho_1.sdf"));
}

TEST(LeafRunCommand, DrawsSampleLeavesAndRunsThemWithoutADisplay) {
  const QString folder = testFolder();
  QProcess run;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  run.setProcessEnvironment(environment);
  run.setWorkingDirectory(folder);
  run.start(VELLORA_LEAVES_PROGRAM, {"--samples", "2", "--name", "oaks"});
  ASSERT_TRUE(run.waitForFinished(120000));
  const QString printed = QString::fromUtf8(run.readAllStandardOutput());
  EXPECT_EQ(run.exitCode(), 0) << printed.toStdString() << run.readAllStandardError().toStdString();
  EXPECT_TRUE(printed.contains("vellora-leaves: 2 sample leaves drawn into " + folder +
                               "/vellora-run/sample-leaves\n"));
  EXPECT_TRUE(printed.contains("host: Stack description: " + folder + "/vellora-run/oaks.sdf"));
  EXPECT_TRUE(QFile::exists(folder + "/vellora-run/oaks.vpj"));
  const QString description = readText(folder + "/vellora-run/oaks.sdf");
  EXPECT_TRUE(description.contains("MODELITEM \"Petiole\" \"leaf_02\";"));
  EXPECT_TRUE(QFile::exists(folder + "/vellora-run/oaks_LeafMeasures.txt"));
  EXPECT_TRUE(QFile::exists(folder + "/vellora-run/sample-leaves_norm_cl_sinus_ho_1.sdf"));
}

TEST(LeafRunCommand, RefusesWrongArguments) {
  QProcess run;
  run.start(VELLORA_LEAVES_PROGRAM, {"--name", "a/b"});
  ASSERT_TRUE(run.waitForFinished(60000));
  EXPECT_EQ(run.exitCode(), 2);
  EXPECT_TRUE(QString::fromUtf8(run.readAllStandardError())
                  .contains("vellora-leaves: the project name a/b may not"));
}
