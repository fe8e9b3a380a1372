// The components of a build descriptor: the "component" / "component_1"
// children of the root, with "include" children standing in as placeholders.
#include <memory>

#include "catalogue/build_inf_reader.h"
#include "catalogue/recordable_name.h"
#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/printable_text.h"

namespace {

typedef BuildInfFile::component_t component_t;

boost::shared_ptr<TiXmlElement> deepCopy(const tinybind::ChildElement& element)
{
    return boost::shared_ptr<TiXmlElement>(tinybind::detail::requireElement(element)->Clone()->ToElement());
}

// The first text node of each child named `name`; children without one add nothing.
void readTexts(const tinybind::ChildElement& parent, const char* name, std::vector<std::string>& out)
{
    for (tinybind::ChildIterator it(parent, name); !it.atEnd(); ++it) {
        for (const TiXmlNode* node = (*it).element->FirstChild(); node; node = node->NextSibling()) {
            if (const TiXmlText* text = node->ToText()) {
                out.push_back(text->ValueStr());
                break;
            }
        }
    }
}

// The "name" of every `item` child of the first `list` child; absent names read as "".
void readNameList(const tinybind::ChildElement& parent, const char* list, const char* item,
                  std::vector<std::string>& out)
{
    const tinybind::ChildElement holder = buildinf::first(parent, list);
    if (!holder.element)
        return;
    for (tinybind::ChildIterator it(holder, item); !it.atEnd(); ++it)
        out.push_back(tinybind::getAttribute(*it, "name"));
}

void readBootstrapper(component_t& component, const tinybind::ChildElement& element)
{
    const tinybind::ChildElement bootstrapper = buildinf::first(element, "bootstrapper");
    if (!bootstrapper.element)
        return;
    LogRecord(3) << "parse bootstrapper for component " << component.name << std::endl;
    component.bootstrapper = deepCopy(bootstrapper);
    for (tinybind::ChildIterator it(bootstrapper, "package"); !it.atEnd(); ++it) {
        buildinf::addPackage(*it, 'b', component.bootstrap_packages);
        LogRecord(3) << " add package " << component.bootstrap_packages.back()->getFileName() << std::endl;
    }
    LogRecord(3) << component.bootstrap_packages.size() << " build packages added" << std::endl;
}

void readKeyPackages(component_t& component, const tinybind::ChildElement& element)
{
    for (tinybind::ChildIterator it(element, "keypackages"); !it.atEnd(); ++it) {
        BuildInfFile::keyset_t keys;
        for (tinybind::ChildIterator key(*it, "keypackage"); !key.atEnd(); ++key)
            keys.positive.push_back(buildinf::required(*key, "name"));
        for (tinybind::ChildIterator key(*it, "nokeypackage"); !key.atEnd(); ++key)
            keys.negative.push_back(buildinf::required(*key, "name"));
        if (keys.positive.empty() && keys.negative.empty())
            throw error(errkind::broken_data) << formatMessage("err_binf3_compkey", component.name);
        component.keypackages.push_back(keys);
    }
}

void readPackages(component_t& component, const tinybind::ChildElement& element)
{
    for (tinybind::ChildIterator it(element, "package"); !it.atEnd(); ++it) {
        buildinf::addPackage(*it, 'b', component.packages);
        const tinybind::ChildElement settings = buildinf::first(*it, "settings");
        if (settings.element)
            component.settings = deepCopy(settings);
    }
}

void readExamine(component_t& component, const tinybind::ChildElement& element)
{
    for (tinybind::ChildIterator it(element, "examine"); !it.atEnd(); ++it) {
        BuildInfFile::examine_t examine;
        examine.scope = buildinf::required(*it, "scope");
        examine.name = buildinf::required(*it, "name");
        examine.script = buildinf::required(*it, "script");
        examine.launcher = tinybind::getAttribute(*it, "launcher");
        examine.options = tinybind::getAttribute(*it, "options");
        component.examine.push_back(examine);
    }
}

void readPortsOptions(component_t& component, const tinybind::ChildElement& element)
{
    const tinybind::ChildElement holder = buildinf::first(element, "comp_ports_options");
    if (!holder.element)
        return;
    for (tinybind::ChildIterator port(holder, "port"); !port.atEnd(); ++port) {
        BuildInfFile::options_t options;
        for (tinybind::ChildIterator option(*port, "option"); !option.atEnd(); ++option)
            options[tinybind::getAttribute(*option, "name")] = tinybind::getAttribute(*option, "value");
        component.ports_options[tinybind::getAttribute(*port, "name")] = options;
    }
}

// Null when the component has nothing that makes it installable or testable.
boost::shared_ptr<component_t> readComponent(const tinybind::ChildElement& element)
{
    boost::shared_ptr<component_t> component(new component_t);
    try {
        component->uninstall_support = tinybind::getAttribute(element, "uninstall_support") != "false";
        component->component_1 = tinybind::getName(element) == "component_1";
        component->legacy = tinybind::getAttribute(element, "legacy") == "true";
        component->name = buildinf::required(element, "name");
        if (!isRecordableName(component->name))
            throw error(errkind::broken_data)
                << formatMessage("err_catalogue_component_control", printableText(component->name));
        component->description = buildinf::required(element, "description");
        if (component->description.empty())
            component->description = component->name + " (description empty)";
        component->environment = tinybind::getAttribute(element, "environment");

        readBootstrapper(*component, element);
        readKeyPackages(*component, element);
        readNameList(element, "expackages", "expackage", component->expackages);
        readNameList(element, "rmpackages", "rmpackage", component->rmpackages);
        for (tinybind::ChildIterator it(element, "jormtemplate"); !it.atEnd(); ++it)
            component->jormtemplates.push_back(buildinf::required(*it, "name"));
        readTexts(element, "hardwired_with", component->hardwired_with);
        readTexts(element, "requires", component->requires);
        readPackages(*component, element);
        readExamine(*component, element);
        readPortsOptions(*component, element);
    } catch (...) {
        buildinf::freePackages(component->bootstrap_packages);
        buildinf::freePackages(component->packages);
        throw;
    }

    if (component->packages.empty() && component->keypackages.empty() && component->jormtemplates.empty() &&
        component->ports_options.empty()) {
        LogRecord(0) << "Warning: component " << component->name << " have no build or keypackages, ignore."
                     << std::endl;
        // A dropped component's bootstrap packages would reach no source.
        buildinf::freePackages(component->bootstrap_packages);
        return boost::shared_ptr<component_t>();
    }
    return component;
}

} // namespace

namespace buildinf {

void readComponents(BuildInfFile& inf, const tinybind::ChildElement& root)
{
    for (tinybind::ChildIterator it(root, ""); !it.atEnd(); ++it) {
        const std::string name = tinybind::getName(*it);
        if (name == "component" || name == "component_1") {
            boost::shared_ptr<component_t> component = readComponent(*it);
            if (component)
                inf._components.push_back(component);
        } else if (name == "include") {
            boost::shared_ptr<component_t> include(new component_t);
            include->name = BuildInfFile::includeComponentName;
            include->description = required(*it, "config");
            inf._components.push_back(include);
        }
    }
    if (inf._components.empty())
        throw error(errkind::broken_data) << formatMessage("err_binf3_comps", inf._display_name);
}

} // namespace buildinf
