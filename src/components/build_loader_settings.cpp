#include "components/build_loader.h"

#include "catalogue/build.h"
#include "catalogue/inst_types.h"
#include "common/checked_pointer.h"
#include "common/log.h"
#include "common/path_text.h"
#include "components/component_manager.h"
#include "resolver/pkg_manager.h"
#include "sources/build_system_info.h"
#include "sources/source_config.h"
#include "sources/source_manager.h"
#include "system/file_fetcher.h"

void BuildLoader::registerInstallationTypes(const Build& build)
{
    registerInstTypes(componentManager.instTypes, build, *build._inf);
}

void BuildLoader::loadBuild(const boost::shared_ptr<Build>& build, Kind kind, SourceConfig* source)
{
    loadComponents(build, kind, source);
    // A lazy add-on's package directories join the sources only once chosen.
    if (kind != lazyAddonBuild)
        sourceManager.addBuildSources(fetcher, build);
    loadBuildSettings(*build, kind);
    const BuildInfFile& inf = *build->_inf;
    build->_uninstall_support = inf._uninstall_support;
    checked_pointer<SourceConfig> to(source);
    for (Package* package : inf._update_packages)
        to->addPackage(package);
    for (Package* package : inf._thirdparty_packages)
        to->addPackage(package);
}

void BuildLoader::loadBuildSettings(const Build& build, Kind kind)
{
    const BuildInfFile& inf = *build._inf;
    for (const std::string& name : inf._preferred_packages)
        preferredPackages().insert(name);
    removableNames.insert(inf._removable_packages.begin(), inf._removable_packages.end());
    BuildSystemInfo& info = *sourceManager.buildSystemInfo;
    for (const std::string& name : inf._force_remove_packages)
        info.addForceRemovePackage(name);

    const std::string base = fetcher.sourceUrls.empty() ? std::string() : fetcher.sourceUrls.front();
    sourceManager.setPortsArchive(base + getDirName(build._config) + "/" + inf._updates_dir + "/ports.tgz",
                                  inf._os_vendor == "FreeBSD" ? inf._ports_date : std::string());
    for (const BuildSystemInfo::port_options_t::value_type& port : inf._update_port_options)
        info.mergePortOptions(port);

    if (kind == releaseBuild && !sourceManager.nativePackageManagersSupported)
        sourceManager.nativePackageManagersSupported = inf._repodata;
    if (inf._jorm_template_suffix.empty())
        LogRecord(2) << "Warning: jorm_template_suffix is NOT defined in  " + build._config << std::endl;
    else
        info.setOsTemplateName(inf._jorm_template_suffix);
    // Keeps the source with the greatest minimal version and marks the
    // native package manager as usable.
    sourceManager.setYumSource(inf._yum_source, inf._yum_minimal_version);

    for (const std::map<std::string, std::int64_t>::value_type& need : inf._diskspace)
        componentManager.diskSpace[need.first] += static_cast<std::uint64_t>(need.second);
}
