#ifndef BRIM_CATALOGUE_BUILD_H
#define BRIM_CATALOGUE_BUILD_H

#include <ostream>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

class BuildInfFile;
class LogRecord;
class Opsys;
class Release;

// One build of a release (or of an add-on) for one operating system. The
// catalogue readers fill the descriptor-list fields; the component-tree loader
// fills _os_release_name, _parameters_file, _uninstall_support and _inf when it
// loads the build descriptor.
class Build {
public:
    // `deprecated` counts only when it is exactly "true".
    Build(const boost::shared_ptr<Release>& parent, const std::string& osName, const std::string& osVendor,
          const std::string& osVersion, const std::string& osArch, const std::string& osReleaseName,
          const std::string& environment, const std::string& config, const std::string& deprecated);

    // Makes `release` (never null) the owning release; moving a build that
    // already had one is logged.
    void setParent(const boost::shared_ptr<Release>& release);
    // Whether the build is made for `system`; the environment takes no part.
    bool matchesOs(const Opsys& system) const;

    std::string _os_name;
    std::string _os_vendor;
    std::string _os_version;
    std::string _os_arch;
    std::string _os_release_name;
    std::string _parameters_file;
    std::string _environment;
    // The build descriptor's location relative to the source.
    std::string _config;
    // Directory of the product's or add-on's descriptor in the product list.
    std::string _product_dir;
    bool _deprecated;
    std::vector<std::string> _patches;
    bool _uninstall_support;
    // Null for an add-on's build until it is merged into a release.
    boost::shared_ptr<Release> _parent;
    boost::shared_ptr<BuildInfFile> _inf;
};

// "build for <name> <vendor> <version> <arch>", then " under <environment>" and
// " (<config>)" when those are set.
std::ostream& operator<<(std::ostream& out, const Build& build);
LogRecord& operator<<(LogRecord& record, const Build& build);

#endif
