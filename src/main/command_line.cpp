#include "main/command_line.h"

#include <cstdlib>
#include <getopt.h>
#include <iostream>
#include <sstream>
#include <vector>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/options.h"
#include "common/process_helpers.h"
#include "common/secret_mask.h"
#include "common/setting_line.h"
#include "main/proxy_port_setting.h"
#include "reporters/reporter.h"
#include "system/opsys.h"

namespace {

const char* const defaultProductId = "orvane";

enum OptionId {
    o_help = 'h',
    o_version = 'v',
    o_source_type = 256,
    o_console_interface,
    o_web_interface,
    o_mirror_os,
    o_service_mode,
    o_print_version,
    o_show_source_types,
    o_show_sources,
    o_query_status,
    o_interaction_mode,
    o_check_updates,
    o_show_all_releases,
    o_show_os_list,
    o_show_releases,
    o_show_installation_types,
    o_show_components,
    o_show_packages,
    o_install_everything,
    o_install_component,
    o_remove_component,
    o_upgrade_installed,
    o_installation_type,
    o_remove_everything,
    o_remove_package,
    o_enable_feedback,
    o_disable_feedback,
    o_set_feedback_product,
    o_select_product_id,
    o_select_release_latest,
    o_select_release_current,
    o_select_release_id,
    o_set_option,
    o_source,
    o_target,
    o_add_source,
    o_proxy_host,
    o_proxy_port,
    o_proxy_user,
    o_proxy_password,
    o_enable_xml_output,
    o_override_os_name,
    o_override_os_vendor,
    o_override_os_version,
    o_override_os_arch,
    o_override_environment,
    o_ssl_cert,
    o_cvsup_host,
    o_notify_email,
    o_no_clear,
    o_tier,
    o_all_versions,
    o_use_existing_ports,
    o_deprecated,
    o_deprecated_with_argument,
    o_flag_base // flagOptions[i] is o_flag_base + i
};

const struct option valueOptions[] = {
    {"source-type", required_argument, nullptr, o_source_type},
    {"console-interface", no_argument, nullptr, o_console_interface},
    {"web-interface", no_argument, nullptr, o_web_interface},
    {"mirror-os", required_argument, nullptr, o_mirror_os},
    {"service-mode", optional_argument, nullptr, o_service_mode},
    {"version", no_argument, nullptr, o_version},
    {"print-version-of-this-binary", no_argument, nullptr, o_print_version},
    {"help", no_argument, nullptr, o_help},
    {"usage", no_argument, nullptr, o_help},
    {"show-additional-source-types", no_argument, nullptr, o_show_source_types},
    {"show-additional-sources", no_argument, nullptr, o_show_sources},
    {"query-status", no_argument, nullptr, o_query_status},
    {"set-user-interaction-mode", required_argument, nullptr, o_interaction_mode},
    {"check-updates", no_argument, nullptr, o_check_updates},
    {"show-all-releases", no_argument, nullptr, o_show_all_releases},
    {"show-os-list", no_argument, nullptr, o_show_os_list},
    {"show-releases", no_argument, nullptr, o_show_releases},
    {"show-installation-types", no_argument, nullptr, o_show_installation_types},
    {"show-components", no_argument, nullptr, o_show_components},
    {"show-packages", no_argument, nullptr, o_show_packages},
    {"install-everything", no_argument, nullptr, o_install_everything},
    {"install-component", required_argument, nullptr, o_install_component},
    {"remove-component", required_argument, nullptr, o_remove_component},
    {"upgrade-installed-components", no_argument, nullptr, o_upgrade_installed},
    {"installation-type", required_argument, nullptr, o_installation_type},
    {"remove-everything", no_argument, nullptr, o_remove_everything},
    {"remove-package", required_argument, nullptr, o_remove_package},
    {"enable-feedback", no_argument, nullptr, o_enable_feedback},
    {"disable-feedback", no_argument, nullptr, o_disable_feedback},
    {"set-feedback-product", required_argument, nullptr, o_set_feedback_product},
    {"select-product-id", required_argument, nullptr, o_select_product_id},
    {"select-release-latest", no_argument, nullptr, o_select_release_latest},
    {"select-release-current", no_argument, nullptr, o_select_release_current},
    {"select-release-id", required_argument, nullptr, o_select_release_id},
    {"set-option", required_argument, nullptr, o_set_option},
    {"source", required_argument, nullptr, o_source},
    {"target", required_argument, nullptr, o_target},
    {"add-source", required_argument, nullptr, o_add_source},
    {"proxy-host", required_argument, nullptr, o_proxy_host},
    {"proxy-port", required_argument, nullptr, o_proxy_port},
    {"proxy-user", required_argument, nullptr, o_proxy_user},
    {"proxy-password", required_argument, nullptr, o_proxy_password},
    {"enable-xml-output", no_argument, nullptr, o_enable_xml_output},
    {"override-os-name", required_argument, nullptr, o_override_os_name},
    {"override-os-vendor", required_argument, nullptr, o_override_os_vendor},
    {"override-os-version", required_argument, nullptr, o_override_os_version},
    {"override-os-arch", required_argument, nullptr, o_override_os_arch},
    {"override-environment", required_argument, nullptr, o_override_environment},
    {"ssl-cert", required_argument, nullptr, o_ssl_cert},
    {"cvsup-host", required_argument, nullptr, o_cvsup_host},
    {"notify-email", required_argument, nullptr, o_notify_email},
    {"no-clear", no_argument, nullptr, o_no_clear},
    {"tier", required_argument, nullptr, o_tier},
    {"branch", required_argument, nullptr, o_tier},
    {"all-versions", no_argument, nullptr, o_all_versions},
    {"skip-branch-filter", no_argument, nullptr, o_all_versions},
    {"use-existing-ports", no_argument, nullptr, o_use_existing_ports},
    {"no-cvsup", no_argument, nullptr, o_deprecated},
    {"supfile-or-url", required_argument, nullptr, o_deprecated_with_argument},
};

// Switches that set one field to a fixed value.
struct FlagOption {
    const char* name;
    bool Options::*field;
    bool value;
};

const FlagOption flagOptions[] = {
    {"install-system-only", &Options::installSystemOnly, true},
    {"allow-kernel-install", &Options::allowKernelInstall, true},
    {"disable-major-updates", &Options::disableMajorUpdates, true},
    {"upgrade-system-packages", &Options::upgradeSystemPackages, true},
    {"force-remove-packages-tree", &Options::forceRemovePackagesTree, true},
    {"interactive-uninstall", &Options::interactiveUninstall, true},
    {"show-options", &Options::showOptions, true},
    {"skip-components-check", &Options::skipComponentsCheck, true},
    {"skip-cleanup", &Options::skipCleanup, true},
    {"reinstall-patch", &Options::reinstallPatch, true},
    {"skip-patch", &Options::skipPatch, true},
    {"truncate-log", &Options::truncateLog, true},
    {"separate-logs", &Options::separateLogs, true},
    {"no-daemon", &Options::noDaemon, true},
    {"debug", &Options::debug, true},
    {"no-space-check", &Options::checkDiskSpace, false},
    {"disable-self-upgrade", &Options::selfUpgrade, false},
    {"disable-browser", &Options::launchBrowser, false},
    {"disable-orvane-sys-updates", &Options::useOrvaneUpdates, false},
    {"without-ssl", &Options::withoutSsl, true},
    {"with-ssl", &Options::withoutSsl, false},
};

const int flagCount = sizeof flagOptions / sizeof flagOptions[0];

std::vector<struct option> optionTable()
{
    std::vector<struct option> table(std::begin(valueOptions), std::end(valueOptions));
    for (int i = 0; i < flagCount; ++i)
        table.push_back({flagOptions[i].name, no_argument, nullptr, o_flag_base + i});
    table.push_back({nullptr, 0, nullptr, 0});
    return table;
}

// What getopt_long would say of a refused option, but with the word masked: its
// own diagnostic quotes a mistyped password option with the password.
// `word` is the last word getopt_long took, `code` its optopt.
void reportRefusedOption(const std::string& program, const std::string& word, int code)
{
    std::string text;
    if (word.compare(0, 2, "--") != 0) {
        text = std::string("invalid option -- '") + static_cast<char>(code) + "'";
    } else if (code == 0) {
        text = "unrecognized or ambiguous option '" + maskCommandLineSecrets({program, word})[1] + "'";
    } else {
        const std::string name = word.substr(0, word.find('='));
        text = "option '" + name + "'"
               + (name.size() < word.size() ? " doesn't allow an argument" : " requires an argument");
    }
    std::cerr << program << ": " << text << std::endl;
}

} // namespace

CommandLineParser::CommandLineParser(Options& options) : options_(options) {}

void CommandLineParser::parse(int argc, char** argv)
{
    // getopt_long reorders the vector it is given; the saved one stays as typed.
    std::vector<char*> words(argv, argv + argc);
    words.push_back(nullptr);
    const std::vector<struct option> table = optionTable();

    optind = 0; // a full restart of getopt's scan
    opterr = 0;
    for (;;) {
        int index = -1;
        const int option = getopt_long(argc, words.data(), "hv", table.data(), &index);
        if (option == -1)
            break;
        if (option == '?' || option == ':') {
            reportRefusedOption(argc > 0 ? words[0] : "", optind > 0 && optind <= argc ? words[optind - 1] : "",
                                optopt);
            error e(errkind::user);
            e << Messages::getMessage("err_unkn_option");
            throw e;
        }
        std::string name;
        if (index >= 0)
            name = table[index].name;
        else
            name = option == o_help ? "help" : "version";
        apply(option, name, optarg);
    }

    if (optind < argc) {
        error e;
        e << Messages::getMessage("err_unkn_arg");
        for (int i = optind; i < argc; ++i)
            e << maskUrlCredentials(words[i]) << "\n";
        throw e;
    }
}

void CommandLineParser::setMode(const std::string& optionName, int mode)
{
    if (mode == Options::mode_mirroring && options_.mode == Options::mode_mirroring)
        return;
    if (options_.mode != Options::mode_text_wizard) {
        error e(errkind::user);
        e << formatMessage("err_cmd_override", optionName, lastModeOption_);
        throw e;
    }
    options_.mode = mode;
    lastModeOption_ = optionName;
}

void CommandLineParser::setCommand(const std::string& optionName, int command)
{
    // A command replaces any mode, but a later mode conflict still names the
    // mode option given before it; only with none is the command named.
    options_.mode = Options::mode_batch;
    if (lastModeOption_.empty())
        lastModeOption_ = optionName;
    if (command == Options::cmd_show_packages && options_.command == Options::cmd_install) {
        options_.command = Options::cmd_show_packages;
        return;
    }
    if (command == Options::cmd_install && options_.command == Options::cmd_show_packages)
        return;
    if (options_.command != Options::cmd_none && options_.command != command) {
        error e(errkind::user);
        e << formatMessage("err_cmd_override", optionName, lastCommandOption_);
        throw e;
    }
    options_.command = command;
    lastCommandOption_ = optionName;
}

void CommandLineParser::setComponentSelectionKind(const std::string& productId, int kind)
{
    Options::ComponentSelection& selection = options_.componentSelections[productId];
    if (selection.kind != Options::ComponentSelection::nothing && selection.kind != kind) {
        error e(errkind::user);
        e << Messages::getMessage("err_comp_sel_opts_conflict");
        throw e;
    }
    selection.kind = kind;
}

void CommandLineParser::addReleaseSelection(int kind, const std::string& productId, const std::string& releaseId)
{
    if (kind == Options::ReleaseSelection::explicit_id)
        options_.releaseSelections.push_back(Options::ReleaseSelection(productId, releaseId));
    else
        options_.releaseSelections.push_back(
            Options::ReleaseSelection(kind, productId.empty() ? defaultProductId : productId));
}

void CommandLineParser::apply(int option, const std::string& name, const char* argument)
{
    const std::string value = argument ? argument : "";
    Options& o = options_;
    typedef Options::ComponentSelection Selection;
    typedef Options::ReleaseSelection Release;

    if (option >= o_flag_base && option < o_flag_base + flagCount) {
        const FlagOption& flag = flagOptions[option - o_flag_base];
        o.*flag.field = flag.value;
        return;
    }

    switch (option) {
    case o_source_type:
    case o_use_existing_ports:
        break;
    case o_deprecated:
    case o_deprecated_with_argument:
        LogRecord(1) << formatMessage("warn_deprecated_option", name) << "\n";
        break;

    case o_console_interface: setMode(name, Options::mode_text_wizard); break;
    case o_web_interface: setMode(name, Options::mode_web_interface); break;
    case o_mirror_os:
        setMode(name, Options::mode_mirroring);
        if (lastReleaseId_.empty()) {
            error e(errkind::user);
            e << Messages::getMessage("err_mirror_order");
            throw e;
        }
        o.mirrorList.push_back(std::make_pair(lastReleaseId_, value));
        break;
    case o_service_mode: applyServiceMode(argument); break;
    case o_version: setMode(name, Options::mode_version); break;
    case o_print_version: setMode(name, Options::mode_bare_version); break;
    case o_help: setMode(name, Options::mode_help); break;
    case o_show_source_types: setMode(name, Options::mode_source_types); break;
    case o_show_sources: setMode(name, Options::mode_sources); break;
    case o_query_status:
        setMode(name, Options::mode_query_status);
        xmlStatusPrefix = "query_";
        break;
    case o_interaction_mode: applyInteractionMode(name, value); break;

    case o_check_updates:
        setCommand(name, Options::cmd_check_updates);
        addReleaseSelection(Release::current, productId_, "");
        break;
    case o_show_all_releases: setCommand(name, Options::cmd_show_all_releases); break;
    case o_show_os_list: setCommand(name, Options::cmd_show_os_list); break;
    case o_show_releases:
        setCommand(name, Options::cmd_show_releases);
        addReleaseSelection(Release::current, productId_, "");
        break;
    case o_show_installation_types: setCommand(name, Options::cmd_show_installation_types); break;
    case o_show_components: setCommand(name, Options::cmd_show_components); break;
    case o_show_packages: setCommand(name, Options::cmd_show_packages); break;
    case o_install_everything:
        setCommand(name, Options::cmd_install);
        setComponentSelectionKind(productId_, Selection::install_everything);
        xmlStatusPrefix = "install_";
        break;
    case o_install_component:
        setCommand(name, Options::cmd_install);
        setComponentSelectionKind(productId_, Selection::listed);
        o.componentSelections[productId_].toInstall.push_back(value);
        xmlStatusPrefix = "install_";
        break;
    case o_remove_component:
        setCommand(name, Options::cmd_install);
        addReleaseSelection(Release::current, productId_, "");
        setComponentSelectionKind(productId_, Selection::listed);
        o.componentSelections[productId_].toRemove.push_back(value);
        xmlStatusPrefix = "install_";
        break;
    case o_upgrade_installed:
        setCommand(name, Options::cmd_install);
        setComponentSelectionKind(productId_, Selection::upgrade_installed);
        break;
    case o_installation_type:
        setCommand(name, Options::cmd_install);
        setComponentSelectionKind(productId_, Selection::installation_type);
        o.componentSelections[productId_].installationType = value;
        break;
    case o_remove_everything:
        setCommand(name, Options::cmd_install);
        addReleaseSelection(Release::current, productId_, "");
        setComponentSelectionKind(productId_, Selection::remove_everything);
        o.removeEverything = true;
        break;
    case o_remove_package:
        setCommand(name, Options::cmd_install);
        addReleaseSelection(Release::current, productId_, "");
        o.packagesToRemove.push_back(value);
        break;
    case o_enable_feedback: setCommand(name, Options::cmd_enable_feedback); break;
    case o_disable_feedback: setCommand(name, Options::cmd_disable_feedback); break;
    case o_set_feedback_product:
        setCommand(name, Options::cmd_set_feedback_product);
        o.feedbackProduct = value;
        break;

    case o_select_product_id: productId_ = value; break;
    case o_select_release_latest: addReleaseSelection(Release::latest, productId_, ""); break;
    case o_select_release_current: addReleaseSelection(Release::current, productId_, ""); break;
    case o_select_release_id:
        addReleaseSelection(Release::explicit_id, productId_, value);
        lastReleaseId_ = value;
        o.selectedReleaseIds.push_back(value);
        break;
    case o_set_option: setOption(value); break;

    case o_source: o.source = value; break;
    case o_target: o.target = value; break;
    case o_add_source: o.addSource(value, true); break;
    case o_proxy_host: o.proxyHost = value; break;
    case o_proxy_port: o.proxyPort = proxyPortSetting("--proxy-port", value); break;
    case o_proxy_user: o.proxyUser = value; break;
    case o_proxy_password: o.proxyPassword = value; break;
    case o_enable_xml_output: Reporter::xml_output = true; break;
    case o_override_os_name: Opsys::override_name = value; break;
    case o_override_os_vendor: Opsys::override_vendor = value; break;
    case o_override_os_version: Opsys::override_version = value; break;
    case o_override_os_arch: Opsys::override_arch = value; break;
    case o_override_environment: Opsys::override_environment = value; break;
    case o_ssl_cert: o.sslCert = value; break;
    case o_cvsup_host: o.cvsupHost = value; break;
    case o_notify_email: o.notifyEmail = value; break;
    case o_no_clear: noClearScreen = true; break;
    case o_tier: o.setTiers(value); break;
    case o_all_versions: o.setTiers(""); break;

    default: throw internalError(__FILE__, __LINE__);
    }
}

void CommandLineParser::applyServiceMode(const char* argument)
{
    if (getEnv("WEB_SECRET").empty())
        setMode("service-mode", Options::mode_service_launch);
    else
        LogRecord(2) << "DEBUG: ignore option --service-mode because environment variable " << "WEB_SECRET"
                     << " is allready contains value." << "\n";

    const std::string page = argument ? argument : "";
    std::string defaultPage;
    if (page == "update")
        defaultPage = "update_components";
    else if (page == "components")
        defaultPage = "components";
    else
        return;
    options_.webDefaultPage = defaultPage;
    setEnv("QM_WEB_UI_DEFAULT_PAGE_OVERRIDE", defaultPage);
}

void CommandLineParser::applyInteractionMode(const std::string& name, const std::string& value)
{
    int mode;
    if (value == "textUI")
        mode = Options::mode_text_wizard;
    else if (value == "webUI")
        mode = Options::mode_web_interface;
    else {
        error e(errkind::inconsistent);
        e << "Invalid argument for option --" << name << "=" << value;
        throw e;
    }
    if (options_.mode != mode) {
        options_.mode = mode;
        lastModeOption_ = name;
    }
    options_.interactionModeExplicit = true;
}

void CommandLineParser::setOption(const std::string& text)
{
    std::istringstream in(text);
    std::string name;
    std::string value;
    readSettingLine(in, name, value, hideSettingValue);
    options_.componentOptions[productId_.empty() ? defaultProductId : productId_][name] = value;
}

void parseCommandLine(Options& options, int argc, char** argv)
{
    CommandLineParser(options).parse(argc, argv);
}

bool asksForXmlOutput(const std::vector<std::string>& arguments)
{
    // getopt_long reorders what it is given: it gets a copy.
    std::vector<std::string> words = arguments;
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(&word[0]);
    argv.push_back(nullptr);
    const std::vector<struct option> table = optionTable();

    optind = 0;
    opterr = 0; // the real parse reports what is wrong
    bool xml = false;
    for (;;) {
        const int option = getopt_long(static_cast<int>(words.size()), argv.data(), "hv", table.data(), nullptr);
        if (option == -1)
            break;
        if (option == o_enable_xml_output)
            xml = true;
    }
    optind = 0;
    opterr = 1;
    return xml;
}
