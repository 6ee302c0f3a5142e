// An error as one text: the file of a file error first, the message alone otherwise.
#include "core/errortext.h"

#include <gtest/gtest.h>

#include "core/filereaderror.h"
#include "core/filewriteerror.h"
#include "core/valueerror.h"

TEST(ErrorText, PutsTheFileOfAFileErrorBeforeItsMessage) {
  FileWriteError written;
  written.setWhat("Cannot write TIFF directory: No space left on device");
  written.setFilename("/out/a.tif");
  FileReadError unnamed;
  unnamed.setWhat("Cannot read");
  ValueError value;
  value.setWhat("Out of range");
  struct Case {
    const Exception& error;
    const char* text;
  };
  const Case cases[] = {
      {written, "/out/a.tif: Cannot write TIFF directory: No space left on device"},
      {unnamed, "Cannot read"},
      {value, "Out of range"},
      {Exception(), "Undocumented error"},
  };
  for (const Case& c : cases) EXPECT_EQ(errorText(c.error), c.text);
}
