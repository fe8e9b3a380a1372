#include "common/error_kinds.h"

#include "common/messages.h"
#include "common/private_file.h"

error fileReadError(FileStep step, const std::string& path, int errnum, const ErrorKind& kind)
{
    error e(kind);
    e << formatMessage(step == FileStep::open ? "err_fileread1" : "err_fileread2", path, systemErrorText(errnum));
    return e;
}

error fileWriteError(FileStep step, const std::string& path, int errnum, const ErrorKind& kind)
{
    error e(kind);
    e << formatMessage(step == FileStep::open ? "err_filewrite1" : "err_filewrite2", path, systemErrorText(errnum));
    return e;
}
