#include "sources/source_sys_cache.h"

#include <cerrno>
#include <cstdio>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/private_file.h"
#include "packages/record_stream_buffer.h"
#include "resolver/repository.h"

namespace {

error cacheError(const char* id, const std::string& path)
{
    return error(errkind::system) << formatMessage(id, path);
}

} // namespace

SourceSysCache::SourceSysCache(Repository* owner, const std::string& cacheFile_)
    : Source(owner), cacheFile(cacheFile_)
{
}

void SourceSysCache::doGetBrief()
{
    FILE* stream = std::fopen(cacheFile.c_str(), "r");
    if (!stream) {
        const int why = errno;
        LogRecord(1) << formatMessage("err_syscache_open", cacheFile) << ": " << systemErrorText(why) << std::endl;
        throw cacheError("err_syscache_open", cacheFile);
    }
    RecordStreamBuffer buffer(stream);
    try {
        getOwner()->addFromCache(stream, 's', Repository::DUPS_APPEND, this);
    } catch (const error& e) {
        std::fclose(stream);
        LogRecord(1) << "Error: " << e.getText() << std::endl;
        throw cacheError("err_syscache_read", cacheFile);
    }
    if (std::fclose(stream) != 0)
        throw cacheError("err_syscache_read", cacheFile);
}
