#include "main/rc_file.h"

#include <cstdlib>
#include <sstream>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/fileops.h"
#include "common/home_dir.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/options.h"
#include "common/own_file.h"
#include "common/secret_mask.h"
#include "common/setting_line.h"
#include "main/proxy_port_setting.h"
#include "run/self_upgrade_proxy_handover.h"
#include "system/opsys.h"

namespace {

const char* const rcFileName = ".quillmaterc";

struct RcKey {
    const char* name;
    void (*apply)(Options& options, const std::string& key, const std::string& value);
};

void ignore(Options&, const std::string&, const std::string&) {}

void deprecated(Options&, const std::string& key, const std::string&)
{
    LogRecord(1) << formatMessage("warn_deprecated_option", key) << "\n";
}

void holdPackages(Options& options, const std::string&, const std::string& value)
{
    try {
        options.setHoldPackages(value);
    } catch (error& e) {
        e.nextPart(errkind::user)
            << Messages::getMessage("err_holdpkgs_list");
        throw;
    }
}

void disableTierFilter(Options& options, const std::string& key, const std::string& value)
{
    if (parseYesNo(key, value))
        options.setTiers("");
}

const RcKey rcKeys[] = {
    {"SOURCE_TYPE", ignore},
    {"SOURCE", [](Options& o, const std::string&, const std::string& v) { o.source = v; }},
    {"USE_ORVANE_UPDATES",
     [](Options& o, const std::string& k, const std::string& v) { o.useOrvaneUpdates = parseYesNo(k, v); }},
    {"ADDITIONAL_SOURCE", [](Options& o, const std::string&, const std::string& v) { o.addSource(v, false); }},
    {"FREEBSD_PORTS_URL", [](Options& o, const std::string&, const std::string& v) { o.freebsdPortsUrl = v; }},
    {"FREEBSD_PORTS_INDEX_URL",
     [](Options& o, const std::string&, const std::string& v) { o.freebsdPortsIndexUrl = v; }},
    {"FREEBSD_MASTER_SITE", [](Options& o, const std::string&, const std::string& v) { o.freebsdMasterSite = v; }},
    {"FREEBSD_PKG_SITES", [](Options& o, const std::string&, const std::string& v) { o.freebsdPkgSites = v; }},
    {"PORTUPGRADE_ARGS", [](Options& o, const std::string&, const std::string& v) { o.portupgradeArgs = v; }},
    {"TARGET", [](Options& o, const std::string&, const std::string& v) { o.target = v; }},
    {"PROXY_HOST", [](Options& o, const std::string&, const std::string& v) { o.proxyHost = v; }},
    {"PROXY_PORT",
     [](Options& o, const std::string& k, const std::string& v) { o.proxyPort = proxyPortSetting(k, v); }},
    {"PROXY_USER", [](Options& o, const std::string&, const std::string& v) { o.proxyUser = v; }},
    {"PROXY_PASSWORD", [](Options& o, const std::string&, const std::string& v) { o.proxyPassword = v; }},
    {"ALLOW_KERNEL_INSTALL",
     [](Options& o, const std::string& k, const std::string& v) { o.allowKernelInstall = parseYesNo(k, v); }},
    {"UPGRADE_SYSTEM_PACKAGES",
     [](Options& o, const std::string& k, const std::string& v) { o.upgradeSystemPackages = parseYesNo(k, v); }},
    {"REMOVE_PACKAGES_TREE",
     [](Options& o, const std::string& k, const std::string& v) { o.forceRemovePackagesTree = parseYesNo(k, v); }},
    {"SKIP_EXAMINE",
     [](Options& o, const std::string& k, const std::string& v) { o.skipComponentsCheck = parseYesNo(k, v); }},
    {"DO_CVSUP", deprecated},
    {"SUPFILE_OR_URL", deprecated},
    {"CVSUP_HOST", [](Options& o, const std::string&, const std::string& v) { o.cvsupHost = v; }},
    {"NOTIFY_EMAIL", [](Options& o, const std::string&, const std::string& v) { o.notifyEmail = v; }},
    {"HOLD_PACKAGES", holdPackages},
    {"CLEAR_SCREEN", [](Options&, const std::string& k, const std::string& v) { noClearScreen = !parseYesNo(k, v); }},
    {"TRUNCATE_LOG", [](Options& o, const std::string& k, const std::string& v) { o.truncateLog = parseYesNo(k, v); }},
    {"SEPARATE_LOGS",
     [](Options& o, const std::string& k, const std::string& v) { o.separateLogs = parseYesNo(k, v); }},
    {"SEND_EXECUTION_SUMMARY", ignore},
    {"ALLOW_TO_USE_UP2DATE",
     [](Options& o, const std::string& k, const std::string& v) { o.allowUp2date = parseYesNo(k, v); }},
    {"USE_EXISTING_PORTS", [](Options&, const std::string& k, const std::string& v) { parseYesNo(k, v); }},
    {"DEBUG", [](Options& o, const std::string& k, const std::string& v) { o.debug = parseYesNo(k, v); }},
    {"USE_YUM", [](Options& o, const std::string& k, const std::string& v) { o.useYum = parseYesNo(k, v); }},
    {"APT_KEYRING", [](Options& o, const std::string&, const std::string& v) { o.aptKeyring = v; }},
    {"CHECK_DISK_SPACE",
     [](Options& o, const std::string& k, const std::string& v) { o.checkDiskSpace = parseYesNo(k, v); }},
    {"OVERRIDE_OS_NAME", [](Options&, const std::string&, const std::string& v) { Opsys::override_name = v; }},
    {"OVERRIDE_OS_VENDOR", [](Options&, const std::string&, const std::string& v) { Opsys::override_vendor = v; }},
    {"OVERRIDE_OS_VERSION", [](Options&, const std::string&, const std::string& v) { Opsys::override_version = v; }},
    {"OVERRIDE_OS_ARCH", [](Options&, const std::string&, const std::string& v) { Opsys::override_arch = v; }},
    {"OVERRIDE_ENVIRONMENT",
     [](Options&, const std::string&, const std::string& v) { Opsys::override_environment = v; }},
    {"RELEASE_TIERS_FILTER", [](Options& o, const std::string&, const std::string& v) { o.setTiers(v); }},
    {"SHOW_ALL_RELEASES", disableTierFilter},
    {"SHOW_ALL_VERSIONS", disableTierFilter},
    {"DISABLE_RELEASE_TIERS_FILTER", disableTierFilter},
};

const RcKey* findKey(const std::string& name)
{
    for (const RcKey& key : rcKeys)
        if (name == key.name)
            return &key;
    return nullptr;
}

// What an error may show of a bad line.
std::string shownLine(const std::string& name, const std::string& line)
{
    return findKey(name) ? maskSettingLine(name, line) : hideSettingValue(name, line);
}

} // namespace

std::string findRcFile(const std::string& home)
{
    std::string configDir = home + "/.config";
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME")) {
        configDir = xdg;
        if (configDir.empty() || configDir[0] != '/')
            configDir = home + "/" + configDir;
    }
    const std::string candidates[] = {configDir + "/" + rcFileName, home + "/" + rcFileName};
    for (const std::string& path : candidates)
        if (fileops::is_file(path))
            return path;
    return std::string();
}

std::string findRcFile()
{
    return findRcFile(get_home_dir());
}

void readRcFile(Options& options, const std::string& home)
{
    LogRecord(1) << "Try to find rcfile..." << "\n";
    const std::string path = findRcFile(home);
    if (path.empty()) {
        LogRecord(1) << "Quillmate rcfile not found." << "\n";
        return;
    }
    LogRecord(1) << "Quillmate found rcfile at " << path << "\n";

    // Whoever can write the rc file chooses the servers root installs from.
    std::string content;
    std::string why;
    const OwnFileRead outcome = readOwnFile(path, content, why);
    if (outcome == OwnFileRead::refused)
        return;
    if (outcome == OwnFileRead::failed) {
        error e(errkind::system);
        e << formatMessage("err_rcfile_open", path);
        throw e;
    }
    std::istringstream in(content);
    std::string name;
    std::string value;
    while (readSettingLine(in, name, value, shownLine)) {
        const RcKey* key = findKey(name);
        // A key we do not know may be a misspelt password key: its value is never shown.
        const std::string shown = key ? maskSetting(name, value) : value.empty() ? value : maskedSecret;
        LogRecord(2) << "Option from rc file:: '" << name << "' = '" << shown << "'" << "\n";
        if (!key) {
            LogRecord(0) << Messages::getMessage("err_rc_param") << "'" << name << "' = '" << shown << "'" << "\n";
            continue;
        }
        key->apply(options, name, value);
    }
}

void readRcFile(Options& options)
{
    readRcFile(options, get_home_dir());
}

bool parseYesNo(const std::string& key, const std::string& value)
{
    if (value == "yes" || value == "YES")
        return true;
    if (value == "no" || value == "NO")
        return false;
    error e(errkind::user);
    e << formatMessage("err_bool_val", value, key);
    throw e;
}

void readEnvironment(Options& options)
{
    if (std::getenv("ORVANE_INSTALLER_DEBUG"))
        options.debug = true;
    if (const char* page = std::getenv("QM_WEB_UI_DEFAULT_PAGE_OVERRIDE"))
        options.webDefaultPage = page;
    if (const char* cookie = std::getenv("QUILLMATE_STATUS_COOKIE"))
        options.statusCookie = cookie;
    // A restart's password: it took the place of the command line's, so it
    // outranks the rc file as that one did.
    if (const std::optional<std::string>& password = SelfUpgrade::handedOverProxyPassword())
        options.proxyPassword = *password;
}
