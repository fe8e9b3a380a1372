#include "common/disk_space.h"

#include <cerrno>
#include <cstring>
#include <sys/vfs.h>

#include "common/log.h"
#include "common/messages.h"
#include "common/private_file.h"

namespace {

bool measureInto(const std::string& path, struct statfs& result, const StatfsCall& measure)
{
    const int status = measure ? measure(path.c_str(), &result) : ::statfs(path.c_str(), &result);
    if (status == 0)
        return true;
    const int why = errno;
    LogRecord(0) << Messages::getMessage("err_get_free_space") << systemErrorText(why) << std::endl;
    return false;
}

std::uint64_t blockSize(const struct statfs& info)
{
    return static_cast<std::uint64_t>(info.f_bsize);
}

std::uint64_t availableBlocks(const struct statfs& info)
{
    return static_cast<std::uint64_t>(info.f_bavail);
}

double megabytes(std::uint64_t kib)
{
    return static_cast<double>(kib) / 1024;
}

} // namespace

std::uint64_t freeDiskSpaceKiB(const std::string& path, const StatfsCall& measure)
{
    struct statfs info;
    if (!measureInto(path, info, measure))
        return 0;
    return blockSize(info) / 1024 * availableBlocks(info);
}

void groupDirectoriesByFilesystem(const std::vector<std::string>& directories, std::vector<FilesystemGroup>& groups,
                                  const StatfsCall& measure)
{
    // The file-system ids of the groups made here, in the same order.
    const std::size_t first = groups.size();
    std::vector<fsid_t> ids;
    for (const std::string& directory : directories) {
        struct statfs info;
        if (!measureInto(directory, info, measure))
            continue;
        std::size_t at = 0;
        while (at < ids.size() && std::memcmp(&ids[at], &info.f_fsid, sizeof(fsid_t)) != 0)
            ++at;
        if (at < ids.size()) {
            groups[first + at].directories.push_back(directory);
            continue;
        }
        FilesystemGroup group;
        group.directories.push_back(directory);
        // The block count is rounded down to a multiple of 1,024 before it is
        // scaled, so this is not quite freeDiskSpaceKiB.
        group.freeKiB = availableBlocks(info) / 1024 * blockSize(info);
        groups.push_back(group);
        ids.push_back(info.f_fsid);
    }
}

bool diskSpaceReport(const DiskRequirements& requirements, std::ostream& out, const StatfsCall& measure)
{
    std::vector<std::string> directories;
    for (const auto& entry : requirements)
        directories.push_back(entry.first);
    std::vector<FilesystemGroup> groups;
    groupDirectoriesByFilesystem(directories, groups, measure);

    bool enough = true;
    for (const FilesystemGroup& group : groups) {
        out << Messages::getMessage("diskspace_page_required_in_dirs");
        std::uint64_t total = 0;
        for (const std::string& directory : group.directories) {
            const std::uint64_t required = requirements.at(directory);
            if (required == 0)
                continue;
            out << formatMessage("diskspace_page_dir_required", directory, megabytes(required));
            total += required;
        }
        out << formatMessage("diskspace_page_total_required", megabytes(total), megabytes(group.freeKiB));
        if (group.freeKiB < total) {
            out << formatMessage("diskspace_page_need_free", megabytes(total - group.freeKiB));
            enough = false;
        }
        out << std::endl;
    }
    return enough;
}
