#include "common/options.h"

#include <algorithm>
#include <cstdlib>

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/home_dir.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/quoting.h"
#include "common/secret_mask.h"
#include "common/shell_quote.h"
#include "common/split_quoted_list.h"

bool noClearScreen = false;

const char* const Options::defaultSourceLocation = "http://autoinstall.orvane.com/";

namespace {

Options* theOptions = nullptr;
void (*theBuilder)(Options&) = nullptr;
std::vector<std::string> savedArguments;
const char* const webInterfaceArguments = " --web-interface --with-ssl --disable-browser";

// A source priority: decimal digits (a '+' may lead) worth 1 to 999; anything
// else, however it converts, is refused with err_src_priority.
int sourcePriority(const std::string& text)
{
    std::string::size_type pos = !text.empty() && text[0] == '+' ? 1 : 0;
    int value = 0;
    bool digits = pos < text.size();
    for (; pos < text.size() && digits; ++pos) {
        digits = text[pos] >= '0' && text[pos] <= '9';
        value = std::min(value * 10 + (text[pos] - '0'), 1000);
    }
    if (!digits || value < 1 || value > 999) {
        error e(errkind::user);
        e << Messages::getMessage("err_src_priority");
        throw e;
    }
    return value;
}

std::string joinQuoted(const std::vector<std::string>& words, std::string (*quote)(const std::string&))
{
    std::string text;
    for (const std::string& word : words)
        text += quote(word) + " ";
    return text;
}

} // namespace

Options::ReleaseSelection::ReleaseSelection(int kind_, const std::string& productId_)
    : productId(productId_), kind(kind_)
{
    if (kind != latest && kind != current)
        throw internalError(__FILE__, __LINE__);
}

Options::ReleaseSelection::ReleaseSelection(const std::string& productId_, const std::string& releaseId_)
    : productId(productId_), kind(explicit_id), releaseId(releaseId_)
{
    if (releaseId.empty())
        throw internalError("Options", 100);
}

Options::Options() : source(defaultSourceLocation), proxyPort(3128)
{
    setDefaults();
}

void Options::setDefaults()
{
    mode = mode_text_wizard;
    command = cmd_none;
    useOrvaneUpdates = true;
    target = get_home_dir() + "/" + "brimcore";
    setTiers("stable,release,current");
    releaseTiersDefault = true;
    truncateLog = false;
    separateLogs = false;
    debug = false;
    checkDiskSpace = true;
    noDaemon = false;
    downloadOnly = false;
    skipCleanup = false;
    selfUpgrade = true;
    skipComponentsCheck = false;
    allowKernelInstall = false;
    disableMajorUpdates = false;
    installSystemOnly = false;
    allowUp2date = true;
    upgradeSystemPackages = false;
    forceRemovePackagesTree = false;
    showOptions = false;
    removeEverything = false;
    interactiveUninstall = false;
    useYum = false;
    withoutSsl = false;
    launchBrowser = true;
    reinstallPatch = false;
    skipPatch = false;
    interactionModeExplicit = false;
}

Options& Options::instance()
{
    if (theOptions)
        return *theOptions;
    Options* built = new Options();
    if (theBuilder) {
        try {
            theBuilder(*built);
        } catch (const error&) {
            delete built;
            theOptions = new Options();
            throw;
        } catch (...) {
            delete built;
            throw;
        }
    }
    theOptions = built;
    return *theOptions;
}

void Options::setBuilder(void (*builder)(Options&))
{
    theBuilder = builder;
}

void Options::reset()
{
    delete theOptions;
    theOptions = nullptr;
}

void Options::setArguments(int argc, char** argv)
{
    savedArguments.assign(argv, argv + argc);
}

const std::vector<std::string>& Options::arguments()
{
    return savedArguments;
}

std::string Options::commandLineText()
{
    return joinQuoted(savedArguments, quoteC);
}

std::vector<std::string> Options::maskedArguments()
{
    return maskCommandLineSecrets(savedArguments);
}

std::string Options::maskedCommandLine()
{
    return joinQuoted(maskedArguments(), quoteC);
}

std::string Options::serviceLaunchCommand()
{
    return joinQuoted(savedArguments, quoteShell) + webInterfaceArguments;
}

std::string Options::maskedServiceLaunchCommand()
{
    return joinQuoted(maskedArguments(), quoteShell) + webInterfaceArguments;
}

void Options::setTiers(const std::string& tiers)
{
    releaseTiers.clear();
    if (!tiers.empty())
        boost::split(releaseTiers, tiers, boost::is_any_of(","));
    releaseTiersDefault = false;
}

void Options::addSource(const std::string& text, bool fromCommandLine)
{
    try {
        const std::vector<std::string> items = splitQuotedList(text);
        if (items.size() != 3 && items.size() != 5) {
            error e(errkind::user);
            e << Messages::getMessage("err_bad_src_nargs");
            throw e;
        }
        AdditionalSource entry;
        entry.type = items[0];
        entry.priority = sourcePriority(items[1]);
        entry.url = items[2];
        if (items.size() == 5) {
            entry.user = items[3];
            if (!fromCommandLine) {
                entry.password = items[4];
            } else if (!items[4].empty()) {
                const char* password = std::getenv(items[4].c_str());
                if (!password) {
                    error e;
                    e << "Can't get password from environment variable " << items[4] << " - variable is not defined";
                    throw e;
                }
                entry.password = password;
            }
        }
        for (AdditionalSource& known : additionalSources) {
            if (known.url == entry.url) {
                known = entry;
                return;
            }
        }
        additionalSources.push_back(entry);
    } catch (error& e) {
        e.nextPart(errkind::user)
            << formatMessage("err_src_args", maskSourceList(text, !fromCommandLine));
        throw;
    }
}

void Options::setHoldPackages(const std::string& text)
{
    for (const std::string& item : splitQuotedList(text))
        holdPackages.push_back(item);
}

bool Options::isProdIDSelected(const std::string& productId) const
{
    bool selected = false;
    for (const ReleaseSelection& selection : releaseSelections)
        if (selection.productId == productId)
            selected = true;
    LogRecord(3) << "Options::isProdIDSelected: " << productId << " " << (selected ? "1" : "0") << "\n";
    return selected;
}
