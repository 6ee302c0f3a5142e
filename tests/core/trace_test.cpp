/*
 * Pins down the exact text, colour codes, indentation and flushing of the trace output. Most tests
 * run a lambda of trace calls through captured(), which diverts standard output into a string, and
 * compare that string with the full expected text. The calls share one depth: an enter line is
 * written before the depth grows and a leave line after it shrinks, so a pair lines up. Since
 * depth and entry counts outlast a test, its enters and leaves have to balance.
 */
#include "core/trace.h"

#include <functional>
#include <iostream>
#include <sstream>

#include "tests/common/testing.h"

namespace {

// What the calls write on standard output.
std::string captured(const std::function<void()>& calls) {
  std::ostringstream stream;
  // The old buffer has to go back before stream is destroyed, or std::cout would keep a pointer to
  // a dead buffer.
  std::streambuf* const saved = std::cout.rdbuf(stream.rdbuf());
  calls();
  std::cout.rdbuf(saved);
  return stream.str();
}

}  // namespace

// The trace state lives for the whole process: every test leaves the depth as it found it
// and uses names of its own.
TEST(Trace, IndentsNestedScopes) {
  const std::string output = captured([] {
    Trace::enterFunction("outerA");
    Trace::enterFunction("innerB");
    Trace::print("hello");
    Trace::leaveFunction("innerB");
    Trace::leaveFunction("outerA");
  });
  EXPECT_EQ(output,
            "ENTER> \033[1;33mouterA\033[0m [1]\n"
            "|   ENTER> \033[1;33minnerB\033[0m [1]\n"
            "|   |   PRINT> \033[34;1mhello\033[0m\n"
            "|   LEAVE> \033[33minnerB\033[0m\n"
            "LEAVE> \033[33mouterA\033[0m\n");
}

// The number in brackets is kept per exact name and survives the leave, so the third entry shows
// [3]. The trailing space makes "counted " a different name, which starts again at [1].
TEST(Trace, CountsEntriesPerName) {
  const std::string output = captured([] {
    for (int i = 0; i < 3; ++i) {
      Trace::enterFunction("counted");
      Trace::leaveFunction("counted");
    }
    Trace::enterFunction("other");
    Trace::leaveFunction("other");
    Trace::enterFunction("counted ");
    Trace::leaveFunction("counted ");
  });
  EXPECT_EQ(output,
            "ENTER> \033[1;33mcounted\033[0m [1]\n"
            "LEAVE> \033[33mcounted\033[0m\n"
            "ENTER> \033[1;33mcounted\033[0m [2]\n"
            "LEAVE> \033[33mcounted\033[0m\n"
            "ENTER> \033[1;33mcounted\033[0m [3]\n"
            "LEAVE> \033[33mcounted\033[0m\n"
            "ENTER> \033[1;33mother\033[0m [1]\n"
            "LEAVE> \033[33mother\033[0m\n"
            "ENTER> \033[1;33mcounted \033[0m [1]\n"
            "LEAVE> \033[33mcounted \033[0m\n");
}

// Leaving first takes the depth to -1. Entering "back" brings it to 0, still without a bar, and
// entering "above" brings it to 1, so "at one" is the only indented line.
TEST(Trace, NegativeDepthWritesNoIndentation) {
  const std::string output = captured([] {
    Trace::leaveFunction("unbalanced");
    Trace::print("below zero");
    Trace::enterFunction("back");
    Trace::print("at zero");
    Trace::enterFunction("above");
    Trace::print("at one");
    Trace::leaveFunction("above");
    Trace::leaveFunction("back");
    // Brings the depth from -1 back to 0 for the tests that follow. It prints [1] because the
    // earlier leave did not count as an entry.
    Trace::enterFunction("unbalanced");
  });
  EXPECT_EQ(output,
            "LEAVE> \033[33munbalanced\033[0m\n"
            "PRINT> \033[34;1mbelow zero\033[0m\n"
            "ENTER> \033[1;33mback\033[0m [1]\n"
            "PRINT> \033[34;1mat zero\033[0m\n"
            "ENTER> \033[1;33mabove\033[0m [1]\n"
            "|   PRINT> \033[34;1mat one\033[0m\n"
            "LEAVE> \033[33mabove\033[0m\n"
            "LEAVE> \033[33mback\033[0m\n"
            "ENTER> \033[1;33munbalanced\033[0m [1]\n");
  EXPECT_EQ(captured(traceIndent), "");
}

TEST(Trace, EvalLeavesTheLineToTheCaller) {
  const std::string output = captured([] {
    Trace::enterFunction("evaluating");
    // The returned stream is std::cout itself, left in the middle of a line after "x = ", so the
    // caller supplies both the value and the line end.
    std::ostream& stream = Trace::eval("x");
    EXPECT_EQ(&stream, &std::cout);
    stream << "\033[35;1m" << 42 << "\033[0m" << std::endl;
    traceIndent();
    std::cout << "tail" << std::endl;
    Trace::leaveFunction("evaluating");
  });
  EXPECT_EQ(output,
            "ENTER> \033[1;33mevaluating\033[0m [1]\n"
            "|   EVAL> x = \033[35;1m42\033[0m\n"
            "|   tail\n"
            "LEAVE> \033[33mevaluating\033[0m\n");
}

TEST(Trace, ObsoleteIndentsOnlyItsFirstLine) {
  const std::string output = captured([] {
    OBSOLETE("void old()", "void replacement()");
    Trace::enterFunction("obsoleteScope");
    Trace::enterFunction("obsoleteInner");
    // At depth 2 the first line of the warning gets two bars, while the second starts at the left
    // margin.
    OBSOLETE("int f(int)", "int g(int)");
    Trace::leaveFunction("obsoleteInner");
    Trace::leaveFunction("obsoleteScope");
  });
  EXPECT_EQ(output,
            "*** WARNING: Obsolete call to void old()\n"
            "***   Replace by call to: void replacement()\n"
            "ENTER> \033[1;33mobsoleteScope\033[0m [1]\n"
            "|   ENTER> \033[1;33mobsoleteInner\033[0m [1]\n"
            "|   |   *** WARNING: Obsolete call to int f(int)\n"
            "***   Replace by call to: int g(int)\n"
            "|   LEAVE> \033[33mobsoleteInner\033[0m\n"
            "LEAVE> \033[33mobsoleteScope\033[0m\n");
}

TEST(Trace, FlushesEveryLine) {
  // Counts the flushes of standard output.
  struct CountingBuffer : std::stringbuf {
    int flushes = 0;
    int sync() override {
      ++flushes;
      return std::stringbuf::sync();
    }
  } buffer;
  std::streambuf* const saved = std::cout.rdbuf(&buffer);
  // Enter and print flush once each, which makes 2, and eval adds none. The std::endl makes 3, the
  // leave 4, and the two warning lines bring the total to 6.
  Trace::enterFunction("flushed");
  Trace::print("line");
  Trace::eval("unflushed");
  const int afterEval = buffer.flushes;
  std::cout << std::endl;
  Trace::leaveFunction("flushed");
  OBSOLETE("a", "b");
  std::cout.rdbuf(saved);
  EXPECT_EQ(afterEval, 2);
  EXPECT_EQ(buffer.flushes, 6);
}
