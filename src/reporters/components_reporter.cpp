#include "reporters/components_reporter.h"

#include <iomanip>
#include <string>

#include <boost/io/ios_state.hpp>
#include <tinyxml.h>

#include "catalogue/build.h"
#include "catalogue/build_manager.h"
#include "catalogue/release.h"
#include "common/error.h"
#include "common/options.h"
#include "components/component_manager.h"
#include "components/qm_component.h"
#include "params/param_manager.h"
#include "reporters/components_options_printer.h"

ComponentsReporter::ComponentsReporter(BuildManager* buildManager_, ComponentManager* componentManager_,
                                       ParamManager* paramManager_)
    : Reporter(STATUS_OK, ""), buildManager(buildManager_), componentManager(componentManager_),
      paramManager(paramManager_)
{
}

ComponentsReporter::~ComponentsReporter() = default;

std::ostream& ComponentsReporter::put(std::ostream& out) const
{
    // One line per component; groups write nothing, their members stand where they are.
    class TextComponentsReporter : public ComponentManager::Visitor {
    public:
        TextComponentsReporter(std::ostream& out_, ParamManager* paramManager_)
            : out(out_), paramManager(paramManager_)
        {
        }

        void visit(QmComponent& component) override
        {
            // Read before anything of the line is written.
            const std::string status = component.getStatusName();
            {
                boost::io::ios_flags_saver flags(out);
                // A name longer than its column is written whole.
                out << "  " << std::left << std::setw(18) << component.name;
            }
            out << "[" << status << "] - " << component.description << "\n";
            if (Options::instance().showOptions) {
                ComponentsReporter::OptionsPrinter printer(&component, out);
                paramManager->accept(printer, param_ptr(), false);
            }
        }

    private:
        std::ostream& out;
        checked_pointer<ParamManager> paramManager;
    };

    // One element per component of `release`, matched by release id, so
    // releases that share an id share their components.
    class CompNodeInserter : public ComponentManager::Visitor {
    public:
        CompNodeInserter(TiXmlElement& components_, const Release& release_)
            : components(components_), release(release_)
        {
        }

        void visit(QmComponent& component) override
        {
            const Release& owner = *checked_pointer<Release>(component.build->_parent.get());
            if (owner._id != release._id)
                return;

            TiXmlElement element(component.isComponent1 ? "component_1" : "component");
            if (component.legacy)
                element.SetAttribute("legacy", "true");
            element.SetAttribute("id", component.name);
            element.SetAttribute("action", component.getStatusName());
            // Build times are written whole: they are 64-bit.
            element.SetAttribute("serverbuildtime", std::to_string(component.availableTime));
            element.SetAttribute("localbuildtime", std::to_string(component.installedTime));
            element.SetAttribute("serverversion", component.availableVersion);
            element.SetAttribute("localversion", component.getInstalledVersion());
            element.SetAttribute("kernelupdate", "false");
            if (component.required)
                element.SetAttribute("required", "true");

            TiXmlElement description("description");
            description.InsertEndChild(TiXmlText(component.description));
            element.InsertEndChild(description);
            TiXmlElement dependencies("dependencies");
            addDependencies(dependencies, component.hardwiredWith, "hardwired");
            addDependencies(dependencies, component.requiredNames, "required");
            element.InsertEndChild(dependencies);
            components.InsertEndChild(element);

            if (Options::instance().showOptions) {
                error e(error::e_internal, error::r_none, error::s_stable, error::su_need);
                e << "ComponentsReporter: --show-options with --enable-xml-output is not implemented.";
                throw e;
            }
        }

    private:
        static void addDependencies(TiXmlElement& into, const std::vector<std::string>& names, const char* type)
        {
            for (const std::string& name : names) {
                TiXmlElement dependency("dependency");
                dependency.SetAttribute("id", name);
                dependency.SetAttribute("type", type);
                into.InsertEndChild(dependency);
            }
        }

        TiXmlElement& components;
        const Release& release;
    };

    if (!xml_output) {
        // The text form needs the parameters even without --show-options.
        TextComponentsReporter text(out, &*paramManager);
        componentManager->accept(text);
        return out;
    }

    const BuildManager& catalogue = *buildManager;
    ComponentManager& tree = *componentManager;
    TiXmlElement releases("releases");
    for (const boost::shared_ptr<Release>& release : catalogue._releases) {
        if (!release->_selected)
            continue;
        TiXmlElement element("release");
        element.SetAttribute("id", release->_id);
        TiXmlElement description("description");
        description.InsertEndChild(TiXmlText(release->_name));
        element.InsertEndChild(description);
        TiXmlElement components("components");
        CompNodeInserter inserter(components, *release);
        tree.accept(inserter);
        element.InsertEndChild(components);
        releases.InsertEndChild(element);
    }
    return printXml(out, &releases);
}
