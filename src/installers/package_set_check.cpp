#include "installers/installer.h"

#include <sstream>

#include "common/error.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/regexp.h"
#include "packages/dependency_logical.h"
#include "resolver/repository.h"

namespace {

// What every refusal tells the operator: nothing was touched, and the hold
// list or the package sources are theirs to change.
error refusal(int support)
{
    return error(error::e_dependencies, error::r_none, error::s_stable, support);
}

} // namespace

void Installer::checkPackageSet(const std::vector<std::string>& holdPatterns)
{
    LogRecord(1) << "Check package set before installation" << std::endl;

    std::vector<Regexp> held;
    held.reserve(holdPatterns.size());
    for (const std::string& pattern : holdPatterns)
        held.emplace_back(pattern.c_str(), false);

    for (Package* package : installList) {
        if (package->getType() == 's')
            continue;

        for (unsigned i = 0; Dependency* obsolete = package->getObsolete(i); ++i) {
            const DependencyLogical* named = DependencyLogical::cast(obsolete);
            if (!named)
                continue;
            const std::string name = named->getName();
            if (matchAny(held, name)) {
                LogRecord(1) << "Package " << name << " cannot be removed"
                             << " because its name matches with one from holded packages regexpr list" << std::endl;
                throw refusal(error::su_none) << formatMessage("err_rmhold", name);
            }
        }

        Package* installed = repository->findInstalled(package->getName());
        if (!installed)
            continue;

        if (package->getVersion() < installed->getVersion()) {
            LogRecord(1) << "Package " << *package << " is within installation list\nbut newer package " << *installed
                         << " is already installed in system." << std::endl;
            throw refusal(error::su_maybe) << formatMessage("err_downgrade", std::string(installed->getName()));
        }

        if (matchAny(held, installed->getName()) && !(package->getVersion() == installed->getVersion())) {
            LogRecord(1) << "Package " << *package << " can't be upgraded"
                         << "  because installed package " << *installed
                         << " is holded (it's name matches with hold list regexpr)." << std::endl;
            std::ostringstream printed;
            printed << *installed;
            throw refusal(error::su_none) << formatMessage("err_hold_replace", printed.str());
        }
    }
}
