#include "run/component_requests.h"

#include <vector>

#include "catalogue/build_manager.h"
#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "components/check_installed.h"
#include "components/comp_node.h"
#include "components/component_manager.h"
#include "components/selection_visitors.h"
#include "run/installation_type_selection.h"
#include "run/run_record_keeper.h"

namespace {

std::string quotedList(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += " '" + name + "'";
    return text;
}

void markListed(ComponentManager& components, const std::string& productId,
                const Options::ComponentSelection& request)
{
    LogRecord(3) << "specified install list:" + quotedList(request.toInstall) << std::endl;
    ComponentManager::MarkSpecifiedNamesComponents install(components, productId, request.toInstall,
                                                           QmCompNode::REQ_INSTALL);
    components.accept(install);
    LogRecord(3) << "specified remove list: " + quotedList(request.toRemove) << std::endl;
    ComponentManager::MarkSpecifiedNamesComponents remove(components, productId, request.toRemove,
                                                          QmCompNode::REQ_REMOVE);
    components.accept(remove);
    // Names never met are reported only once both lists have had their walk.
    install.finish();
    remove.finish();
}

} // namespace

void applyComponentRequests(ComponentManager& components, const BuildManager& catalogue,
                            const std::map<std::string, Options::ComponentSelection>& requests)
{
    for (const auto& entry : requests) {
        const std::string& productId = entry.first;
        const Options::ComponentSelection& request = entry.second;
        LogRecord(3) << "Component selection from command line: product '" + productId + "' ";
        switch (request.kind) {
        case Options::ComponentSelection::install_everything:
            LogRecord(3) << "all components selected to install\n";
            ComponentManager::setRequestForProduct(components.nodes.begin(), components.nodes.end(),
                                                   QmCompNode::REQ_INSTALL, std::string());
            break;
        case Options::ComponentSelection::remove_everything:
            LogRecord(3) << "all components selected to remove\n";
            ComponentManager::setRequestForProduct(components.nodes.begin(), components.nodes.end(),
                                                   QmCompNode::REQ_REMOVE, std::string());
            break;
        case Options::ComponentSelection::upgrade_installed: {
            LogRecord(3) << "select upgradeable components\n";
            ComponentManager::MarkComponentsForUpgrade upgrade;
            components.accept(upgrade);
            break;
        }
        case Options::ComponentSelection::installation_type:
            // A product an interrupted run left half-changed may still take a
            // type: its components are added to what that run asked for.
            if (!RunRecordKeeper::resumes(productId) && !catalogue.getInstalledProductVersion(productId).empty())
                throw error(error::e_user, error::r_none, error::s_stable, error::su_none)
                    << Messages::getMessage("err_no_inst_types");
            LogRecord(3) << "mark component by preset '" + request.installationType + "'\n";
            selectComponentsByInstallationType(components, request.installationType, productId);
            break;
        case Options::ComponentSelection::listed:
            markListed(components, productId, request);
            break;
        default:
            throw error(errkind::user) << Messages::getMessage("err_no_command");
        }
    }
}
