#include "sources/package_file_walk.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/log.h"
#include "common/path_text.h"

namespace fs = std::filesystem;

namespace {

void logSkipped(const std::string& path, const std::error_code& why)
{
    LogRecord(1) << "Skipping " << path << ": " << why.message() << std::endl;
}

// `directory` is the prefix of the paths found; "" stands for the root.
void walk(const std::string& directory, std::vector<std::string>& found)
{
    const std::string opened = directory.empty() ? std::string("/") : directory;
    std::error_code ec;
    fs::directory_iterator entries(opened, ec);
    if (ec) {
        logSkipped(opened, ec);
        return;
    }
    for (const fs::directory_iterator end; entries != end; entries.increment(ec)) {
        if (ec)
            break;
        const std::string path = directory + "/" + entries->path().filename().string();
        std::error_code statusError;
        // The entry itself, never what a link points to.
        const fs::file_status status = entries->symlink_status(statusError);
        if (statusError)
            logSkipped(path, statusError);
        else if (fs::is_directory(status))
            walk(path, found);
        else if (fs::is_regular_file(status) && endsWith(path, ".rpm"))
            found.push_back(path);
    }
    if (ec)
        logSkipped(opened, ec);
}

} // namespace

std::vector<std::string> listPackageFiles(const std::string& directory)
{
    if (directory.empty())
        return {};
    std::string base = directory;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    std::vector<std::string> found;
    walk(base, found);
    std::sort(found.begin(), found.end());
    return found;
}
