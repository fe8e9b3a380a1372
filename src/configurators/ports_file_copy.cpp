#include "configurators/ports_file_copy.h"

#include <cerrno>
#include <fstream>
#include <sstream>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/replace_file.h"

void copyFileWhole(const std::string& source, const std::string& target, mode_t mode)
{
    std::ifstream in(source.c_str(), std::ios::binary);
    if (!in)
        throw fileReadError(FileStep::open, source, errno);
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad())
        throw fileReadError(FileStep::use, source, errno);
    const std::string text = content.str();

    FileReplacement how;
    how.temporaryPrefix = ".brim-copy.";
    how.write = [&text](int fd) { return writeAllTo(fd, text); };
    how.mode = mode;
    if (const std::optional<ReplaceFailure> failure = replaceEntry(target, how))
        throw fileWriteError(failure->step == ReplaceFailure::create ? FileStep::open : FileStep::use, target,
                             failure->errnum);
}
