#ifndef BRIM_COMMON_FILE_HAS_LINE_H
#define BRIM_COMMON_FILE_HAS_LINE_H

#include <string>

// True when a line of the file equals `line`, both compared without surrounding
// white space. Lines longer than 4,095 characters are compared in pieces of that
// size. A file that cannot be opened throws err_fileread1.
bool fileHasLine(const std::string& path, const std::string& line);

#endif
