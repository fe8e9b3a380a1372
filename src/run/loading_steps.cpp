#include "run/loading_steps.h"

#include "catalogue/build_manager.h"
#include "components/check_installed.h"
#include "components/component_manager.h"
#include "components/qm_component.h"
#include "components/shriveled_radio_groups_remover.h"
#include "configurators/bsd_ports_configurator.h"
#include "configurators/configurator_choice.h"
#include "configurators/configurator_holder.h"
#include "configurators/ports_override.h"
#include "microupdates/micro_update_manager.h"
#include "params/param_manager.h"
#include "resolver/repository.h"
#include "sources/source_manager.h"
#include "system/file_fetcher.h"
#include "system/opsys.h"

void loadComponentTree(BuildManager& catalogue, Repository& repository, FileFetcher& fetcher, const Opsys& system,
                       std::unique_ptr<ComponentManager>& components, std::unique_ptr<SourceManager>& sources,
                       std::unique_ptr<ParamManager>& params, std::unique_ptr<MicroUpdateManager>& microUpdates,
                       BuildLoader::guards_t& descriptorGuards, BuildLoader::sources_t& loaderSources)
{
    microUpdates.reset();
    params.reset();
    sources.reset();
    components.reset();

    components.reset(new ComponentManager());
    sources.reset(new SourceManager(&repository));
    params.reset(new ParamManager());
    microUpdates.reset(new MicroUpdateManager(&fetcher, components.get()));
    BuildLoader loader(repository, *components, fetcher, *sources, *params, *microUpdates, descriptorGuards,
                       loaderSources, system);
    if (catalogue.isProductSelected("lumbrel"))
        loader.lumbrelProductSelected = true;
    catalogue.accept(loader);
    loader.commit();
}

void configureSources(Repository& repository, const FileFetcher& fetcher, ComponentManager& components,
                      SourceManager& sources, const std::string& location,
                      const std::vector<Options::AdditionalSource>& additionalSources, const std::string& target,
                      const PortsOverride& override, const Opsys& system, QuestionMaker* questions,
                      ConfiguratorHolder& configurator, PortsOverride* webOverride)
{
    if (components.getBaseComponent(std::string())->isFirstPackageStd())
        sources.addSysStdSource(&components);
    sources.addAdditionalSource(additionalSources, target);
    std::unique_ptr<SystemSpecificConfigurator> chosen = createSystemConfigurator(
        &repository, &fetcher, location, &components, &override, &sources, system, questions);
    if (webOverride) {
        if (BSDPortsConfigurator* ports = dynamic_cast<BSDPortsConfigurator*>(chosen.get())) {
            webOverride->setDistfiles(ports->distfiles);
            ports->applyOverride(*webOverride);
        }
    }
    // A null configurator becomes the holder's dummy one.
    configurator.reset(chosen.release());
    configurator->configure();
}

void checkInstalledState(Repository& repository, SystemPackageLookup* configurator, ComponentManager& components,
                         const MicroUpdateManager& microUpdates)
{
    repository.readBriefInfo();
    {
        // Opens the progress step "checking_comps_status" and says so.
        ComponentManager::CheckInstalled check(repository, configurator);
        components.accept(check);
    }
    {
        ComponentManager::ShriveledRadioGroupsRemover remover(components);
        components.accept(remover);
        remover.finish();
    }
    microUpdates.markComponentsWithMicroUpdates();
}
