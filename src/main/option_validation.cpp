#include "main/option_validation.h"

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/fileops.h"
#include "common/messages.h"
#include "common/options.h"
#include "common/process_helpers.h"
#include "webfront/ssl_cert.h"

void applyTierDefault(Options& options)
{
    if (options.releaseTiersDefault && !getEnv("WEB_SECRET").empty())
        options.setTiers("stable,release");
}

namespace {

void checkCertificate(Options& options)
{
    if (!options.sslCert.empty()) {
        if (!fileops::exists(options.sslCert)) {
            error e(error::e_user, error::r_again, error::s_stable, error::su_maybe);
            e << formatMessage("err_misfile", options.sslCert);
            throw e;
        }
        return;
    }
    if (options.withoutSsl)
        return;
    try {
        const std::string path = sslcert::getDefaultPath();
        if (sslcert::exists(path))
            options.sslCert = sslcert::useExisting(path);
        else
            options.sslCert = sslcert::generateSelfSigned(path);
    } catch (error& e) {
        e.nextPart(error::e_user, error::r_again, error::s_stable, error::su_maybe)
            << Messages::getMessage("err_ssl_strong_recomended");
        throw;
    }
}

} // namespace

void validate(Options& options)
{
    if (options.showOptions && options.command != Options::cmd_show_components) {
        error e(errkind::inconsistent);
        e << "Option --show-options have effect only with --show-components" << "\n";
        throw e;
    }
    if (options.mode == Options::mode_web_interface)
        checkCertificate(options);
    if (options.reinstallPatch && options.skipPatch) {
        error e(errkind::inconsistent);
        e << "Options --reinstall-patch and --skip-patch are mutually exclusive" << "\n";
        throw e;
    }
    if (options.interactiveUninstall && !options.removeEverything) {
        error e(errkind::inconsistent);
        e << "Option --interactive-uninstall has effect only with --remove-everything" << "\n";
        throw e;
    }
}
