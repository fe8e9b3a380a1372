#include "configurators/bsd_ports_configurator.h"

#include <cerrno>
#include <fstream>
#include <sys/stat.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/file_has_line.h"
#include "common/fileops.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/options.h"
#include "common/process_helpers.h"
#include "common/replace_file.h"
#include "common/private_file.h"
#include "configurators/ports_file_copy.h"
#include "configurators/ports_site_login.h"
#include "sources/source_manager.h"

namespace {

const char* const blockMarker = "## This is appended by Quillmate from Dravik for ";
const char* const trashMarker = ".error You must include /usr/local/etc/make.conf provided from Dravik to compile "
                                "software from ports with proper params";
const char* const includeLine = ".include \"/usr/local/etc/make.conf\"";
const char* const includeBlock = "\n## This is appended by Quillmate from Dravik for \n"
                                 "## make software installation from ports with proper params.\n"
                                 ".if exists(/usr/local/etc/make.conf)\n"
                                 ".include \"/usr/local/etc/make.conf\"\n"
                                 ".endif\n\n\n";

// make.conf without its old blocks: from a marker line up to the next empty
// line, which stays. Raises when the file cannot be read whole.
std::string withoutOldBlocks(const std::string& path)
{
    std::ifstream in(path.c_str());
    if (!in)
        throw fileReadError(FileStep::open, path, errno);
    std::string kept;
    std::string line;
    bool skipping = false;
    while (std::getline(in, line)) {
        if (!skipping) {
            if (line == blockMarker)
                skipping = true;
            else
                kept += line + "\n";
        } else if (line.empty()) {
            skipping = false;
            kept += "\n";
        }
    }
    if (in.bad())
        throw fileReadError(FileStep::use, path, errno);
    return kept;
}

mode_t modeOf(const std::string& path, mode_t otherwise)
{
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & 07777;
    return otherwise;
}

} // namespace

void BSDPortsConfigurator::refuseLineBreak(const std::string& setting, const std::string& value)
{
    if (value.find_first_of("\r\n") != std::string::npos)
        throw error(errkind::broken_data) << formatMessage("err_ports_value_break", setting, value);
}

void BSDPortsConfigurator::restore_make_conf()
{
    LogRecord(3) << "BSDPortsConfigurator::restore_make_conf: entry" << std::endl;
    const std::string makeConf = rootPath("etc/make.conf");
    const std::string backup = rootPath("etc/make.conf.qmbackup");
    try {
        if (!fileops::exists(backup))
            return;
        // One rename: make.conf is never missing, and the backup kept its mode.
        fileops::rename(backup, makeConf);
        LogRecord(1) << "Notice: make.conf was restored from previous quillmate's backup." << std::endl;
    } catch (error& e) {
        LogRecord(1) << "Warning: Can't restore make.conf from previous quillmate's backup: " << e.getText()
                     << std::endl;
    } catch (...) {
        LogRecord(1) << "Warning: Can't restore make.conf from previous quillmate's backup." << std::endl;
    }
}

void BSDPortsConfigurator::prepareMakeConf()
{
    LogRecord(3) << "prepare make.conf..." << std::endl;

    // The run's lines first: nothing changes when a value is refused or the
    // source manager cannot answer.
    const std::string override = "MASTER_SITE_OVERRIDE=" + distfiles;
    refuseLineBreak("MASTER_SITE_OVERRIDE", distfiles);
    // make passes MASTER_SITES to fetch on its command line: the sites go
    // without their login, which the fetch library finds in the netrc file.
    const std::vector<std::string> buildUrls = source_manager->getBuildUrls();
    std::string sites;
    for (const std::string& url : buildUrls) {
        const std::string site = portsSite(url);
        refuseLineBreak("MASTER_SITES", site);
        sites += site + "/distfiles/ ";
    }
    std::string lines = override + "\nMASTER_SITES=" + sites + "\n";
    const std::string indexUrl = Options::instance().freebsdPortsIndexUrl;
    refuseLineBreak("FREEBSD_PORTS_INDEX_URL", indexUrl);
    if (!indexUrl.empty())
        lines += "MASTER_SITE_INDEX=" + indexUrl + "\n";
    lines += "X11BASE=${LOCALBASE}\n";
    std::vector<std::string> loginLocations = buildUrls;
    for (const std::string& url : source_manager->getUpdatesUrls())
        loginLocations.push_back(url);
    site_login.set(rootPath("tmp"), loginLocations);

    restore_make_conf();

    const std::string makeConf = rootPath("etc/make.conf");
    const std::string backup = rootPath("etc/make.conf.qmbackup");
    if (fileops::exists(makeConf) && fileHasLine(makeConf, trashMarker)) {
        LogRecord(3) << "trash detected in make.conf, remove\n";
        const std::string kept = withoutOldBlocks(makeConf);
        FileReplacement how;
        how.temporaryPrefix = "make.conf.new.";
        how.write = [&kept](int fd) { return writeAllTo(fd, kept); };
        how.mode = modeOf(makeConf, 0644);
        if (const std::optional<ReplaceFailure> failure = replaceEntry(makeConf, how))
            throw error(errkind::system_retry) << "Can't write file " << makeConf << ": "
                                               << systemErrorText(failure->errnum);
    }

    {
        std::ofstream out(makeConf.c_str(), std::ios::app);
        if (!out)
            throw error(errkind::system) << formatMessage("err_mkconf_tune");
        if (!fileHasLine(makeConf, includeLine)) {
            out << includeBlock;
            out.flush();
            if (!out)
                throw error(errkind::system) << formatMessage("err_mkconf_tune");
        }
    }

    try {
        copyFileWhole(makeConf, backup, modeOf(makeConf, 0644));
    } catch (error& e) {
        e.nextPart(errkind::system) << formatMessage("err_backup_mkconf");
        throw;
    }

    std::ofstream out(makeConf.c_str(), std::ios::app);
    out << lines;
    out.flush();
    if (!out)
        throw error(errkind::system) << formatMessage("err_mkconf_tune");
    out.close();

    setEnv("MASTER_SITES", sites);
    setEnv("MASTER_SITE_OVERRIDE", distfiles);
}

void BSDPortsConfigurator::installMakeConfTemplate()
{
    const std::string source = getTemplatePath("/local/etc/make.conf");
    const std::string target = rootPath("usr/local/etc/make.conf");
    if (source == target)
        return;
    try {
        fileops::create_directory(rootPath("usr/local/etc"));
        copyFileWhole(source, target, modeOf(target, 0644));
    } catch (error& e) {
        e.nextPart(errkind::system) << formatMessage("err_mkconf_tmpl_inst", target);
        throw;
    }
}

void BSDPortsConfigurator::installOrvaneInstallMk()
{
    const std::string source = getTemplatePath("/share/mk/orvane.install.mk");
    const std::string target = rootPath("usr/share/mk/orvane.install.mk");
    if (source == target)
        return;
    try {
        copyFileWhole(source, target, modeOf(target, 0644));
    } catch (error& e) {
        e.nextPart(errkind::system) << formatMessage("err_pim_install", target);
        throw;
    }
}
