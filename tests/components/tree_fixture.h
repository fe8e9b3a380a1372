#ifndef BRIM_TESTS_COMPONENTS_TREE_FIXTURE_H
#define BRIM_TESTS_COMPONENTS_TREE_FIXTURE_H

#include <map>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include "component_fixture.h"
#include "components/component_manager.h"
#include "components/qm_radio_group.h"
#include "components/qm_sub_group.h"

namespace test {

// A component tree built by hand: every component is owned by the manager's
// `components`, as the build loader leaves it; one build per product.
class Tree {
public:
    // A component that is not placed anywhere yet.
    boost::shared_ptr<QmComponent> make(const std::string& name, int mode, const std::string& productId = "panel")
    {
        boost::shared_ptr<QmComponent> c =
            boost::make_shared<QmComponent>(build(productId), name, name + " text", "", std::vector<KeyPackageSection>());
        c->installMode = mode;
        manager.components.push_back(c);
        return c;
    }
    // A top-level component.
    QmComponent& add(const std::string& name, int mode, const std::string& productId = "panel")
    {
        boost::shared_ptr<QmComponent> c = make(name, mode, productId);
        manager.nodes.push_back(c);
        return *c;
    }
    // A radio group over `choices`; placed at the top level unless `top` is false.
    boost::shared_ptr<QmRadioGroup> radio(const std::string& id, const std::vector<boost::shared_ptr<QmComponent> >& choices,
                                          const std::string& productId = "panel", bool top = true)
    {
        boost::shared_ptr<QmRadioGroup> g = boost::make_shared<QmRadioGroup>(id, id + " title", build(productId));
        for (const boost::shared_ptr<QmComponent>& c : choices)
            g->addChoice(*c);
        if (top)
            manager.nodes.push_back(g);
        return g;
    }
    // A sub-group of `children`; placed at the top level unless `top` is false.
    boost::shared_ptr<QmSubGroup> sub(const std::string& id, const ComponentManager::nodes_t& children,
                                      const std::string& productId = "panel", bool top = true)
    {
        boost::shared_ptr<QmSubGroup> g = boost::make_shared<QmSubGroup>(id, id + " title", build(productId));
        g->children = children;
        if (top)
            manager.nodes.push_back(g);
        return g;
    }
    boost::shared_ptr<Build> build(const std::string& productId)
    {
        boost::shared_ptr<Build>& b = builds[productId];
        if (!b)
            b = buildOf(productId);
        return b;
    }

    ComponentManager manager;

private:
    std::map<std::string, boost::shared_ptr<Build> > builds;
};

} // namespace test

#endif
