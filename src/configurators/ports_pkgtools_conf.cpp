#include "configurators/bsd_ports_configurator.h"

#include <cerrno>
#include <fstream>
#include <sys/stat.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/fileops.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/options.h"
#include "common/process_helpers.h"
#include "common/replace_file.h"
#include "configurators/ports_site_login.h"
#include "sources/shell_words.h"
#include "sources/source_manager.h"
#include "system/popen_reader.h"

namespace {

const char* const insertMarker = "ORVANE_QUILLMATE_INSERT_POINT_FOR_PKG_SITES_ARRAY";

// A single-quoted Ruby string holding `text` as it is.
std::string rubyLiteral(const std::string& text)
{
    std::string literal = "'";
    for (char c : text) {
        if (c == '\\' || c == '\'')
            literal += '\\';
        literal += c;
    }
    return literal + "'";
}

// The release check: the digits before the first '-', dots as '_'.
std::string releaseText(const std::string& release)
{
    std::string text;
    for (char c : release.substr(0, release.find('-'))) {
        if (c >= '0' && c <= '9')
            text += c;
        else if (c == '.')
            text += '_';
    }
    return text;
}

void checkSystem()
{
    std::string release;
    try {
        release = getCommandOutputNonEmpty("exec uname -r", "");
    } catch (error& e) {
        e.nextPart(errkind::system) << formatMessage("err_sysrelease");
        throw;
    }
    if (releaseText(release).empty())
        throw error(errkind::system) << formatMessage("err_sysrelease2");
    try {
        getCommandOutputNonEmpty("exec uname -m", "");
    } catch (error& e) {
        e.nextPart(errkind::system) << formatMessage("err_sysarch");
        throw;
    }
}

} // namespace

std::vector<std::string> BSDPortsConfigurator::pkgSites() const
{
    try {
        return getCommandOutput("exec ruby -e 'require \"pkgtools\"; init_pkgtools_global; load_config(); "
                                "$pkg_sites.map { |i| print i; print \"\\n\"}'",
                                "");
    } catch (error&) {
        LogRecord(2) << "Can't read binary package sources from pkgtools.conf" << std::endl;
        return std::vector<std::string>();
    }
}

std::string BSDPortsConfigurator::pkgSitesArray() const
{
    std::vector<std::string> locations = source_manager->getBuildUrls();
    for (const std::string& url : source_manager->getUpdatesUrls())
        locations.push_back(url);
    std::vector<std::string> sites;
    if (!system_ports_current)
        sites = pkgSites();
    for (const std::string& word : splitShellWords(Options::instance().freebsdPkgSites))
        sites.push_back(word);

    std::string text = "  PKG_SITES = [\n";
    for (const std::string& location : locations) {
        // The file stays after the run: no login in it (the tools' fetch
        // library finds it in the environment).
        const std::string site = portsSite(location);
        refuseLineBreak("PKG_SITES", site);
        // The location is sprintf's format: its own '%' must stay a character.
        std::string format;
        for (char c : site + "/packages/") {
            if (c == '%')
                format += '%';
            format += c;
        }
        text += "    sprintf(" + rubyLiteral(format) + ", OS_PLATFORM),\n";
    }
    for (const std::string& site : sites) {
        refuseLineBreak("PKG_SITES", site);
        text += "    " + rubyLiteral(site) + ",\n";
    }
    return text + "  ]\n";
}

void BSDPortsConfigurator::preparePkgtoolsConf()
{
    LogRecord(3) << "Prepare pkgtools.conf file..." << std::endl;
    const std::string templ = getTemplatePath("/local/etc/pkgtools.conf.templ");
    const std::string target = rootPath("usr/local/etc/pkgtools.conf.dravik");
    fileops::create_directory(rootPath("usr/local/etc"));
    checkSystem();

    std::ifstream in(templ.c_str());
    if (!in)
        throw error(errkind::system) << formatMessage("err_pktools_tmpl", templ);
    const std::string array = pkgSitesArray();
    std::string text;
    bool inserted = false;
    std::string line;
    while (std::getline(in, line)) {
        if (line.find(insertMarker) == std::string::npos) {
            text += line + "\n";
            continue;
        }
        if (inserted)
            throw error(errkind::broken_data) << formatMessage("err_pkg_tools_mlt", templ);
        text += array;
        inserted = true;
    }
    if (in.bad())
        throw error(errkind::system) << formatMessage("err_pktools_tmpl", templ);
    if (!inserted)
        throw error(errkind::broken_data) << formatMessage("err_pktools_nosubst", templ);

    // Replaced whole: a failure leaves the previous configuration, not a part.
    struct stat st;
    FileReplacement how;
    how.temporaryPrefix = "pkgtools.conf.dravik.";
    how.write = [&text](int fd) { return writeAllTo(fd, text); };
    how.mode = ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? (st.st_mode & 07777) : 0644;
    if (replaceEntry(target, how))
        throw error(errkind::system) << formatMessage("err_pkgtools_wrt", target);

    setEnv("PKGTOOLS_CONF", target);
}
