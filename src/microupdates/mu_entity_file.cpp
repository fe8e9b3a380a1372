#include "microupdates/mu_entity_file.h"

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <iomanip>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/fd_guard.h"
#include "common/fileops.h"
#include "common/log.h"
#include "common/private_file.h"
#include "common/replace_file.h"
#include "microupdates/target_directory.h"
#include "system/child_process.h"
#include "system/file_fetcher.h"

namespace fs = boost::filesystem;

namespace {

std::vector<std::string> written;

error fileError(const std::string& text)
{
    return error(errkind::command_failed) << text;
}

bool climbs(const fs::path& path)
{
    for (const fs::path& part : path)
        if (part == "..")
            return true;
    return false;
}

} // namespace

MUEntityFile::MUEntityFile(FileFetcher* fetcher, const std::string& source, const std::string& target,
                           const std::string& md5, bool createNew, const std::string& name)
    : fetcher_(fetcher), source_(source), target_(target), md5_(md5), createNew_(createNew), name_(name),
      setMask_(0), clearMask_(0), uid_(static_cast<uid_t>(-1)), gid_(static_cast<gid_t>(-1)), mode_(0644)
{
}

void MUEntityFile::setPermissions(const std::string& owner, const std::string& group, unsigned setMask,
                                  unsigned clearMask)
{
    owner_ = owner;
    group_ = group;
    setMask_ = setMask;
    clearMask_ = clearMask;
}

void MUEntityFile::checkPlacement(const std::string& name, const std::string& target)
{
    const fs::path published(name);
    if (name.empty() || published.is_absolute() || climbs(published))
        throw error(errkind::repository) << "The patch file name '" + name +
                                                "' is not a relative path inside the patch.";
    const fs::path path(target);
    if (!path.is_absolute() || climbs(path) || !path.has_filename() || path.filename() == "." ||
        path.filename() == "/")
        throw error(errkind::repository) << "The patch target '" + target + "' is not an absolute file path.";
    // A missing directory is no refusal: preparing skips the item then.
    FdGuard dir(openTargetDirectory(path.parent_path().string()));
}

void MUEntityFile::prepare()
{
    checkPlacement(name_, target_);
    try {
        if (!createNew_) {
            if (!fs::exists(fs::path(target_))) {
                LogRecord(3) << "Skip '" + target_ + "' replacement, it does not exist\n";
                status = ST_SKIPPED;
                return;
            }
        } else {
            const fs::path parent = fs::path(target_).parent_path();
            if (parent.empty() || !fs::is_directory(parent)) {
                status = ST_SKIPPED;
                LogRecord(3) << "Skip '" + target_ + "' creation, directory does not exist\n";
                return;
            }
        }
        parseUnixPermissions();
        localPath_ = fetcher_->getFile(source_, md5_, FileKind::package);
        status = ST_READY;
    } catch (const fs::filesystem_error& e) {
        status = ST_SKIPPED;
        LogRecord(1) << std::string(e.what()) << std::endl;
    }
}

void MUEntityFile::parseUnixPermissions()
{
    mode_ = 0644;
    uid_ = static_cast<uid_t>(-1);
    gid_ = static_cast<gid_t>(-1);
    struct stat st;
    if (::lstat(target_.c_str(), &st) == 0) {
        // A link gives way to what it points to: its own 0777 never reaches the new file.
        if (S_ISLNK(st.st_mode) && ::stat(target_.c_str(), &st) != 0) {
            st.st_mode = 0644;
            st.st_uid = static_cast<uid_t>(-1);
            st.st_gid = static_cast<gid_t>(-1);
        }
        mode_ = static_cast<int>(st.st_mode);
        uid_ = st.st_uid;
        gid_ = st.st_gid;
    }
    if (setMask_ & clearMask_)
        throw internalError("MUEntityFile", __LINE__);
    mode_ = static_cast<int>((static_cast<unsigned>(mode_) | setMask_) & ~clearMask_);
    if (!owner_.empty())
        uid_ = getUidByName(owner_);
    if (!group_.empty())
        gid_ = getGidByName(group_);
    std::ostringstream line;
    line << "DEBUG: parseUnixPermissions: mode=" << std::oct << std::showbase << mode_ << std::dec
         << std::noshowbase << ", uid=" << static_cast<unsigned>(uid_) << ", gid=" << static_cast<unsigned>(gid_);
    LogRecord(3) << line.str() << std::endl;
}

void MUEntityFile::apply()
{
    if (localPath_.empty()) {
        LogRecord(3) << "Skipping file " << target_ << std::endl;
        status = ST_SKIPPED;
        return;
    }
    LogRecord(2) << "Patching file " << target_ << std::endl;
    status = ST_FAILED;
    replaceFile(localPath_);
    status = ST_APPLIED;
}

void MUEntityFile::replaceFile(const std::string& localPath)
{
    const std::string::size_type slash = target_.rfind('/');
    const std::string dir = target_.substr(0, slash);
    FdGuard in(::open(localPath.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        throw fileReadError(FileStep::open, localPath, errno);

    FileReplacement how;
    how.temporaryPrefix = "update";
    how.write = [&in, &localPath](int fd) {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw fileReadError(FileStep::use, localPath, errno);
            if (n == 0)
                return true;
            if (!writeAllTo(fd, std::string(buffer, static_cast<std::size_t>(n))))
                return false;
        }
    };
    how.mode = static_cast<mode_t>(mode_);
    how.uid = uid_;
    how.gid = gid_;
    // The directory is opened as prepare() checked it, and written through
    // that descriptor, so a link put on the way since cannot divert the write.
    FdGuard directory(openTargetDirectory(dir.empty() ? std::string("/") : dir));
    if (directory.get() < 0)
        throw fileError("Can't generate unique file name with mkstemp: " + systemErrorText(errno));
    struct stat status;
    if (const std::optional<ReplaceFailure> failure =
            replaceEntryAt(directory.get(), target_.substr(slash + 1), how, status)) {
        const std::string temporary = dir + "/" + failure->temporary;
        const std::string why = systemErrorText(failure->errnum);
        switch (failure->step) {
        case ReplaceFailure::create:
            throw fileError("Can't generate unique file name with mkstemp: " + why);
        case ReplaceFailure::owner:
            throw fileError("Can't change file ownership for " + temporary + ": " + why);
        case ReplaceFailure::mode:
            throw fileError("Can't change file mode for " + temporary + ": " + why);
        case ReplaceFailure::rename:
            throw fileError("Can't overwrite " + target_ + ": " + why);
        case ReplaceFailure::write:
        case ReplaceFailure::sync:
        case ReplaceFailure::close:
            throw fileWriteError(FileStep::use, temporary, failure->errnum);
        }
    }
    written.push_back(target_);
}

const std::vector<std::string>& MUEntityFile::patchedFiles()
{
    return written;
}

void MUEntityFile::restoreSecurityContexts(const std::vector<std::string>& restoreconCandidates)
{
    if (written.empty())
        return;
    std::string program;
    for (const std::string& candidate : restoreconCandidates)
        if (program.empty() && fileops::exists(candidate))
            program = candidate;
    if (!program.empty()) {
        LogRecord(2) << "Restoring SELinux security context for patched files" << std::endl;
        std::string list;
        for (const std::string& path : written)
            list += path + "\n";
        std::istringstream input(list);
        std::ostringstream output;
        std::ostringstream errors;
        ChildLaunch launch({program, "-i", "-f", "-"});
        ChildProcess::Handle child = ChildProcess::start(launch, input, output, errors);
        child->wait(false);
        LogRecord(3) << output.str() + errors.str() << std::endl;
        ChildProcess::close(child);
    }
    written.clear();
}

namespace {

template <class Record, class Id, class Lookup>
Id lookupId(const std::string& name, const char* what, Lookup lookup, Id Record::*field)
{
    std::vector<char> buffer(4096, 0);
    for (;;) {
        Record record;
        Record* found = nullptr;
        const int rc = lookup(name.c_str(), &record, buffer.data(), buffer.size(), &found);
        if (rc == ERANGE) {
            buffer.resize(buffer.size() * 2, 0);
            continue;
        }
        if (rc == 0 && found)
            return found->*field;
        if (rc == 0 || rc == ENOENT || rc == ESRCH)
            throw fileError(std::string(what) + name + "' does not exist on this system.");
        throw internalError("MUEntityFile", __LINE__);
    }
}

} // namespace

uid_t getUidByName(const std::string& name)
{
    return lookupId<struct passwd, uid_t>(name, "User named '", ::getpwnam_r, &passwd::pw_uid);
}

gid_t getGidByName(const std::string& name)
{
    return lookupId<struct group, gid_t>(name, "Group named '", ::getgrnam_r, &group::gr_gid);
}
