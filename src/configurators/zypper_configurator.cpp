#include "configurators/zypper_configurator.h"

#include <set>
#include <unistd.h>

#include "catalogue/build.h"
#include "catalogue/build_inf_file.h"
#include "common/error_kinds.h"
#include "common/fileops.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/quoting.h"
#include "common/replace_file.h"
#include "common/private_file.h"
#include "common/secret_mask.h"
#include "common/shell_quote.h"
#include "common/temporary_name.h"
#include "installers/install_zypper.h"
#include "sources/build_tree_source.h"
#include "sources/source_manager.h"

namespace {

const char* const vendorLines = "[main]\nvendors = brimcore,dravik\n";

// zypper's repository list and the log read one line per entry: a line break
// would let the catalogue write lines of its own making.
void refuseLineBreak(const std::string& text)
{
    if (text.find_first_of("\r\n") != std::string::npos)
        throw error(errkind::broken_data)
            << formatMessage("err_zypper_source_break", quoteC(maskUrlCredentials(text)));
}

const char* kindWord(Package::type_t kind)
{
    switch (kind) {
    case 'b': return "dist";
    case 't': return "thirdparty";
    default: return "unkn";
    }
}

} // namespace

ZypperConfigurator::ZypperConfigurator(const std::string&, SourceManager* sources_, Repository* repository_)
    : sources(sources_), repository(repository_), zypperProgram("/usr/bin/zypper"),
      vendorFile("/etc/zypp/vendors.d/brimcore.vendor"), reposDir("/etc/zypp/repos.d"),
      credentialsDir("/etc/zypp/credentials.d")
{
}

ZypperConfigurator::~ZypperConfigurator() {}

void ZypperConfigurator::reconfigureSources()
{
    doConfigureSystem();
}

Installer* ZypperConfigurator::createInstaller(ComponentManager* components)
{
    return new InstallZypper(&*repository, components, this);
}

std::string ZypperConfigurator::repoId(const BuildTreeSource& source)
{
    const std::string releaseId = source.treeBuild()->_inf->_release_id;
    refuseLineBreak(releaseId);
    return releaseId + "-" + kindWord(source.treeKind());
}

void ZypperConfigurator::doConfigureSystem()
{
    if (!staleFilesRemoved) {
        removeStaleFiles();
        staleFilesRemoved = true;
    }
    writeVendorFile();
    LogRecord(0) << Messages::getMessage("process_configure_zypper_sources") << std::endl;

    std::set<std::string> used;
    std::vector<boost::shared_ptr<Repo>> added;
    try {
        for (const boost::shared_ptr<Source>& entry : sources->getSources()) {
            const BuildTreeSource* tree = dynamic_cast<const BuildTreeSource*>(entry.get());
            if (!tree || tree->treeKind() == 'u')
                continue;
            const std::string id = repoId(*tree);
            if (!used.insert(id).second)
                throw error(errkind::broken_data)
                    << "Unable to configure sources to zypper: Used Release and Addons have not uniq IDs.";
            bool present = false;
            for (const boost::shared_ptr<Repo>& repo : repos)
                present = present || repo->id == id;
            if (present)
                continue;
            const std::string location = tree->location();
            refuseLineBreak(location);
            const ZypperLoginPath path =
                withoutUrlPasswords(location) == location ? ZypperLoginPath::credentialsFile : loginPath();
            if (path == ZypperLoginPath::credentialsFile)
                prepareCredentialsDir(location);
            added.push_back(boost::shared_ptr<Repo>(new Repo(id, location, reposDir, credentialsDir, path)));
            repos.push_back(added.back());
        }
    } catch (...) {
        // Nothing restores a first pass that failed: take back here what this
        // pass added, then let its failure go on.
        if (!added.empty()) {
            LogRecord(1) << "Configuring zypper failed; removing the repositories it added" << std::endl;
            error first;
            if (!removeRepos(added, first))
                LogRecord(1) << "Cannot remove every repository added: " << first.getText() << std::endl;
        }
        dropCredentialsDir();
        throw;
    }

    std::vector<boost::shared_ptr<Repo>> gone;
    for (const boost::shared_ptr<Repo>& repo : repos)
        if (!used.count(repo->id))
            gone.push_back(repo);
    error first;
    if (!removeRepos(gone, first))
        throw first;
}

void ZypperConfigurator::restore()
{
    LogRecord(0) << Messages::getMessage("process_restore_zypper_sources") << std::endl;
    error first;
    const bool allGone = removeRepos(std::vector<boost::shared_ptr<Repo>>(repos), first);
    dropCredentialsDir();
    if (!allGone)
        throw first;
}

ZypperLoginPath ZypperConfigurator::loginPath()
{
    if (!zypperVersionAsked) {
        zypperVersion = installedZypperVersion();
        zypperVersionAsked = true;
    }
    return zypperLoginPath(zypperVersion);
}

void ZypperConfigurator::prepareCredentialsDir(const std::string& location)
{
    if (splitUrlCredentials(location).password.empty() || fileops::exists(credentialsDir))
        return;
    fileops::create_directory(credentialsDir);
    madeCredentialsDir = true;
}

void ZypperConfigurator::dropCredentialsDir()
{
    if (madeCredentialsDir && repos.empty() && ::rmdir(credentialsDir.c_str()) == 0)
        madeCredentialsDir = false;
}

bool ZypperConfigurator::removeRepos(const std::vector<boost::shared_ptr<Repo>>& doomed, error& first)
{
    bool allGone = true;
    for (const boost::shared_ptr<Repo>& repo : doomed) {
        try {
            repo->remove();
        } catch (const error& e) {
            LogRecord(1) << "Cannot remove the zypper repository " << repo->id << ": " << e.getText() << std::endl;
            if (allGone)
                first = e;
            allGone = false;
            continue;
        }
        for (auto it = repos.begin(); it != repos.end(); ++it)
            if (*it == repo) {
                repos.erase(it);
                break;
            }
    }
    return allGone;
}

void ZypperConfigurator::writeVendorFile() const
{
    const std::string::size_type slash = vendorFile.rfind('/');
    const std::string directory = slash == std::string::npos ? std::string() : vendorFile.substr(0, slash);
    if (!directory.empty() && !fileops::exists(directory))
        fileops::create_directory(directory);
    FileReplacement how;
    how.temporaryPrefix = temporaryPrefixFor("brimcore.vendor");
    how.mode = 0644;
    how.write = [](int fd) { return writeAllTo(fd, vendorLines); };
    if (const std::optional<ReplaceFailure> failure = replaceEntry(vendorFile, how))
        LogRecord(1) << "Cannot write " << vendorFile << ": " << systemErrorText(failure->errnum) << std::endl;
}
