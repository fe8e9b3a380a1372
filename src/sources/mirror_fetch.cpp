#include "sources/mirror_fetch.h"

#include <sys/stat.h>
#include <unistd.h>

#include "common/source_url.h"
#include "system/file_fetcher.h"
#include "system/relative_name.h"

namespace {

// The fetcher's local name of a remote path: the characters some file systems
// refuse become '_'.
std::string localName(std::string name)
{
    for (char& c : name)
        if (std::string(":*?<>|").find(c) != std::string::npos)
            c = '_';
    return name;
}

void openUp(const std::string& targetDir, const std::string& localPath)
{
    ::chmod(localPath.c_str(), 0644);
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

    const std::string remotePath = fetcher.subdirsOffset + path;
    std::string local;
    try {
        local = fetcher.getFile(path, md5);
    } catch (...) {
        // A refused name was never written; anything else may have left its download.
        if (staysInside(remotePath))
            ::unlink((fetcher.targetDir + localName(remotePath) + ".tmp").c_str());
        throw;
    }
    openUp(fetcher.targetDir, local);
    return local;
}
