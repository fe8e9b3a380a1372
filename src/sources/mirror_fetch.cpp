#include "sources/mirror_fetch.h"

#include <sys/stat.h>

#include "common/source_url.h"
#include "system/file_fetcher.h"

namespace {

// The fetcher makes the file itself readable; the directories it created on
// the way keep the process's umask.
void openUpDirectories(const std::string& targetDir, const std::string& localPath)
{
    // targetDir ends in '/': a directory that starts with it lies below it.
    std::string dir = localPath.substr(0, localPath.rfind('/'));
    while (dir.size() >= targetDir.size() && dir.compare(0, targetDir.size(), targetDir) == 0) {
        ::chmod(dir.c_str(), 0755);
        dir.erase(dir.rfind('/'));
    }
}

} // namespace

std::string fetchIntoMirror(FileFetcher& fetcher, const std::string& path, const std::string& md5)
{
    if (isAbsolutePath(fetcher.mainSourceUrl))
        return fetcher.getFile(path, md5);
    fetcher.fileMode = 0644;
    const std::string local = fetcher.getFile(path, md5);
    openUpDirectories(fetcher.targetDir, local);
    return local;
}
