#include "common/file_has_line.h"

#include <cstdio>
#include <cstring>

#include "common/file_guard.h"
#include "common/path_text.h"

bool fileHasLine(const std::string& path, const std::string& line)
{
    FileGuard guard(path, "r");
    char wanted[4096];
    std::strncpy(wanted, line.c_str(), sizeof wanted - 1);
    wanted[sizeof wanted - 1] = '\0';
    trim(wanted);

    char buffer[4096];
    bool found = false;
    while (!found && std::fgets(buffer, sizeof buffer, guard.file)) {
        trim(buffer);
        found = std::strcmp(buffer, wanted) == 0;
    }
    guard.close();
    return found;
}
