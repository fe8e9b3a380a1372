#ifndef BRIM_CATALOGUE_RELEASE_H
#define BRIM_CATALOGUE_RELEASE_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "catalogue/build_list.h"
#include "packages/release_tag.h"
#include "packages/version.h"

class Build;
class LogRecord;
class Opsys;
class Repository;
struct Product;

// One release of a product. A release and its builds point at each other, so
// releases live until the process ends.
class Release {
public:
    // The version texts are parsed; an empty or malformed one raises the error
    // of `Version`.
    Release(const boost::shared_ptr<Product>& product, const std::string& id, const std::string& name,
            const std::string& version, const std::string& upgradeAllowedFrom);

    // Works out the installed version of the product, whether the release fits
    // `system` over what is installed, and the update mode.
    void checkFitness(Repository& installed, const Opsys& system);
    // The installed version of the product (key packages first, then the
    // standard products' version files on systems without them); empty when
    // it is not installed.
    std::string calculate_current_release(Repository& installed, const Opsys& system) const;

    // These need checkFitness first; before it they raise an internal error.
    bool isFit() const;
    bool isCurrentlyInstalled() const;
    std::int32_t getUpdateMode() const;
    std::string getActionName() const;
    std::string getReportActionName() const;
    std::int32_t getUpdateAvailability() const;
    // Whether the branch text is shown in `context` (1 console, 2 web, 4
    // release reports, 8 other).
    bool isVisible(std::int32_t context) const;
    std::string getBranchText() const;
    std::string getCaution() const;
    std::string getDetailsUrl() const;
    // Notes a component of the installed release found not installed, once per name.
    void addNotInstalledComponent(const std::string& name);
    void markMicroUpdateAvailable();
    void markComponentUpgradeAvailable();

    void addBuild(const boost::shared_ptr<Build>& build) { _builds.add(build); }
    // Whether the build chosen for `system` exists and is not deprecated.
    bool hasBuildForCurrentOs(const Opsys& system) const;
    // Whether this release's product names the other's product as incompatible.
    bool isIncompatibleWith(const Release& other) const;

    // Product id to version text; equal keys stay in insertion order.
    std::multimap<std::string, std::string> _best_with;
    boost::shared_ptr<Product> _product;
    std::string _id;
    std::string _name;
    Version _version;
    Version _upgrade_allowed_from;
    std::string _details_url;
    // 0 not checked yet, 1 does not fit, 2 fits.
    std::int32_t _state;
    // 0 not calculated, 1 install, 2 minor upgrade, 3 major upgrade, 4 same version.
    std::int32_t _update_mode;
    std::string _installed_version;
    std::string _caution;
    BuildList _builds;
    bool _selected;
    ReleaseTags _tags;
    std::string _display_text;
    std::uint32_t _hide_tags;
    std::vector<std::string> _not_installed_components;
    bool _component_upgrades_available;
    bool _micro_updates_available;
};

// The name, or the id when the release has no name.
LogRecord& operator<<(LogRecord& record, const Release& release);

#endif
