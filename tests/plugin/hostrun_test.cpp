// The plug-in driven as a user would through the stand-in host's script mode, with the host's
// recording client listening.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "host/eventrecorder.h"
#include "host/host.h"
#include "host/pluginhost.h"
#include "plugin/projectfile.h"
#include "plugin/vellorawindow.h"
#include "stack/framework/zrnstack.h"
#include "tests/plugin/landmark_testing.h"
#include "tests/plugin/plugin_testing.h"

namespace {

// Writes the script, when one is given, to script.txt beside the photographs' folder and not in
// it, so the host does not find it among the photographs. The path goes through "/..", so the
// folder must exist before the call. A failed open is an EXPECT, because gtest's ASSERT macros
// need a void function. Without a script the option stays unset and the test calls start() itself.
HostOptions hostOn(const QString& photographs, const QString& script = QString()) {
  HostOptions options;
  options.folder = photographs;
  options.plugin = pluginFile();
  options.timeout = 60;
  if (!script.isEmpty()) {
    options.script = photographs + "/../script.txt";
    QFile file(options.script);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(script.toUtf8());
  }
  return options;
}

// Takes the first plug-in window that casts to VelloraWindow. Null means the host shows none, so
// callers assert on the result before reading it.
VelloraWindow* velloraWindow(Host& host) {
  for (QWidget* window : host.getPlugins().pluginWindows())
    if (auto* vellora = qobject_cast<VelloraWindow*>(window)) return vellora;
  return nullptr;
}

}  // namespace

TEST(HostRun, AProjectIsCreatedThroughTheFormWrittenReopenedAndReadBack) {
  const QString folder = testFolder();
  const QString photographs = folder + "/leaves", project = folder + "/project";
  QDir().mkpath(photographs);
  QDir().mkpath(project);
  writePhotographs(photographs, 2);
  // %1 is the project folder and %2 the test folder. The accented species goes through fromUtf8
  // here and toUtf8 in hostOn, so a lost encoding shows in the final comparison. "answer OK"
  // stands before "module 4" because the answer must be queued when the Hierarchy page raises its
  // message box.
  const QString script = QString::fromUtf8(
                             "module 0\n"
                             "file %1\n"
                             "click newProjectButton\n"
                             "set nameEdit oaks\n"
                             "set speciesEdit \"Quercus pétraea\"\n"
                             "set genotypeEdit wild\n"
                             "set ageEdit 12\n"
                             "set leafGroupEdit sun\n"
                             "set growthConditionEdit field\n"
                             "click palmateButton\n"
                             "click saveAsButton\n"
                             "click doneButton\n"
                             "grab plugin %2/created.png\n"
                             "module 1\n"
                             "module 0\n"
                             "file %1/oaks.vpj\n"
                             "click openProjectButton\n"
                             "answer OK\n"
                             "module 4\n")
                             .arg(project, folder);
  Host host(hostOn(photographs, script));
  // The host reports message boxes on the standard output, so capturing starts before exec and
  // ends right after it. The text then serves both the check on the box and the failure messages.
  testing::internal::CaptureStdout();
  const int status = host.exec();
  const std::string printed = testing::internal::GetCapturedStdout();
  ASSERT_EQ(status, 0) << printed;
  EXPECT_NE(printed.find("host: message box \"Please run Extract Sinus and/or Extract Tips before "
                         "Hierarchy\" -> "),
            std::string::npos)
      << printed;
  VelloraWindow* window = velloraWindow(host);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->getProjectName(), "oaks") << "read from the reopened file";
  EXPECT_EQ(window->getProjectBaseName(), "oaks");
  EXPECT_EQ(window->getProjectPath(), project);
  EXPECT_EQ(window->getSpecies(), QString::fromUtf8("Quercus pétraea"));
  EXPECT_EQ(window->getGenotype(), "wild");
  EXPECT_EQ(window->getAge(), "12");
  EXPECT_EQ(window->getLeafGroup(), "sun");
  EXPECT_EQ(window->getGrowthCondition(), "field");
  EXPECT_EQ(window->getVenationType(), VenationPalmate);
  QFile file(project + "/oaks.vpj");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.contains("Slices numbers : \t2\nleaf_1\t0\t"));
  EXPECT_TRUE(text.contains("ProjectPath\t\"" + project + "\"\n"));
  host.close();
}

TEST(HostRun, SnappingAndReBasingReachTheHostsRecordingClient) {
  const QString folder = testFolder();
  writePhotographs(folder, 1);
  Host host(hostOn(folder));
  ASSERT_EQ(host.start(), "");
  ModelItem& contour = addLandmarkItem(host.getStack(), 0, "Contour", rectangle(100, 40));
  addLandmarkItem(host.getStack(), 0, "Petiole", {{0, 15}, {0, 25}});
  addLandmarkItem(host.getStack(), 0, "Apex", {{100, 20}});
  EventRecorder& recorder = host.getRecorder();
  // Counted after the three landmarks are laid down, so the later check sees just the events that
  // the blade check adds.
  const int before = recorder.count("modelItemVertexEvent");
  {
    // The scope ends the manager before host.close(), so it does not outlive the stack it works
    // on.
    TestManager manager(host.getStack());
    std::string message;
    manager.integretyBlade(0, message);
    EXPECT_EQ(message, "");
  }
  EXPECT_EQ(recorder.count("modelItemVertexEvent"), before + 3);
  EXPECT_TRUE(recorder.lines().contains("modelItemVertexEvent item=Petiole@leaf_1"));
  EXPECT_TRUE(recorder.lines().contains("modelItemVertexEvent item=Contour@leaf_1"));
  // In rectangle(100, 40) the point (0, 21) is vertex 2 * 100 + 2 * 40 - 21 = 259. The outline
  // began at (0, 0), so its start has moved to the left side, between the petiole's ends at y = 15
  // and y = 25.
  EXPECT_EQ(pointsOf(contour).front(), (std::pair{0, 21}));
  EXPECT_TRUE(host.getStack().isModified());
  host.close();
}
