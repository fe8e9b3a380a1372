// One zypper repository of the configurator: its commands, adding and removing.
#include "configurators/zypper_configurator.h"

#include <cerrno>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "common/error_kinds.h"
#include "common/fileops.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/private_file.h"
#include "common/quoting.h"
#include "common/shell_quote.h"
#include "configurators/zypper_credentials.h"
#include "configurators/zypper_own_repo_file.h"
#include "system/run_command.h"

namespace {

// The error of an alias zypper does not list after its add; a full file
// system is the usual cause, and zypper still exits 0 then.
error notAdded(const std::string& id, const std::string& reposDir)
{
    struct statvfs fs;
    if (::statvfs(reposDir.c_str(), &fs) == 0 && fs.f_bavail == 0)
        return error(errkind::system) << formatMessage("err_zypper_repo_not_added_no_space", quoteC(id), reposDir);
    return error(errkind::system) << formatMessage("err_zypper_repo_not_added", quoteC(id));
}

void removeFile(const std::string& path)
{
    if (!path.empty() && ::unlink(path.c_str()) != 0 && errno != ENOENT)
        LogRecord(1) << "Warning: cannot remove " << path << ": " << systemErrorText(errno) << std::endl;
}

} // namespace

std::string ZypperConfigurator::addCommand(const std::string& id, const std::string& location)
{
    return "zypper addrepo -t rpm-md " + quoteShellIfNeeded(location) + " " + quoteShellIfNeeded(id);
}

std::string ZypperConfigurator::removeCommand(const std::string& id)
{
    return "zypper removerepo " + quoteShellIfNeeded(id);
}

ZypperConfigurator::Repo::Repo(const std::string& id_, const std::string& location, const std::string& reposDir_,
                               const std::string& credentialsDir, ZypperLoginPath loginPath)
    : id(id_), reposDir(reposDir_)
{
    LogRecord(3) << "DEBUG: try to add " << id << " to zypper repos." << std::endl;
    const ZypperCredentials credentials = zypperCredentials(location, id);
    const bool ownFile = !credentials.name.empty() && loginPath == ZypperLoginPath::ownRepoFile;
    url = ownFile ? location : credentials.location;
    if (!credentials.name.empty() && !ownFile) {
        credentials.write(credentialsDir);
        credentialsFile = credentialsDir + "/" + credentials.name;
    }
    std::unique_ptr<OtherRepoFile> saved;
    try {
        if (ownFile ? writeOwnFile(saved) : add(saved)) {
            other = std::move(saved);
            return;
        }
    } catch (...) {
        dropLeftovers(saved.get());
        throw;
    }
    dropLeftovers(saved.get());
    throw notAdded(id, reposDir);
}

void ZypperConfigurator::Repo::clearAlias(std::unique_ptr<OtherRepoFile>& saved) const
{
    try {
        saved = otherRepoFile(reposDir, id, url);
        if (saved)
            LogRecord(1) << "Info: the zypper repository " << id << " is not the product's: " << saved->path
                         << " is kept and put back when the run ends." << std::endl;
        const std::string removal = removeCommand(id);
        runCommand(removal.c_str(), false, true, nullptr);
    } catch (error& e) {
        e.nextPart(errkind::system) << Messages::getMessage("err_addrepo_zypper");
        throw;
    }
}

bool ZypperConfigurator::Repo::add(std::unique_ptr<OtherRepoFile>& saved) const
{
    const std::string command = addCommand(id, url);
    if (runCommand(command.c_str(), false, false, nullptr) == 0)
        return repoListed(reposDir, id);

    // An alias left by an earlier run makes the add fail: take it away once.
    // Only such a leftover goes for good; an operator's own repository under
    // the alias is set aside and put back when ours goes.
    LogRecord(2) << "Info: zypper return non-zero code: try to remove this ID and add it again." << std::endl;
    clearAlias(saved);
    const int status = runCommand(command.c_str(), false, false, nullptr);
    if (status == 0)
        return repoListed(reposDir, id);
    LogRecord(3) << "DEBUG: Unable to add " << id << " to zypper: exit code is " << status << "." << std::endl;
    return false;
}

bool ZypperConfigurator::Repo::writeOwnFile(std::unique_ptr<OtherRepoFile>& saved) const
{
    LogRecord(2) << "Info: this zypper takes no credentials file; the repository " << id
                 << " is written as a file of root's alone" << std::endl;
    if (repoListed(reposDir, id)) {
        // What addrepo would have refused: the alias stands already.
        clearAlias(saved);
    }
    // A system that never had a repository lacks the directory; addrepo
    // would make it and leave it, and so does the run.
    if (!fileops::is_directory(reposDir))
        fileops::create_directory(reposDir);
    writeZypperRepoFile(reposDir, id, url);
    return repoListed(reposDir, id);
}

void ZypperConfigurator::Repo::remove() const
{
    const std::string removal = removeCommand(id);
    runCommand(removal.c_str(), false, false, nullptr);
    // zypper may leave the file it could not fill behind, listed or not.
    removeLeftoverRepoFile(reposDir, id, url);
    removeFile(credentialsFile);
    if (other)
        other->putBack();
}

void ZypperConfigurator::Repo::dropLeftovers(const OtherRepoFile* saved) const
{
    removeLeftoverRepoFile(reposDir, id, url);
    removeFile(credentialsFile);
    putBackIfGone(saved);
}

void ZypperConfigurator::Repo::putBackIfGone(const OtherRepoFile* saved)
{
    struct stat st;
    if (!saved || ::lstat(saved->path.c_str(), &st) == 0)
        return;
    try {
        saved->putBack();
    } catch (const error& e) {
        LogRecord(1) << "Warning: cannot put back " << saved->path << ": " << e.getText() << std::endl;
    }
}
