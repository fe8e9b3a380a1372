#include "components/lazy_addon_processor.h"

#include <set>

#include <boost/shared_ptr.hpp>

#include "catalogue/build.h"
#include "common/log.h"
#include "components/comp_node.h"
#include "components/qm_component.h"
#include "components/system_package_lookup.h"
#include "resolver/source.h"
#include "sources/build_tree_source.h"
#include "sources/source_manager.h"

namespace {

// The builds whose own package directory is in the source list now.
std::set<const Build*> activeBuilds(const SourceManager& sourceManager)
{
    std::set<const Build*> active;
    for (const boost::shared_ptr<Source>& source : sourceManager.getSources()) {
        const BuildTreeSource* tree = dynamic_cast<const BuildTreeSource*>(source.get());
        if (tree && tree->treeKind() == 'b')
            active.insert(tree->treeBuild().get());
    }
    return active;
}

} // namespace

LazyAddonProcessor::LazyAddonProcessor(FileFetcher& fetcher, SourceManager& sourceManager,
                                       SystemPackageLookup* configurator)
    : fetcher(fetcher), sourceManager(sourceManager), configurator(configurator)
{
    LogRecord(3) << "DEBUG: Determining components that need to be obtained from additional repositories..."
                 << std::endl;
}

LazyAddonProcessor::~LazyAddonProcessor() {}

void LazyAddonProcessor::visit(QmComponent& component)
{
    if (component.lazyAddonBuild.expired())
        return;
    bool& entry = wanted[component.lazyAddonBuild];
    // Only a request to install counts: an installed component left alone
    // does not need its add-on's repositories.
    if (component.request == QmCompNode::REQ_INSTALL)
        entry = true;
}

void LazyAddonProcessor::finish()
{
    const std::set<const Build*> active = activeBuilds(sourceManager);
    bool changed = false;
    for (const auto& entry : wanted) {
        const boost::shared_ptr<Build> build = entry.first.lock();
        if (!build)
            continue;
        const bool isActive = active.count(build.get()) != 0;
        if (entry.second && !isActive) {
            LogRecord(3) << "DEBUG: activating repositories from " << *build << "." << std::endl;
            changed = true;
            sourceManager.addBuildSources(fetcher, build);
        } else if (!entry.second && isActive) {
            LogRecord(3) << "DEBUG: deactivating repositories from " << *build << "." << std::endl;
            changed = true;
            sourceManager.dropSource(build);
        }
    }
    wanted.clear();
    if (changed && configurator) {
        LogRecord(2) << "Info: dynamic components selection was changed, reconfiguring sources." << std::endl;
        configurator->reconfigureSources();
    }
}
