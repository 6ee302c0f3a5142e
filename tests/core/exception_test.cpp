/*
 * Compares the texts of the error classes with whole expected strings, so a changed space or line
 * break in the printed form fails here. An error starts with default texts, setters replace them,
 * and added calls extend a numbered trail that begins with the place of the throw. The later tests
 * go through the helpers that throw, and check that what they were given arrives in the caught
 * error.
 */
#include <memory>
#include <sstream>

#include "core/fileerror.h"
#include "core/fileformaterror.h"
#include "core/filereaderror.h"
#include "core/filewriteerror.h"
#include "core/matherror.h"
#include "core/nameerror.h"
#include "core/programerror.h"
#include "core/rangeerror.h"
#include "core/sizeerror.h"
#include "core/throwerror.h"
#include "core/typeerror.h"
#include "core/usageerror.h"
#include "core/valueerror.h"
#include "tests/common/testing.h"

namespace {

// Takes the base type on purpose: a derived error passed here is streamed as an Exception, so its
// extra lines appear only if printing follows the dynamic type.
std::string printed(const Exception& error) {
  std::ostringstream stream;
  stream << error;
  return stream.str();
}

template <class Kind>
std::string defaultWhat() {
  return Kind().getWhat();
}

}  // namespace

TEST(Exception, DefaultPrintsFourLines) {
  EXPECT_EQ(printed(Exception()),
            "Exception raised:\n"
            "  What: Undocumented error\n"
            "  Where: <unknown>\n"
            "  Calls: [0] <unknown>\n");
  EXPECT_EQ(Exception().callStack(), "[0] <unknown>");
}

TEST(Exception, EachKindHasItsDefaultMessage) {
  const std::pair<std::string, std::string> cases[] = {
      {defaultWhat<Exception>(), "Undocumented error"},
      {defaultWhat<FileError>(), "Undocumented file error"},
      {defaultWhat<FileFormatError>(), "Undocumented file format error"},
      {defaultWhat<FileReadError>(), "Undocumented file read error"},
      {defaultWhat<FileWriteError>(), "Undocumented file write error"},
      {defaultWhat<MathError>(), "Undocumented mathematical error"},
      {defaultWhat<ProgramError>(), "Undocumented program error"},
      {defaultWhat<SizeError>(), "Undocumented size error"},
      {defaultWhat<TypeError>(), "Undocumented type error"},
      {defaultWhat<UsageError>(), "Undocumented usage error"},
      {defaultWhat<NameError>(), "Undocumented name error"},
      {defaultWhat<ValueError>(), "Undocumented value error"},
      {defaultWhat<RangeError>(), "Undocumented range error"},
  };
  for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
}

// Entry 0 is the place set by setWhere, so the first added call gets number 1. addWhere and
// addCall draw on the same count, and an empty text still uses up a number, which leaves "[3] "
// with nothing behind it.
TEST(Exception, TrailIsNumberedFromOneAndReplacesTheInitialText) {
  Exception error;
  error.setWhere("void f()");
  error.addCall("void g()");
  EXPECT_EQ(error.callStack(), "[0] void f()\n[1] void g()");
  error.addWhere("void h()");
  error.addCall("");
  EXPECT_EQ(error.callStack(), "[0] void f()\n[1] void g()\n[2] void h()\n[3] ");
}

// The label "Calls:" stands before entry 0 alone; later entries follow a bare line break and start
// at the margin. The stream shows the trail as callStack() returns it.
TEST(Exception, PrintedTrailContinuesUnindented) {
  SizeError error;
  error.setWhere("void Vector<T>::operator-=(const Vector&)");
  error.setWhat("The two vectors have different sizes");
  error.addCall("void a()");
  error.addCall("void b()");
  EXPECT_EQ(printed(error),
            "Exception raised:\n"
            "  What: The two vectors have different sizes\n"
            "  Where: void Vector<T>::operator-=(const Vector&)\n"
            "  Calls: [0] void Vector<T>::operator-=(const Vector&)\n"
            "[1] void a()\n"
            "[2] void b()\n");
}

// The count has to be copied along with the text. Were it to restart in the copy, "three" would be
// numbered 1 again instead of 3. No place was set, so entry 0 keeps its default.
TEST(Exception, CopyKeepsTheCountOfTheTrail) {
  FileReadError error;
  error.setFilename("leaf.tif");
  error.addCall("one");
  error.addCall("two");
  FileReadError copy(error);
  copy.addCall("three");
  EXPECT_EQ(copy.callStack(), "[0] <unknown>\n[1] one\n[2] two\n[3] three");
  EXPECT_EQ(copy.getFilename(), "leaf.tif");
}

// A file error adds one line after the trail. With no name set the line is still printed and ends
// in a space.
TEST(Exception, FileErrorPrintsTheFileNameThroughABaseReference) {
  EXPECT_EQ(printed(FileError()),
            "Exception raised:\n"
            "  What: Undocumented file error\n"
            "  Where: <unknown>\n"
            "  Calls: [0] <unknown>\n"
            "  Filename: \n");
  FileReadError error;
  error.setFilename("/tmp/x.vm");
  const Exception& base = error;
  EXPECT_EQ(printed(base),
            "Exception raised:\n"
            "  What: Undocumented file read error\n"
            "  Where: <unknown>\n"
            "  Calls: [0] <unknown>\n"
            "  Filename: /tmp/x.vm\n");
}

// A handler for std::exception does not catch these errors, so callers need one for Exception or a
// kind of it. A handler for ValueError also receives a RangeError.
TEST(Exception, IsNotAStandardException) {
  EXPECT_FALSE((std::is_base_of_v<std::exception, Exception>));
  EXPECT_TRUE((std::is_base_of_v<ValueError, RangeError>));
  EXPECT_TRUE((std::is_base_of_v<FileError, FileWriteError>));
}

// Mind the order of the arguments: the throwing helpers take the place first and the message
// second, while expectError takes the message first.
TEST(ThrowError, SetsKindTextsAndFileName) {
  expectError<RangeError>([] { throwError<RangeError>("int f(int)", "out"); }, "out", "int f(int)");
  try {
    throwFileError<FileWriteError>("void save()", "File exists", "t.txt");
  } catch (const FileWriteError& error) {
    EXPECT_EQ(error.getFilename(), "t.txt");
    EXPECT_EQ(error.getWhat(), "File exists");
  }
}

// T is replaced as a whole word. In the last case "Vector<T>" and "const T&" become short, but the
// T that begins "Tail" and "TYPE" stays.
TEST(ThrowError, RefusalWritesTheConcreteTypeOut) {
  expectError<TypeError>([] { refuseType<int>("T Vector<T>::norm() const"); },
                         "Method not available for type 'int'", "int Vector<int>::norm() const");
  expectError<TypeError>([] { refuseType<unsigned char>("void Vector<T>::normalize()"); },
                         "Method not available for type 'unsigned char'",
                         "void Vector<unsigned char>::normalize()");
  EXPECT_EQ(concreteSignature("Vector<T> Vector<T>::Tail(const T&,TYPE)", "short"),
            "Vector<short> Vector<short>::Tail(const short&,TYPE)");
}
