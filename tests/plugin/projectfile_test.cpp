/*
 * Fixes the text format of the project file and how it is read back. writeValues writes one line
 * for each key, with a tab and a quoted value, and appendCalibration adds the section with the
 * slices after them, so the two are called in that order. read() takes the values back by key and
 * passes over the calibration lines. Input that ProjectFile would not write itself is made byte by
 * byte with writeRaw.
 */
#include "plugin/projectfile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTextCodec>

#include "core/valueerror.h"
#include "stack/stack.h"
#include "stack/stackslice.h"
#include "tests/common/testing.h"
#include "tests/plugin/plugin_testing.h"

namespace {

// Opened without text mode or decoding, so the comparison covers the encoding and the line ends.
QByteArray contents(const QString& name) {
  QFile file(name);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
  return file.readAll();
}

void writeRaw(const QString& name, const QByteArray& bytes) {
  QFile file(name);
  // A failing ASSERT leaves only this helper; the calling test goes on.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Each text differs from the others, so two keys mixed up in writing or reading would show. The
// accent in the species tests the encoding.
ProjectFile sampleProject() {
  ProjectFile project;
  project.projectName = "oaks";
  project.species = QString::fromUtf8("Quercus pétraea");
  project.genotype = "wild";
  project.age = "12";
  project.growthCondition = "field";
  project.leafGroup = "sun";
  project.venationType = VenationPalmate;
  project.projectPath = "/data/oaks";
  return project;
}

void addSlice(Stack& stack, const std::string& name, float pixelWidth) {
  auto* slice = new StackSlice;
  slice->setName(name);
  PixelCalibration calibration;
  calibration.setPixelWidth(pixelWidth);
  slice->setPixelCalibration(calibration);
  slice->setStack(&stack);
  stack.addSlice(slice);
}

}  // namespace

TEST(ProjectFile, WritesTheKeyLinesAndTheCalibrationSectionInUtf8) {
  const QString name = ProjectFile::fileName(testFolder(), "oaks");
  Stack stack;
  addSlice(stack, "leaf_01", 2.5f);
  addSlice(stack, QString::fromUtf8("feuille_é").toStdString(), 0.004f);
  ASSERT_TRUE(sampleProject().writeValues(name));
  ASSERT_TRUE(ProjectFile::appendCalibration(name, stack));
  // A slice line holds the name, the index from 0 and the pixel width with two decimals: 2.5
  // becomes 2.50 and 0.004 becomes 0.00. The accented letter is spelled as its two UTF-8 bytes, C3
  // A9.
  const QByteArray expected =
      "ProjectName\t\"oaks\"\nSpecies\t\"Quercus "
      "p\xc3\xa9traea\"\nGenotype\t\"wild\"\nAge\t\"12\"\n"
      "GrowthCondition\t\"field\"\nGroupLeaf\t\"sun\"\nVenationType\t\"PALMATE\"\n"
      "ProjectPath\t\"/data/oaks\"\n"
      "Calibrations : " +
      QByteArray(47, '#') +
      "\nSlices numbers : \t2\n"
      "leaf_01\t0\t2.50\nfeuille_\xc3\xa9\t1\t0.00\n" +
      QByteArray(69, '#') + "\n";
  EXPECT_EQ(contents(name), expected);
}

TEST(ProjectFile, CalibrationOfAStackWithoutSlices) {
  const QString name = testFolder() + "/empty.vpj";
  // No writeValues call came before, so appending also creates a missing file; without slices the
  // section still has its count line and closing rule.
  ASSERT_TRUE(ProjectFile::appendCalibration(name, Stack()));
  EXPECT_EQ(contents(name), "Calibrations : " + QByteArray(47, '#') + "\nSlices numbers : \t0\n" +
                                QByteArray(69, '#') + "\n");
}

TEST(ProjectFile, ReadsBackFieldForFieldWithoutQuotesWhateverTheLocaleEncoding) {
  QTextCodec* locale = QTextCodec::codecForLocale();
  // Under this codec the bytes C3 A9 would be read as two characters, so the species survives only
  // if reading does not follow the locale.
  QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
  const QString name = testFolder() + "/oaks.vpj";
  Stack stack;
  addSlice(stack, "leaf_01", 1);
  ASSERT_TRUE(sampleProject().writeValues(name));
  ASSERT_TRUE(ProjectFile::appendCalibration(name, stack));
  ProjectFile read;
  ASSERT_TRUE(read.read(name));
  // The codec is shared by the whole process, so it is put back before the checks.
  QTextCodec::setCodecForLocale(locale);
  const ProjectFile written = sampleProject();
  EXPECT_EQ(read.projectName, written.projectName);
  EXPECT_EQ(read.species, written.species);
  EXPECT_EQ(read.genotype, written.genotype);
  EXPECT_EQ(read.age, written.age);
  EXPECT_EQ(read.growthCondition, written.growthCondition);
  EXPECT_EQ(read.leafGroup, written.leafGroup);
  EXPECT_EQ(read.venationType, VenationPalmate);
  EXPECT_EQ(read.projectPath, "") << "the folder is the one the file is chosen in";
}

TEST(ProjectFile, VenationIsPinnateOnlyForTheQuotedUpperCaseWord) {
  struct Case {
    const char* value;
    VenationTypeValue expected;
  };
  // The value is compared with its quotes and in upper case; whatever else stands there, even an
  // empty value, counts as palmate.
  const Case cases[] = {{"\"PINNATE\"", VenationPinnate},
                        {"PINNATE", VenationPalmate},
                        {"\"pinnate\"", VenationPalmate},
                        {"\"PALMATE\"", VenationPalmate},
                        {"\"\"", VenationPalmate}};
  const QString name = testFolder() + "/venation.vpj";
  for (const Case& c : cases) {
    // Opening for writing truncates the file, so each turn holds just its own line.
    writeRaw(name, QByteArray("VenationType\t") + c.value + "\n");
    ProjectFile read;
    ASSERT_TRUE(read.read(name));
    EXPECT_EQ(read.venationType, c.expected) << c.value;
  }
}

TEST(ProjectFile, ReadsKeysInAnyOrderIgnoringOtherLinesAndLinesWithoutATab) {
  const QString name = testFolder() + "/shuffled.vpj";
  // Only the text between the first and second tab counts, so Genotype gives a and drops b. The
  // last line ends in a carriage return as well, which must not spoil the match with PINNATE.
  writeRaw(
      name,
      "GroupLeaf\t\"shade\"\nnonsense line\nSpecies\t\"Acer\"\nAge\nGenotype\t\"a\"\t\"b\"\n"
      "Species\t\"Acer campestre\"\nProjectPath\t\"/elsewhere\"\nVenationType\t\"PINNATE\"\r\n");
  ProjectFile read;
  // Set beforehand to show that read() leaves a field alone when its key has no usable line.
  read.age = "kept";
  ASSERT_TRUE(read.read(name));
  EXPECT_EQ(read.leafGroup, "shade");
  EXPECT_EQ(read.species, "Acer campestre") << "a later line overrides";
  EXPECT_EQ(read.genotype, "a");
  EXPECT_EQ(read.age, "kept") << "a key without a tab is ignored";
  EXPECT_EQ(read.venationType, VenationPinnate);
  EXPECT_EQ(read.projectPath, "");
}

TEST(ProjectFile, AFileThatCannotBeReadChangesNothing) {
  // Starts from filled fields, so a read that cleared them before failing would be noticed.
  ProjectFile read = sampleProject();
  EXPECT_FALSE(read.read(testFolder() + "/missing.vpj"));
  EXPECT_EQ(read.species, sampleProject().species);
}

TEST(ProjectFile, RefusesValuesThatTheFileCannotHold) {
  const QString name = testFolder() + "/refused.vpj";
  // Each of these characters has a meaning in the format: the quote encloses a value, the tab
  // separates it from its key, and a line break ends the entry.
  for (const char* text : {"a\"b", "a\tb", "a\nb", "a\rb"}) {
    ProjectFile project = sampleProject();
    project.genotype = text;
    EXPECT_FALSE(ProjectFile::isStorable(text));
    expectError<ValueError>(
        [&] { project.writeValues(name); },
        "The project value Genotype holds a double quote, a tab or a line break",
        "bool ProjectFile::writeValues(const QString&) const");
    // The values are checked before the file is opened, so a refusal leaves not even an empty
    // file.
    EXPECT_FALSE(QFile::exists(name));
  }
  EXPECT_TRUE(ProjectFile::isStorable(QString::fromUtf8("Quercus robur 'x' ; é")));
}

TEST(ProjectFile, PlainNamesStayInTheirFolder) {
  for (const char* name : {"oaks", "leaf_01", "a.b", "été 2024"})
    EXPECT_TRUE(ProjectFile::isPlainName(QString::fromUtf8(name))) << name;
  // Two dots in a row are refused wherever they stand, so "a..b" fails although "a.b" passes.
  for (const char* name : {"", ".", "/etc/passwd", "../oaks", "..", "a/b", "a..b"})
    EXPECT_FALSE(ProjectFile::isPlainName(name)) << name;
}

TEST(ProjectFile, AFolderThatCannotBeWrittenIsReported) {
  // A failed write is reported by returning false, whereas a value that cannot be stored throws a
  // ValueError.
  EXPECT_FALSE(sampleProject().writeValues("/nonexistent-folder/oaks.vpj"));
  EXPECT_FALSE(ProjectFile::appendCalibration("/nonexistent-folder/oaks.vpj", Stack()));
}
