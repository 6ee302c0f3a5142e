// The host under bad input: option values past what it can hold, and the reasons that a
// leave-out rule gives for the slices it names.
#include <gtest/gtest.h>

#include <QMessageBox>

#include "host/dialogqueue.h"
#include "tests/common/programrun.h"
#include "tests/common/qttesting.h"
#include "tests/host/host_testing.h"

// A timer counts milliseconds in an int, at most 2147483647. The largest timeout, 2147483 seconds,
// makes 2147483000 and fits; one second more makes 2147484000 and does not.
TEST(HostLimits, ATimeoutBeyondWhatATimerHoldsIsRefusedAndTheLargestStillRuns) {
  PhotoFolder photos;
  struct Case {
    QStringList arguments;
    int status;
    QString expected;  // in the output, or the error when the status is not 0
  };
  const QString refused =
      "vellora-host: --timeout takes a whole number of seconds from 0 (no limit) to 2147483.\n";
  // 4294968 seconds make 4294968000 milliseconds, which wrap around 32 bits to 704, a positive and
  // very short time. A check for negative results alone would let that row through. Infinity and
  // nan are there because they parse as floating-point numbers.
  const Case cases[] = {
      {{"--timeout", "2147484"}, 2, refused},
      {{"--timeout", "4294968"}, 2, refused},
      {{"--timeout=-1"}, 2, refused},
      {{"--timeout", "2147483"}, 0, "host: reached\n"},
      {{"--timeout", "0"}, 0, "host: reached\n"},
      {{"--pixel-size", "inf"}, 2, "--pixel-size takes one or two positive numbers"},
      {{"--pixel-size", "2,nan"}, 2, "--pixel-size takes one or two positive numbers"},
  };
  for (const Case& c : cases) {
    // The wait keeps the host in its event loop for a moment, so a timeout that was set far too
    // short has a chance to show.
    const ProgramRun run = runHostProgram(photos, "wait 50\nprint reached\n", c.arguments);
    const std::string shown = c.arguments.join(' ').toStdString() + "\nout:\n" +
                              run.out.toStdString() + "\nerr:\n" + run.err.toStdString();
    EXPECT_EQ(run.status, c.status) << shown;
    EXPECT_TRUE((c.status == 0 ? run.out : run.err).contains(c.expected)) << shown;
    if (c.status == 0) {
      // Qt warns about "Timers" when one is given a negative interval, so an overflow that did not
      // stop the run would still be seen here.
      EXPECT_FALSE(run.err.contains("error") || run.err.contains("Timers")) << shown;
    }
  }
}

TEST(HostLimits, ALeaveOutKeepsTheWholeReasonOfEachSliceItNames) {
  ensureApplication();
  struct Case {
    const char* pattern;
    QString text, informative;
    // The expected pairs of slice name and reason, in the order in which the box names them.
    std::vector<std::pair<QString, QString>> named;
  };
  // A line break and the spaces around it become one space, while two spaces inside a line stay:
  // "a:  no apex, \n Please check." gives "a:  no apex, Please check." A reason ends where the
  // next slice is named, and in the last row at the blank line before the question.
  const Case cases[] = {
      {" stopped on slice (tiny|leaf 2):",
       "Extract Contour stopped on slice tiny:\n/photos/tiny.tif: The image cannot be read",
       "",
       {{"tiny", "Extract Contour stopped on slice tiny: /photos/tiny.tif: The image cannot be "
                 "read"}}},
      {"(?m)^(a|b): ",
       "a:  no apex, \n Please check.\nb:  wrong blade size,\n second line\n",
       "",
       {{"a", "a:  no apex, Please check."}, {"b", "b:  wrong blade size, second line"}}},
      {"(?m)^(a|b) => presence",
       "Warning, only one sinus detected on slice :",
       "a => presence of a temporary sinus\nb => presence a single sinus\n\nDo you want to "
       "keep all single sinuses?",
       {{"a", "a => presence of a temporary sinus"}, {"b", "b => presence a single sinus"}}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<QString, QString>> named;
    QStringList failures;
    DialogQueue queue([](const QString&) {}, [&](const QString& why) { failures << why; },
                      [&](const QString& slice, const QString& reason) {
                        named.emplace_back(slice, reason);
                      },
                      [] {});
    // The rule presses OK and, with the true, also hands over the slices that its capture group
    // finds.
    queue.addRule({QRegularExpression(c.pattern), "OK", true});
    QMessageBox box(QMessageBox::Warning, "Test", c.text, QMessageBox::Ok);
    box.setInformativeText(c.informative);
    // exec returns after the box is closed. The queue was made first and has to be there to
    // answer, or the test would wait here for a user.
    box.exec();
    EXPECT_EQ(named, c.named) << c.text.toStdString();
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
  }
}
