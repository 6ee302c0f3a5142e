/*
 * Extends the base error with a file name, which stays empty until set; print writes its line even
 * then.
 */
#include "core/fileerror.h"

FileError::FileError() { setWhat("Undocumented file error"); }

void FileError::setFilename(const std::string& name) { filename = name; }

const std::string& FileError::getFilename() const { return filename; }

void FileError::print(std::ostream& stream) const {
  Exception::print(stream);
  stream << "  Filename: " << filename << std::endl;
}
