// The whole road on drawn leaves, as the README's run command takes it without a display: the
// stand-in host runs the two scripts of the headless run, the seven modules in order, and the
// two tables and the average-shape stack it leaves in the project folder are read back.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "host/host.h"
#include "plugin/tool/batchscript.h"
#include "plugin/tool/junctionfile.h"
#include "plugin/tool/leafrunsettings.h"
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
  // Writing the set also puts the junction table beside the images, which is read back below.
  const QStringList files = set.write(photographs);
  std::map<QString, QSize> sizes;
  QStringList slices;
  for (const QString& file : files) {
    sizes[file] = set.imageSize;
    // Slices are known by the file name without its last extension, so the junction rows are keyed
    // again by that name further down.
    slices << QFileInfo(file).completeBaseName();
  }
  // The table is read against the image sizes, so these have to be collected first.
  JunctionFile junctions(sizes);
  ASSERT_TRUE(junctions.read(photographs + "/junctions.tsv"));
  std::map<QString, JunctionFile::Row> rows;
  for (const auto& [file, row] : junctions.getRows())
    rows[QFileInfo(file).completeBaseName()] = row;
  LeafRunSettings settings;
  settings.setDefault("name", "oaks");
  settings.setDefault("background", "dark");
  HostOptions options;
  options.folder = photographs;
  options.plugin = pluginFile();
  options.timeout = 300;
  // The local file closes when the lambda returns, so the script is complete on disk before the
  // host opens it.
  const auto script = [&](const QString& name, const QString& text) {
    QFile file(folder + "/" + name);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    return file.fileName();
  };
  Host host(options);
  ASSERT_EQ(host.start(), "");
  // Output stays captured through all three phases and is taken back before any assertion on the
  // status. Asserting earlier would leave the capture open and hide the log of a failed run.
  testing::internal::CaptureStdout();
  // Each phase builds on the stack left by the one before, so a non-zero status skips the rest and
  // is the one reported.
  int status = host.runScript(script(
      "contours.script", BatchScript::contourPhase(settings, slices, output, output + "/c.sdf")));
  if (status == 0)
    status = host.runScript(
        script("landmarks.script",
               BatchScript::landmarkPhase(settings, slices, rows, output, output + "/oaks.sdf")));
  if (status == 0)
    status = host.runScript(
        script("finish.script",
               BatchScript::finishPhase(settings, slices, {}, output, output + "/oaks.sdf")));
  const std::string printed = testing::internal::GetCapturedStdout();
  ASSERT_EQ(status, 0) << printed;
  for (const char* module : {"Extract Contour: 100%", "Extract Sinus: 100%", "Extract Tips: 100%",
                             "Hierarchy: 100%", "Analysis: 100%", "Normalization: 100%"})
    EXPECT_NE(printed.find(module), std::string::npos) << module;

  // The tables are compared with the stack still held by the host, which is why the host is closed
  // only at the end.
  checkTables(output + "/oaks_LeafMeasures.txt", output + "/oaks_TeethMeasures.txt",
              host.getStack(), 0, {"", "", "", "", ""}, folder);
  QString parsed;
  // A separate script reads the saved stack, so the check does not depend on the code that wrote
  // it. The name tells that sinuses were used, peaks were not, and there was one class.
  ASSERT_EQ(runCheck("check_stack.py", {output + "/leaves_norm_cl_sinus_ho_1.sdf"}, parsed), 0)
      << parsed.toStdString();
  EXPECT_TRUE(parsed.contains("slices 1\n")) << parsed.toStdString();
  EXPECT_TRUE(parsed.contains("item Contour@leaves_norm_cl_sinus_ho_1_01.tif: 1000 vertices\n"))
      << parsed.toStdString();
  host.close();
}
