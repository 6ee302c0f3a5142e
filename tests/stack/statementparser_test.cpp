/*
 * Checks the statement reader on a full example file and on short texts written inline. Each test
 * keeps a StackIO alive while it parses, because keywords resolve through it, and looks at the
 * error text before it indexes the statements.
 */
#include "tests/stack/statementparser.h"

#include "tests/common/testing.h"

TEST(StatementParser, ReadsTheExampleFile) {
  const StackIO io;
  std::string error;
  const std::vector<Statement> s =
      parseStatements(readFile(VELLORA_TEST_DATA "/example.sdf"), error);
  ASSERT_EQ(error, "");
  ASSERT_EQ(s.size(), 44u);
  EXPECT_EQ(s[0].keyword, StackIO::FileFormatVersionKeyword);
  EXPECT_EQ(s[0].arguments, std::vector<std::string>{"1.05"});
  EXPECT_EQ(s[1].arguments, std::vector<std::string>{"leaves"});
  EXPECT_EQ(s[1].quoted, std::vector<bool>{true});
  EXPECT_EQ(s[12].keyword, StackIO::SliceKeyword);
  EXPECT_EQ(s[12].arguments, (std::vector<std::string>{"000", "leaves_000.tif"}));
  const Statement& data = s[36];
  EXPECT_EQ(data.keyword, StackIO::ModelItemDataKeyword);
  ASSERT_EQ(data.data.size(), 9u);
  EXPECT_EQ(data.data[8], (std::vector<int>{18, 28}));
}

TEST(StatementParser, AlternateFormsAndMalformedText) {
  const StackIO io;
  std::string error;
  const std::vector<Statement> s =
      parseStatements("K3WCLASS \"a b\";\nMeshVertexSmoothing 2\nK3WDATA\n;\n", error);
  ASSERT_EQ(error, "");
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].keyword, StackIO::ModelKeyword);
  EXPECT_EQ(s[0].arguments, std::vector<std::string>{"a b"});
  EXPECT_EQ(s[1].arguments, std::vector<std::string>{"2"});
  EXPECT_TRUE(s[2].data.empty());
  // Each text breaks one rule: no ";", no closing quote, an unknown keyword, a blank after ";", a
  // ";" where the line end must come, data on the keyword's line, and an item without its leading
  // blank.
  const char* malformed[] = {"STACK \"a\"\n",
                             "STACK \"a;\n",
                             "Color 1;\n",
                             "MODEL \"m\"; \n",
                             "MeshNormalSmoothing 1;\n",
                             "MODELITEMDATA 1,2;\n",
                             "MODELITEMDATA\n1,2;\n"};
  for (const char* text : malformed) {
    // The error is cleared at the start of each call, so a fault from the previous text cannot
    // make this one pass.
    parseStatements(text, error);
    EXPECT_NE(error, "") << text;
  }
}
