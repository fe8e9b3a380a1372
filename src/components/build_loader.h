#ifndef BRIM_COMPONENTS_BUILD_LOADER_H
#define BRIM_COMPONENTS_BUILD_LOADER_H

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/smart_ptr/owner_less.hpp>
#include <boost/weak_ptr.hpp>

#include "catalogue/build_inf_file.h"
#include "catalogue/build_manager.h"
#include "common/error.h"
#include "system/opsys.h"

class Addon;
class Build;
class ComponentManager;
class ComponentSettingsLoader;
class FileFetcher;
class PatchListLoader;
class ProductInf3FileGuard;
class QmComponent;
class QmGroup;
class Release;
class Repository;
class Source;
class SourceConfig;
class SourceConfigLazyAddon;
class SourceManager;

// Turns the catalogue into the component tree. The run's driver walks the
// catalogue with one loader (BuildManager::accept), then calls commit() once:
// for each selected release, and each add-on that applies to one of them, the
// loader picks the build for the running system, fetches and reads its
// descriptor, makes the components, their parameters and the descriptor's
// packages and sources; commit() builds the groups and hands the tree to the
// component manager.
//
// Holds references only; the caller keeps every object it passes alive for
// the loader's life. The descriptor guards go to the caller's `fileGuards`, and
// the package sources it makes go to the caller's `keptSources`: the packages
// registered under them live as long as those sources, so the caller keeps
// them for the run and releases them before the repository. Components belong
// to the loader until commit() moves them into ComponentManager::components.
// Used on the thread that drives the run.
//
// Failures while a release (or an add-on attached to it) is loaded raise
// ErrLoadRelease; what was loaded before stays out of the tree.
class BuildLoader : public BuildManager::Visitor {
public:
    // The loading of `release` failed; carries the lines and codes of the
    // caught error.
    class ErrLoadRelease : public error {
    public:
        ErrLoadRelease(const error& cause, const boost::weak_ptr<Release>& release) : error(cause), release(release) {}
        boost::weak_ptr<Release> release;
    };

    // What a build is loaded as.
    enum Kind { releaseBuild = 0, addonBuild = 1, lazyAddonBuild = 2 };

    typedef std::vector<boost::shared_ptr<ProductInf3FileGuard> > guards_t;
    typedef std::vector<boost::shared_ptr<Source> > sources_t;

    // `system` is the running system the builds must fit.
    BuildLoader(Repository& repository, ComponentManager& componentManager, FileFetcher& fetcher,
                SourceManager& sourceManager, ComponentSettingsLoader& paramManager,
                PatchListLoader& microUpdateManager, guards_t& fileGuards, sources_t& keptSources,
                const Opsys& system = Opsys());
    // Logs a warning when commit() never ran; never throws.
    ~BuildLoader() override;
    BuildLoader(const BuildLoader&) = delete;
    BuildLoader& operator=(const BuildLoader&) = delete;

    void visitRelease(const boost::shared_ptr<Release>& release) override;
    void visitAddon(Addon* addon) override;
    void visitBuild(Build*) override {}

    // Makes the groups, hands the top-level nodes and their components to the
    // component manager, plans the removable packages and publishes the
    // feedback flag. Call once after the walk.
    void commit();

    // Set by the caller before the walk when the standalone site-building
    // product is selected on its own: its component in the panel is skipped.
    bool lumbrelProductSelected;

private:
    typedef std::pair<boost::shared_ptr<QmComponent>, bool> loaded_t;

    void loadRelease(const boost::shared_ptr<Release>& release);
    // Attaches the add-on's build to `release` and loads it; only logs when
    // the add-on has no build for the running system.
    void attachAddon(const Addon& addon, const boost::shared_ptr<Release>& release);
    // Fetches the build's descriptor under a guard and attaches it to the build.
    void readDescriptor(Build& build);
    void registerInstallationTypes(const Build& build);
    void loadBuild(const boost::shared_ptr<Build>& build, Kind kind, SourceConfig* source);
    void loadComponents(const boost::shared_ptr<Build>& build, Kind kind, SourceConfig* source);
    // Loads one component record, or skips it with a log line.
    void loadComponent(const boost::shared_ptr<Build>& build, Kind kind, SourceConfig* source,
                       const BuildInfFile::component_t& record, const std::string& directory);
    void setJormTemplates(QmComponent& component, const std::vector<std::string>& names, const std::string& prefix);
    void loadBuildSettings(const Build& build, Kind kind);
    boost::shared_ptr<QmGroup> makeGroupNode(const BuildInfFile::group_t& group, const boost::shared_ptr<Build>& build);
    // The loaded component of that name and product, or null; marks it used.
    QmComponent* takeForGroup(const std::string& name, const std::string& productId);
    SourceConfigLazyAddon* lazySourceFor(const boost::shared_ptr<Build>& build);

    Repository& repository;
    ComponentManager& componentManager;
    FileFetcher& fetcher;
    SourceManager& sourceManager;
    ComponentSettingsLoader& paramManager;
    PatchListLoader& microUpdateManager;
    guards_t& fileGuards;
    sources_t& keptSources;
    const Opsys system;

    // The descriptor packages of releases and plain add-ons.
    SourceConfig* source;
    std::map<boost::weak_ptr<Build>, SourceConfigLazyAddon*, boost::owner_less<boost::weak_ptr<Build> > > lazySources;
    bool committed;
    bool sendFeedback;
    // Every component made, in load order, with whether a group took it.
    std::vector<loaded_t> loadedComponents;
    // Components an add-on's component of the same name replaced; kept alive
    // because their parameters already point at them.
    std::vector<boost::shared_ptr<QmComponent> > replacedComponents;
    std::vector<boost::shared_ptr<QmGroup> > groupNodes;
    std::set<std::string> removableNames;
    std::vector<boost::shared_ptr<Release> > visitedReleases;
    std::vector<boost::shared_ptr<Build> > loadedBuilds;
};

#endif
