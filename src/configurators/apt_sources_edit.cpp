// Adding the product's lines to APT's sources and taking them away again.
#include "configurators/debian_apt_configurator.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <vector>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/file_has_line.h"
#include "common/fileops.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/secret_mask.h"
#include "common/url_login.h"
#include "configurators/apt_auth_file.h"
#include "configurators/apt_file_replace.h"
#include "configurators/apt_line_login.h"
#include "configurators/apt_source_line.h"
#include "sources/source_manager.h"

namespace {

const char* const sourcesList = "etc/apt/sources.list";
const char* const sourcesListBackup = "etc/apt/sources.list.qm_back";
const char* const sourcesListDir = "etc/apt/sources.list.d";
const char* const ownListFile = "etc/apt/sources.list.d/50dq_quillmate.list";

const char* const markerLines = "## This is temporary appended by Quillmate for \n"
                                "## specify source of product's packages for APT.\n";

} // namespace

std::string DebianAPTConfigurator::getSourceLine(const std::string& apt_repository, const std::string& apt_source,
                                                 const std::string& productDirectory) const
{
    return aptSourceLine(location, apt_repository, apt_source, productDirectory, opsys.vendor(),
                         keyringSource.empty() ? std::string() : keyringTarget());
}

void DebianAPTConfigurator::restoreSourcesListBackup()
{
    const std::string backup = aptPath(sourcesListBackup);
    if (!fileops::exists(backup))
        return;
    // The saved file is the original itself: renaming it back restores every byte.
    aptfile::rename(backup, aptPath(sourcesList));
    sourcesListModified = false;
}

std::vector<std::string> DebianAPTConfigurator::sourceLines(const std::string& lineLocation) const
{
    std::vector<std::string> lines;
    for (const AptSourceRecord& record : sources->getAptSources()) {
        const std::string line =
            aptSourceLine(lineLocation, record.apt_repository, record.apt_source, record.descriptorDir,
                          opsys.vendor(), keyringSource.empty() ? std::string() : keyringTarget());
        if (line.empty()) {
            LogRecord(2) << "Warning: a build names neither apt_source nor apt_repository; it gets no APT source"
                         << std::endl;
            continue;
        }
        lines.push_back(line);
    }
    return lines;
}

void DebianAPTConfigurator::addSources()
{
    restoreSourcesListBackup();

    // A password in the location goes where root alone reads it: APT's auth
    // file where APT reads one and can hold it, else a list file of root's.
    const UrlCredentials credentials = splitUrlCredentials(location);
    if (!sources)
        throw internalError(__FILE__, __LINE__);
    std::string login;
    std::string secret;
    const bool hasPassword = !credentials.password.empty();
    const AptAuthForm form = hasPassword ? aptAuthForm() : AptAuthForm::none;
    bool viaAuthFile = form != AptAuthForm::none && aptAuthTokens(credentials.user, credentials.password, login, secret);
    std::vector<std::string> lines = sourceLines(viaAuthFile ? credentials.url : location);
    std::vector<std::string> tokens;
    for (const std::string& line : lines)
        if (viaAuthFile)
            tokens.push_back(aptMachineToken(aptLineUri(line), form));
    // A line the installed APT could not match to an entry (ftp before 1.9.5)
    // keeps the password, in the list file of root's own.
    if (std::find(tokens.begin(), tokens.end(), std::string()) != tokens.end()) {
        viaAuthFile = false;
        lines = sourceLines(location);
    }
    const bool privateList = hasPassword && !viaAuthFile;
    // The login stands in the lines: refused before any file is written when
    // APT would read another address from them.
    const UrlLogin inLines = viaAuthFile ? UrlLogin() : readUrlLogin(location);
    if (!aptLineCarriesLogin(inLines.user, inLines.password))
        throw error(errkind::user) << formatMessage("err_apt_login_unfit", maskUrlCredentials(location));
    if (viaAuthFile)
        installAuthFile(aptAuthText(tokens, login, secret));

    const std::string listPath = aptPath(sourcesList);
    if (!privateList && fileops::exists(listPath)) {
        sourcesListModified = false;
        std::vector<std::string> missing;
        for (const std::string& line : lines)
            if (!fileHasLine(listPath, line))
                missing.push_back(line);
        if (missing.empty()) {
            LogRecord(1) << "all source lines is already in source list, sources.list is not modified" << std::endl;
            return;
        }
        installKeyring();
        std::string block = std::string("\n") + markerLines;
        for (const std::string& line : missing) {
            LogRecord(1) << "add line '" << maskUrlCredentials(line) << "' to source.list" << std::endl;
            block += line + "\n";
        }
        const std::string original = aptfile::read(listPath);
        const std::string backup = aptPath(sourcesListBackup);
        aptfile::keep(listPath, backup);
        sourcesListModified = true;
        aptfile::replace(listPath, original + block, 0644, backup);
        return;
    }

    if (!fileops::is_directory(aptPath(sourcesListDir)))
        throw error() << "Can't configure APT sources";
    installKeyring();
    std::string content = markerLines;
    for (const std::string& line : lines) {
        LogRecord(1) << "add line '" << maskUrlCredentials(line) << "' to source list" << std::endl;
        content += line + "\n";
    }
    aptfile::replace(aptPath(ownListFile), content, privateList ? 0600 : 0644);
    apt_conf_d_used = true;
}

void DebianAPTConfigurator::undoSources(bool passErrors)
{
    std::exception_ptr first;
    const auto attempt = [&](const std::function<void()>& step) {
        try {
            step();
        } catch (const error& e) {
            LogRecord(1) << "Warning: restoring the APT configuration: " << e.getText() << std::endl;
            if (!first)
                first = std::current_exception();
        } catch (const std::exception& e) {
            LogRecord(1) << "Warning: restoring the APT configuration: " << e.what() << std::endl;
            if (!first)
                first = std::current_exception();
        }
    };

    bool refreshIndex = false;
    if (apt_conf_d_used) {
        attempt([&] {
            fileops::remove(aptPath(ownListFile));
            apt_conf_d_used = false;
        });
    } else if (sourcesListModified) {
        attempt([&] { restoreSourcesListBackup(); });
        refreshIndex = true;
    }
    attempt([&] { removeKeyring(); });
    attempt([&] { removeAuthFile(); });
    if (refreshIndex)
        attempt([&] { aptGetUpdate(false); });

    if (first && passErrors)
        std::rethrow_exception(first);
}
