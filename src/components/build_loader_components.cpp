#include "components/build_loader.h"

#include <boost/make_shared.hpp>

#include "catalogue/build.h"
#include "common/checked_pointer.h"
#include "common/log.h"
#include "common/path_text.h"
#include "components/component_actions.h"
#include "components/component_settings_loader.h"
#include "components/qm_component.h"
#include "resolver/repository.h"
#include "sources/source_config.h"

namespace {

std::vector<KeyPackageSection> keySectionsOf(const BuildInfFile::component_t& record)
{
    std::vector<KeyPackageSection> sections;
    for (const BuildInfFile::keyset_t& set : record.keypackages) {
        KeyPackageSection section;
        section.positive = set.positive;
        section.negative = set.negative;
        sections.push_back(section);
    }
    return sections;
}

// An included descriptor's components cannot be merged into this one yet.
error includeNotSupported()
{
    error e;
    e << "  included components inside .build.inf3 temporary not supported";
    return e;
}

} // namespace

void BuildLoader::loadComponents(const boost::shared_ptr<Build>& build, Kind kind, SourceConfig* source)
{
    const BuildInfFile& inf = *build->_inf;
    const std::string directory = getDirName(build->_config) + "/";

    std::string names;
    for (const boost::shared_ptr<BuildInfFile::component_t>& record : inf._components)
        names += record->name + " ";
    LogRecord(3) << "Load components from build " + build->_config << std::endl;
    LogRecord(3) << "Debug: from inf " << inf._components.size() << " components\n";
    LogRecord(3) << names + "\n";

    for (const boost::shared_ptr<BuildInfFile::component_t>& record : inf._components)
        loadComponent(build, kind, source, *record, directory);

    names.clear();
    for (const loaded_t& loaded : loadedComponents)
        names += loaded.first->name + " ";
    LogRecord(3) << "Debug: after create QmComponent objects: " << loadedComponents.size() << " components\n";
    LogRecord(3) << names + "\n";
    loadedBuilds.push_back(build);
}

void BuildLoader::loadComponent(const boost::shared_ptr<Build>& build, Kind kind, SourceConfig* source,
                                const BuildInfFile::component_t& record, const std::string& directory)
{
    const BuildInfFile& inf = *build->_inf;
    // Nothing is fetched for the placeholder: its descriptor could not be used.
    if (record.name == BuildInfFile::includeComponentName)
        throw includeNotSupported();
    if (lumbrelProductSelected && inf._product_id == "orvane" && record.name == "lumbrel") {
        LogRecord(3) << "Skip component " + record.name + " by some hack" << std::endl;
        return;
    }

    std::vector<loaded_t>::iterator found = loadedComponents.begin();
    while (found != loadedComponents.end() && found->first->name != record.name)
        ++found;
    if (found != loadedComponents.end() && kind == releaseBuild) {
        LogRecord(2) << "Skip component " + record.name + " - it is already come from <include> product" << std::endl;
        return;
    }

    boost::shared_ptr<QmComponent> component = boost::make_shared<QmComponent>(
        build, record.name, record.description, record.environment, keySectionsOf(record));
    if (kind == lazyAddonBuild)
        component->lazyAddonBuild = build;
    if (!component->isEnvironmentCompatible()) {
        LogRecord(2) << "Skip component " + record.name + " because incompatible environment\n";
        return;
    }

    component->requiredNames = record.requires;
    component->hardwiredWith = record.hardwired_with;
    component->legacy = record.legacy;
    component->isComponent1 = record.component_1;
    component->uninstallSupport = record.uninstall_support;
    if (!inf._jorm_template_suffix.empty())
        setJormTemplates(*component, record.jormtemplates, inf._jorm_template_prefix);
    component->portOptions = record.ports_options;
    component->packages = record.packages;
    component->exPackages = record.expackages;
    component->rmPackages = record.rmpackages;
    for (const BuildInfFile::examine_t& examine : record.examine) {
        ExamineEntry entry;
        entry.scope = examine.scope;
        entry.name = examine.name;
        entry.script = examine.script;
        entry.launcher = examine.launcher;
        entry.options = examine.options;
        entry.directory = directory;
        component->examines.push_back(entry);
    }

    checked_pointer<SourceConfig> to(source);
    for (Package* package : component->packages)
        to->addPackage(package);
    for (Package* package : record.bootstrap_packages) {
        component->bootstrapperPackages.push_back(package);
        to->addPackage(package);
    }

    if (record.bootstrapper) {
        component->bootstrapper = componenthooks::makeComponentActions()();
        if (component->bootstrapper)
            component->bootstrapper->parseActions(*record.bootstrapper);
    }
    if (record.settings)
        paramManager.createParams(component.get(), *record.settings);

    if (found == loadedComponents.end()) {
        loadedComponents.push_back(loaded_t(component, false));
    } else {
        LogRecord(2) << "Overwrite component " + record.name + " with component from <include>" << std::endl;
        replacedComponents.push_back(found->first);
        found->first = component;
    }
}

void BuildLoader::setJormTemplates(QmComponent& component, const std::vector<std::string>& names,
                                   const std::string& prefix)
{
    std::vector<std::string> templates = names;
    if (templates.empty()) {
        std::string generated = prefix.empty() ? std::string("orvane8") : prefix;
        if (component.name != "base")
            generated += "-" + component.name;
        LogRecord(3) << "Jorm template name for component " + component.name + " was generated: " + generated
                     << std::endl;
        templates.push_back(generated);
    }
    if (system.vendor() == "SuSE" && system.version().compare(0, 2, "10") == 0 && component.name == "lu-publish") {
        const bool php5 = repository.findInstalled("apache2-mod_php5") != nullptr;
        templates.assign(1, prefix + (php5 ? "-php5-lu-publish" : "-php4-lu-publish"));
        std::string line = "Info: Jorm templates for component " + component.name + " was corrected: ";
        for (const std::string& name : templates)
            line += " '" + name + "'";
        LogRecord(2) << line << std::endl;
    }
    component.jormTemplates = templates;
}
