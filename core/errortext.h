// An error as one text for a person: its message, after the file it concerns when it is a file
// error that names one ("/out/a.tif: Cannot write TIFF directory: No space left on device").
#pragma once

#include <string>

class Exception;

std::string errorText(const Exception& error);
