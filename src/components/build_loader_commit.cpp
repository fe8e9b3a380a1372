#include "components/build_loader.h"

#include <boost/make_shared.hpp>

#include "catalogue/build.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "common/log.h"
#include "components/component_actions.h"
#include "components/component_manager.h"
#include "components/qm_component.h"
#include "components/qm_radio_group.h"
#include "components/qm_sub_group.h"
#include "resolver/repository.h"

namespace {

std::string productOf(const Build& build)
{
    return build._parent && build._parent->_product ? build._parent->_product->_id : std::string();
}

} // namespace

void BuildLoader::commit()
{
    LogRecord(3) << "DEBUG: BuildLoader::commit() entry" << std::endl;
    for (const boost::shared_ptr<Build>& build : loadedBuilds)
        for (const BuildInfFile::group_t& group : build->_inf->_groups)
            groupNodes.push_back(makeGroupNode(group, build));

    // Every loaded component ends up in the tree (a group that takes one is
    // never empty), so the manager owns them all; nodes only share them.
    for (const loaded_t& loaded : loadedComponents) {
        componentManager.components.push_back(loaded.first);
        if (!loaded.second)
            componentManager.nodes.push_back(loaded.first);
    }
    for (const boost::shared_ptr<QmGroup>& group : groupNodes)
        if (!group->isEmpty())
            componentManager.nodes.push_back(group);
    // Their parameters may still point at them.
    componentManager.components.insert(componentManager.components.end(), replacedComponents.begin(),
                                       replacedComponents.end());
    replacedComponents.clear();

    for (const std::string& name : removableNames)
        repository.addRemoverFor(name);
    if (visitedReleases.empty())
        LogRecord(0) << "Warning: no any release selected!" << std::endl;
    LogRecord(2) << "BuildLoader: " << visitedReleases.size() << " releases processed\n";
    componenthooks::allowFeedback()(sendFeedback);
    committed = true;
}

boost::shared_ptr<QmGroup> BuildLoader::makeGroupNode(const BuildInfFile::group_t& group,
                                                      const boost::shared_ptr<Build>& build)
{
    const std::string productId = productOf(*build);
    if (!group.radio) {
        boost::shared_ptr<QmSubGroup> sub = boost::make_shared<QmSubGroup>(group.name, group.description, build);
        for (const std::string& name : group.components) {
            QmComponent* member = takeForGroup(name, productId);
            if (member)
                sub->children.push_back(member->shared_from_this());
            else
                LogRecord(3) << "Components grouping warning: unable to find component with name " + name +
                                    " for group '" + group.name + "'"
                             << std::endl;
        }
        for (const BuildInfFile::group_t& nested : group.groups)
            sub->children.push_back(makeGroupNode(nested, build));
        return sub;
    }

    boost::shared_ptr<QmRadioGroup> radio = boost::make_shared<QmRadioGroup>(group.name, group.description, build);
    radio->defaultChoice = group.default_choice;
    if (group.switch_rules) {
        radio->hasSwitchRules = true;
        for (const std::pair<std::string, std::string>& allowed : group.allow)
            radio->addAllowedSwitch(allowed.first, allowed.second);
    }
    for (const std::string& name : group.components) {
        QmComponent* member = takeForGroup(name, productId);
        if (member)
            radio->addChoice(*member);
        else
            LogRecord(3) << "components group warning: unable to find specified component " + name + " for group " +
                                group.name + ", ignore"
                         << std::endl;
    }
    return radio;
}

QmComponent* BuildLoader::takeForGroup(const std::string& name, const std::string& productId)
{
    for (loaded_t& loaded : loadedComponents) {
        if (loaded.first->name == name && loaded.first->getProductId() == productId) {
            loaded.second = true;
            return loaded.first.get();
        }
    }
    return nullptr;
}
