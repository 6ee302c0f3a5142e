/*
 * Writes a file's content through a FileReplacement and turns a failure into a FileWriteError that
 * joins the caller's text and the file's reason.
 */
#include "core/wholefile.h"

#include "core/filereplacement.h"
#include "core/filewriteerror.h"
#include "core/throwerror.h"

void writeWholeFile(const std::string& name, const std::string& bytes, const std::string& where,
                    const std::string& notCreated, const std::string& notWritten) {
  FileReplacement file(name);
  if (!file.isOpen())
    throwFileError<FileWriteError>(where, notCreated + ": " + file.getError(), name);
  // commit() is reached only after a successful write.
  if (!file.write(bytes.data(), bytes.size()) || !file.commit())
    throwFileError<FileWriteError>(where, notWritten + ": " + file.getError(), name);
}
