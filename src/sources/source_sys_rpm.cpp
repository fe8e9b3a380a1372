#include "sources/source_sys_rpm.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/fd_guard.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/reclaimed_file.h"
#include "packages/record_stream_buffer.h"
#include "resolver/repository.h"
#include "sources/log_progress_step.h"
#include "sources/program_stream.h"
#include "sources/rpm_queries.h"

const char* const SourceSysRPM::defaultCacheFile = "/tmp/quillmate_system_packages.cache";

namespace {

error fullReadError(const char* id)
{
    return error(errkind::system) << Messages::getMessage(id);
}

} // namespace

SourceSysRPM::SourceSysRPM(Repository* owner, const std::string& cacheFile_) : Source(owner), cacheFile(cacheFile_) {}

void SourceSysRPM::doGetBrief()
{
    logProgressStep("check_system_packages", Messages::getMessage("check_system_packages"));
    try {
        ProgramStream rpm(rpmBriefQuery(), ProgramStream::logErrors);
        getOwner()->addFromCache(rpm.getFile(), 's', Repository::DUPS_APPEND, this);
        rpm.finish();
    } catch (error& e) {
        e.nextPart(errkind::system)
            << Messages::getMessage("err_rpm_info_brief");
        throw;
    }
}

void SourceSysRPM::loadFull()
{
    logProgressStep("read_system_packages", Messages::getMessage("read_system_packages"));

    // A fixed name in /tmp: a planted link or somebody else's file must not
    // receive the list, nor be read back as ours, nor stop the run.
    std::string why;
    FdGuard fd(openReclaimedFile(cacheFile, O_RDWR | O_CREAT | O_TRUNC, 0644, why));
    try {
        if (fd.get() < 0)
            throw error(errkind::system) << "Can't create " << cacheFile << ": " << why;
        runFullQuery(fd.get());
    } catch (error& e) {
        e.nextPart(errkind::system)
            << Messages::getMessage("err_rpm_info_full");
        throw;
    }

    LogRecord(1) << "read cache file" << std::endl;
    readCacheFile(fd.release());
}

void SourceSysRPM::runFullQuery(int outputFd)
{
    ProgramStream rpm(rpmFullQuery(), outputFd, ProgramStream::logErrors);
    rpm.finish();
}

void SourceSysRPM::readCacheFile(int fd)
{
    FILE* stream = nullptr;
    if (::lseek(fd, 0, SEEK_SET) == 0)
        stream = ::fdopen(fd, "r");
    if (!stream) {
        ::close(fd);
        throw fullReadError("err_rpm_info_full_read");
    }
    RecordStreamBuffer buffer(stream);
    try {
        getOwner()->addFromCache(stream, 's', Repository::DUPS_REPLACE_SAME_SOURCE, this);
    } catch (...) {
        ::fclose(stream);
        throw;
    }
    if (::fclose(stream) != 0)
        throw fullReadError("err_rpm_info_full_read_done");
}

std::string SourceSysRPM::getPkgVersionFromSystemDirectly(const std::string& name)
{
    std::vector<std::string> lines;
    try {
        ProgramStream rpm(rpmVersionQuery(name), ProgramStream::logErrors);
        lines = readTrimmedLines(rpm.getFile());
        rpm.finish();
    } catch (const error&) {
        lines.clear();
    }
    if (lines.size() != 1) {
        LogRecord(3) << "DEBUG: SourceSysRPM::getPkgVersionFromSystemDirectly " << name << " not installed in system"
                     << std::endl;
        return std::string();
    }
    LogRecord(3) << "DEBUG: SourceSysRPM::getPkgVersionFromSystemDirectly " << name << " version " << lines[0]
                 << " installed in system" << std::endl;
    return lines[0];
}

bool SourceSysRPM::getVersionDirectly(const std::string& name, std::string& version)
{
    version = getPkgVersionFromSystemDirectly(name);
    return true;
}

void SourceSysRPM::reload()
{
    dropPackages();
    doGetBrief();
    setBriefLoaded(true);
    setFullLoaded(false);
}
