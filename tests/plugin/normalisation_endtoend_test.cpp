// The whole road on drawn leaves, as the README's run command takes it without a display: the
// stand-in host runs the batch script of the seven modules in order, and the two tables and
// the average-shape stack it leaves in the project folder are read back.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "host/host.h"
#include "plugin/batchscript.h"
#include "samples/sampleleafset.h"
#include "tests/plugin/measures_testing.h"
#include "tests/plugin/plugin_testing.h"

TEST(NormalizationEndToEnd, TheSevenModulesLeaveBothTablesAndTheAverageShapeStack) {
  const QString folder = testFolder();
  const QString photographs = folder + "/leaves", output = folder + "/run";
  QDir().mkpath(output);
  SampleLeafSet set;
  set.count = 4;
  set.imageSize = QSize(600, 450);
  const QStringList files = set.write(photographs);
  std::map<QString, BatchScript::Junctions> junctions;
  QStringList problems, paths;
  ASSERT_TRUE(BatchScript::readJunctions(photographs + "/junctions.tsv", junctions, problems));
  for (const QString& file : files) paths << photographs + "/" + file;
  HostOptions options;
  options.folder = photographs;
  options.plugin = pluginFile();
  options.timeout = 300;
  options.script = folder + "/road.script";
  {
    QFile script(options.script);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(BatchScript::write(paths, junctions, output, "oaks").toUtf8());
  }
  Host host(options);
  testing::internal::CaptureStdout();
  const int status = host.exec();
  const std::string printed = testing::internal::GetCapturedStdout();
  ASSERT_EQ(status, 0) << printed;
  for (const char* module : {"Extract Contour: 100%", "Extract Sinus: 100%", "Extract Tips: 100%",
                             "Hierarchy: 100%", "Analysis: 100%", "Normalization: 100%"})
    EXPECT_NE(printed.find(module), std::string::npos) << module;

  checkTables(output + "/oaks_LeafMeasures.txt", output + "/oaks_TeethMeasures.txt",
              host.getStack(), 0, {"", "", "", "", ""}, folder);
  QString parsed;
  ASSERT_EQ(runCheck("check_stack.py", {output + "/leaves_norm_cl_sinus_ho_1.sdf"}, parsed), 0)
      << parsed.toStdString();
  EXPECT_TRUE(parsed.contains("slices 1\n")) << parsed.toStdString();
  EXPECT_TRUE(parsed.contains("item Contour@leaves_norm_cl_sinus_ho_1_01.tif: 1000 vertices\n"))
      << parsed.toStdString();
  host.close();
}
