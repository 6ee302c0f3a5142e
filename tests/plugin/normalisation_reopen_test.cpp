// The average-shape stacks that a normalisation writes, reopened: read back and written again
// they give the same bytes, and the stand-in host opens them with their slices and landmarks.
#include <gtest/gtest.h>

#include <QDir>
#include <fstream>
#include <sstream>

#include "host/host.h"
#include "host/hostwindow.h"
#include "host/stackdescriptionreader.h"
#include "plugin/normalizationprocess.h"
#include "samples/sampleleafset.h"
#include "stack/framework/zrnstack.h"
#include "stack/model.h"
#include "stack/stackslice.h"
#include "stack/stackwriter.h"
#include "tests/plugin/landmark_testing.h"
#include "tests/plugin/measures_testing.h"
#include "tests/plugin/plugin_testing.h"

namespace {

// Binary mode keeps line endings untranslated, so the comparison is byte for byte. A file that
// cannot be opened gives an empty string.
std::string bytesOf(const QString& file) {
  std::ifstream in(file.toStdString(), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace

TEST(NormalizationOutputReopened, ReadsBackAsWrittenAndOpensInTheHost) {
  SampleLeafSet set;
  set.count = 4;
  set.imageSize = QSize(480, 360);
  set.identical = true;
  LandmarkStack leaves(4);
  leaves.get().setName("leaves");
  leaves.get().setDefaultRelativePosition(2.5f);
  for (int i = 0; i < 4; ++i) placeLeaf(leaves.get(), i, set.draw(i));
  struct Case {
    ClassifyingMethod method;
    const char* stack;
    int means;
  };
  // The last number of a name is the count of means. The 3 in settings.averages counts for
  // MovingAverages; the AutomaticBins run still gives one mean.
  for (const Case& c : {Case{AutomaticBins, "leaves_norm_cl_sinus_peaks_ho_1", 1},
                        Case{MovingAverages, "leaves_norm_sa_sinus_peaks_ho_3", 3}}) {
    // A folder for each method keeps again.sdf and the outputs of the two runs apart.
    const QString folder = testFolder() + QString("/method%1").arg(c.method);
    QDir().mkpath(folder);
    NormalizationProcess::Settings settings;
    settings.method = c.method;
    settings.outputPath = folder.toStdString();
    settings.sinuses = settings.peaks = true;
    settings.averages = 3;
    NormalizationProcess process;
    process.setStack(leaves.get());
    ModalAnswers answers;
    // Queued before the run, because the closing message box is modal and waits for its answer.
    answers.clickMessageBox();
    testing::internal::CaptureStdout();
    process.run(settings);
    testing::internal::GetCapturedStdout();
    const QString description = folder + "/" + c.stack + ".sdf";

    Stack back;
    StackDescriptionReader().read(description.toStdString(), back);
    const QString again = folder + "/again.sdf";
    ASSERT_TRUE(StackWriter().write(back, again.toStdString()));
    EXPECT_EQ(bytesOf(again), bytesOf(description)) << c.stack;

    HostOptions options;
    // The option is given the description file itself here, not the folder that holds it.
    options.folder = description;
    Host host(options);
    ZRNStack& opened = host.getStack();
    EXPECT_FALSE(opened.isModified());
    ASSERT_EQ(opened.getNumSlices(), c.means);
    for (const char* model : {"Contour", "Petiole", "Apex", "Primary Sinus", "Primary Peak"}) {
      const int index = opened.findModel(model);
      ASSERT_GE(index, 0) << model;
      // Each mean brings one item per model, so the item count equals the number of means.
      EXPECT_EQ(opened.getModel(index)->getNumItems(), c.means) << model;
    }
    EXPECT_EQ(opened.getSlice(0)->getImageSource().getSize1(), 1000);
    EXPECT_TRUE(host.getWindow().save());
    // After the save, again.sdf serves as the record of the first bytes, since it matched the
    // description above: saving an untouched stack must leave the file as it was.
    EXPECT_EQ(bytesOf(description), bytesOf(again));
  }
}
