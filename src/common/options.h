#ifndef BRIM_COMMON_OPTIONS_H
#define BRIM_COMMON_OPTIONS_H

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/source_url.h"

// Everything the operator asked for, one object per process (Options::instance).
// Built once from, in rising precedence: defaults, the rc file, the environment,
// the saved component settings, the command line; then the tier default and the
// validation. Those sources belong to the program frame, which installs them as
// the builder; without a builder the object holds the defaults only.
class Options {
public:
    enum WorkingMode {
        mode_text_wizard = 0,
        mode_batch = 1,
        mode_web_interface = 2,
        mode_mirroring = 3,
        mode_service_launch = 4,
        mode_version = 5,
        mode_bare_version = 6,
        mode_help = 7,
        mode_source_types = 8,
        mode_sources = 9,
        mode_query_status = 10,
    };

    // Meaningful in batch mode.
    enum Command {
        cmd_none = 0,
        cmd_check_updates = 1,
        cmd_show_all_releases = 2,
        cmd_show_os_list = 3,
        cmd_show_releases = 4,
        cmd_show_installation_types = 5,
        cmd_show_components = 6,
        cmd_show_packages = 7,
        cmd_install = 8,
        cmd_enable_feedback = 9,
        cmd_disable_feedback = 10,
        cmd_set_feedback_product = 11,
    };

    struct ReleaseSelection {
        enum Kind { latest = 0, current = 1, explicit_id = 2 };

        // The latest or the currently installed release of the product.
        ReleaseSelection(int kind, const std::string& productId);
        // An explicit release; the id must not be empty.
        ReleaseSelection(const std::string& productId, const std::string& releaseId);

        std::string productId;
        int kind;
        std::string releaseId;
    };

    struct ComponentSelection {
        enum Kind {
            nothing = 0,
            install_everything = 1,
            remove_everything = 2,
            upgrade_installed = 3,
            installation_type = 4,
            listed = 5,
        };

        int kind = nothing;
        std::vector<std::string> toInstall;
        std::vector<std::string> toRemove;
        std::string installationType;
    };

    struct AdditionalSource {
        std::string type;
        int priority = 0;
        std::string url;
        std::string user;
        std::string password;
    };

    // The location used when nothing names another.
    static const char* const defaultSourceLocation;

    // Member initialisation and setDefaults only.
    Options();

    // The one object; built on the first call through the builder. When the
    // builder throws `error`, the half-built object is dropped, a defaults-only
    // one takes its place for every later call, and the error goes on.
    static Options& instance();
    // The code that fills a default-constructed object (program frame, steps after
    // the defaults).
    static void setBuilder(void (*builder)(Options&));
    // Tests only: forgets the object so that the next instance() builds anew.
    static void reset();

    // The argument vector the program received; saved first thing by the entry.
    static void setArguments(int argc, char** argv);
    static const std::vector<std::string>& arguments();
    // The saved arguments, program name first, each quoteC-written and followed by
    // a blank. For display only: it shows secrets.
    static std::string commandLineText();
    // The saved arguments with secrets masked: for the log, the mail and reports.
    static std::vector<std::string> maskedArguments();
    static std::string maskedCommandLine();
    // A shell command that runs this program again with the saved arguments as the
    // web interface; every word is single-quoted, so nothing in them is expanded.
    static std::string serviceLaunchCommand();
    // The same with the secrets masked, for the log.
    static std::string maskedServiceLaunchCommand();

    void setDefaults();
    // Splits at every comma (an empty text switches tier filtering off).
    void setTiers(const std::string& tiers);
    // "type,priority,url[,user,password]"; from the command line the fifth item
    // names an environment variable holding the password. The priority is a
    // number from 1 to 999 in either form. An entry with a known URL replaces
    // that entry. Throws `error`, whose last line quotes the text with its
    // secrets masked.
    void addSource(const std::string& text, bool fromCommandLine);
    void setHoldPackages(const std::string& text);
    bool isProdIDSelected(const std::string& productId) const;

    std::map<std::string, std::map<std::string, std::string> > componentOptions;
    // The saved component settings were read whole (or there were none): only
    // then may the answers file be written back, else earlier answers are lost.
    bool componentOptionsLoaded = false;
    int mode;
    int command;
    std::vector<ReleaseSelection> releaseSelections;
    std::map<std::string, ComponentSelection> componentSelections;
    SourceUrl source;
    bool useOrvaneUpdates;
    std::vector<AdditionalSource> additionalSources;
    std::string freebsdPortsUrl;
    std::string freebsdPortsIndexUrl;
    std::string freebsdMasterSite;
    std::string freebsdPkgSites;
    std::string cvsupHost;
    std::string portupgradeArgs;
    std::string target;
    std::vector<std::string> releaseTiers;
    bool releaseTiersDefault;
    std::vector<std::string> selectedReleaseIds;
    std::string proxyHost;
    int proxyPort;
    std::string proxyUser;
    std::string proxyPassword;
    bool truncateLog;
    bool separateLogs;
    std::string notifyEmail;
    bool debug;
    bool checkDiskSpace;
    bool noDaemon;
    bool downloadOnly;
    std::string webDefaultPage;
    bool skipCleanup;
    bool selfUpgrade;
    std::vector<std::string> holdPackages;
    bool skipComponentsCheck;
    bool allowKernelInstall;
    bool disableMajorUpdates;
    bool installSystemOnly;
    bool allowUp2date;
    bool upgradeSystemPackages;
    bool forceRemovePackagesTree;
    bool showOptions;
    bool removeEverything;
    bool interactiveUninstall;
    bool useYum;
    // A keyring file that signs the product's APT repositories; empty leaves
    // the choice to APT's own trusted keys.
    std::string aptKeyring;
    std::string sslCert;
    bool withoutSsl;
    bool launchBrowser;
    std::vector<std::pair<std::string, std::string> > mirrorList;
    std::vector<std::string> packagesToRemove;
    bool reinstallPatch;
    bool skipPatch;
    std::string feedbackProduct;
    std::string statusCookie;
    bool interactionModeExplicit;
};

// The text wizard does not clear the screen between pages.
extern bool noClearScreen;

#endif
