#include "configurators/ports_dir_handle.h"

#include <cerrno>

#include "common/log.h"
#include "common/private_file.h"

DirHandle::~DirHandle()
{
    if (!stream)
        return;
    if (::closedir(stream) != 0) {
        const int why = errno;
        LogRecord(1) << "Warning: can't close dir " << path << ": " << systemErrorText(why) << std::endl;
    }
    stream = nullptr;
}
