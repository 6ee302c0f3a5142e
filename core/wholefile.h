// Writes bytes as the whole content of a named file through a FileReplacement: the file that
// the name resolves to is replaced by all of them, or left as it was.
#pragma once

#include <string>

// FileWriteError at where, with the file name set: notCreated followed by ": " and the
// system's reason when the new file cannot be made beside the target, notWritten followed by
// ": " and the reason ("No space left on device") when the bytes cannot all be written and
// put in place.
void writeWholeFile(const std::string& name, const std::string& bytes, const std::string& where,
                    const std::string& notCreated, const std::string& notWritten);
