/*
 * Checks the static keyword table and string helpers of StackIO, and the file format version each
 * object carries. The table is shared by all objects and exists only while one of them does, so
 * the keyword tests hold a StackIO while they look words up.
 */
#include "stack/stackio.h"

#include "tests/common/testing.h"

// The copy counts as a user of its own: its end leaves the table in place, and only the end of the
// last object empties it. Lookups then give NoKeyword or an empty string, until a new object fills
// the table again.
TEST(StackIO, KeywordTableLivesWithItsObjects) {
  {
    const StackIO io;
    EXPECT_EQ(StackIO::getKeyword("COLOR"), StackIO::ColorKeyword);
    {
      const StackIO second(io);
      EXPECT_EQ(StackIO::getString(StackIO::ModelKeyword), "MODEL");
    }
    EXPECT_EQ(StackIO::getKeyword("MODEL"), StackIO::ModelKeyword);
  }
  EXPECT_EQ(StackIO::getKeyword("MODEL"), StackIO::NoKeyword);
  EXPECT_EQ(StackIO::getString(StackIO::ModelKeyword), "");
  const StackIO again;
  EXPECT_EQ(StackIO::getKeyword("MODEL"), StackIO::ModelKeyword);
}

TEST(StackIO, KeywordsAndAlternateForms) {
  const StackIO io;
  struct Case {
    const char* text;
    int keyword;
  };
  // Several spellings may lead to one keyword. Matching is exact, so "Color", "COLOR " with a
  // blank and the empty text all give 54, NoKeyword.
  const Case cases[] = {
      {"K3WCOLOR", 4}, {"DEPTH", 33},     {"IMAGESDIR", 12},           {"Color", 54},
      {"", 54},        {"Annotation", 0}, {"VERTEXSYMBOL", 53},        {"K3WDATA", 20},
      {"ASPECT", 22},  {"RELDEPTH", 35},  {"MeshVertexSmoothing", 52}, {"COLOR ", 54}};
  for (const Case& c : cases) EXPECT_EQ(StackIO::getKeyword(c.text), c.keyword) << c.text;
  EXPECT_EQ(StackIO::getString(StackIO::FileFormatVersionKeyword), "FileFormatVersion");
  EXPECT_EQ(StackIO::getString(StackIO::ImagesPathKeyword), "ImagesPath");
  EXPECT_EQ(StackIO::getString(StackIO::NoKeyword), "");
}

TEST(StackIO, EveryWrittenFormNamesItsOwnKeyword) {
  const StackIO io;
  for (int k = 0; k < StackIO::NoKeyword; ++k) {
    const std::string text = StackIO::getString(StackIO::Keyword(k));
    EXPECT_FALSE(text.empty()) << k;
    EXPECT_EQ(StackIO::getKeyword(text), k) << text;
  }
}

// Each "a" of "aaa" becomes two, six in all. Searching the inserted text again would never end.
TEST(StackIO, ReplaceResumesAfterTheInsertedText) {
  std::string text = "aaa";
  StackIO::replace(text, "a", "aa");
  EXPECT_EQ(text, "aaaaaa");
  std::string none = "abc";
  StackIO::replace(none, "x", "y");
  EXPECT_EQ(none, "abc");
  std::string shrink = "__SC____SC__";
  StackIO::replace(shrink, "__SC__", ";");
  EXPECT_EQ(shrink, ";;");
}

TEST(StackIO, AnnotationEscapes) {
  EXPECT_EQ(StackIO::exportString("dry; pressed\ntwo \"leaves\""),
            "dry__SC__ pressed__NL__two __DQ__leaves__DQ__");
  const char* texts[] = {"", "plain", ";;", "\n\"\n", "a;b\nc\"d;", "__S C__"};
  for (const char* text : texts)
    EXPECT_EQ(StackIO::importString(StackIO::exportString(text)), text);
  EXPECT_EQ(StackIO::exportString("__SC__"), "__SC__");
  EXPECT_EQ(StackIO::importString(StackIO::exportString("__SC__")), ";");
}

// A version is ensured when it does not exceed the object's own, equality included. A refusal is
// only a return value: no error is counted or logged.
TEST(StackIO, FileFormatVersion) {
  StackIO io;
  EXPECT_FLOAT_EQ(io.getFileFormatVersion(), 1.05f);
  EXPECT_TRUE(io.ensureFileFormatVersion(1.05f));
  EXPECT_TRUE(io.ensureFileFormatVersion(1.0f));
  EXPECT_FALSE(io.ensureFileFormatVersion(1.06f));
  io.setFileFormatVersion(1.1f);
  EXPECT_TRUE(io.ensureFileFormatVersion(1.06f));
  EXPECT_EQ(io.getNumFatalErrors(), 0);
  EXPECT_TRUE(io.getLog().empty());
}
