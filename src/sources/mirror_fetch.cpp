#include "sources/mirror_fetch.h"

#include "common/source_url.h"
#include "system/file_fetcher.h"

std::string fetchIntoMirror(FileFetcher& fetcher, const std::string& path, const std::string& md5, FileKind kind,
                            std::int64_t declaredSize)
{
    if (isAbsolutePath(fetcher.mainSourceUrl))
        return fetcher.getFile(path, md5, kind, declaredSize);
    fetcher.fileMode = 0644;
    fetcher.directoryMode = 0755;
    return fetcher.getFile(path, md5, kind, declaredSize);
}
