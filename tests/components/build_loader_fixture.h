#ifndef BRIM_TESTS_COMPONENTS_BUILD_LOADER_FIXTURE_H
#define BRIM_TESTS_COMPONENTS_BUILD_LOADER_FIXTURE_H

#include <memory>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

#include "catalogue/addon.h"
#include "catalogue/build.h"
#include "catalogue/catalogue_fixture.h"
#include "catalogue/build_inf_text.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "common/messages.h"
#include "components/build_loader.h"
#include "components/component_manager.h"
#include "components/component_settings_loader.h"
#include "components/patch_list_loader.h"
#include "components/qm_component.h"
#include "components/qm_radio_group.h"
#include "components/qm_sub_group.h"
#include "resolver/repository.h"
#include "sources/source_kinds.h"
#include "sources/source_manager.h"
#include "sources/source_manager_fixture.h"

namespace test {

// Records which components got their settings created.
class RecordingSettings : public ComponentSettingsLoader {
public:
    void createParams(QmComponent* component, const TiXmlElement&) override { made.push_back(component); }
    std::vector<QmComponent*> made;
};

class RecordingPatches : public PatchListLoader {
public:
    void loadPatchLists(const Build& build) override { builds.push_back(&build); }
    std::vector<const Build*> builds;
};

// Update-server sources that read nothing: the directories of a build only
// show up in the source manager's list.
inline SourceKinds treeKinds()
{
    SourceKinds k;
    k.buildTree = [](Repository* owner, const FileFetcher& f, const boost::shared_ptr<Build>& b) {
        return SourceKinds::source_ptr(new TreeSource(owner, f, b, 'b'));
    };
    k.buildSection = [](Repository* owner, const FileFetcher& f, const boost::shared_ptr<Build>& b,
                        Package::type_t kind) { return SourceKinds::source_ptr(new TreeSource(owner, f, b, kind)); };
    return k;
}

// A catalogue of hand-made records over descriptors written into a local
// source tree, and everything a loader needs around it. The system is CentOS 5.
class BuildLoaderTest : public ::testing::Test {
protected:
    BuildLoaderTest()
        : fetcher(files.fetcher()), sourceManager(&repository, treeKinds()),
          loader(new BuildLoader(repository, manager, fetcher, sourceManager, settings, patches, guards, kept,
                                 centos5()))
    {
        Messages::init();
    }

    ~BuildLoaderTest() override
    {
        loader.reset();
        manager.nodes.clear();
        manager.components.clear();
        // Add-on builds were moved under releases: cut those links too.
        for (const boost::shared_ptr<Addon>& addon : catalogue._addons)
            for (const boost::shared_ptr<Build>& build : addon->_builds)
                build->_parent.reset();
    }

    // A selected release of `productId` being newly installed (update mode 1
    // unless given), with one CentOS 5 build whose descriptor is `body`.
    boost::shared_ptr<Release> release(const std::string& id, const std::string& body,
                                       const std::string& productId = "panel", int updateMode = 1)
    {
        boost::shared_ptr<Product> product(new Product);
        product->_id = productId;
        boost::shared_ptr<Release> r(new Release(product, id, id + " name", "1.0", "0"));
        r->_selected = true;
        r->_state = 2;
        r->_update_mode = updateMode;
        const std::string config = id + "/build.inf3";
        files.write(config, descriptor(body, productId));
        r->addBuild(boost::shared_ptr<Build>(new Build(r, "Linux", "CentOS", "5", "x86_64", "", "", config, "")));
        catalogue._releases.push_back(r);
        return r;
    }

    // An add-on of product "panel" 1.0 with one CentOS 5 build.
    boost::shared_ptr<Addon> addon(const std::string& id, const std::string& body, bool lazy)
    {
        boost::shared_ptr<Addon> a(new Addon(id, id + " name", "1.0", lazy));
        a->addCompatible("panel", "1.0", "2.0");
        const std::string config = "addons/" + id + "/build.inf3";
        files.write(config, descriptor(body, "panel"));
        a->_builds.add(boost::shared_ptr<Build>(
            new Build(boost::shared_ptr<Release>(), "Linux", "CentOS", "5", "x86_64", "", "", config, "")));
        catalogue._addons.push_back(a);
        return a;
    }

    std::string descriptor(const std::string& body, const std::string& productId) const
    {
        return buildText("<product id='" + productId + "'>" +
                         "<keypackages><keypackage>core</keypackage></keypackages></product>" + body,
                         rootAttrs);
    }

    // A component with a key package and the given inner elements.
    static std::string comp(const std::string& name, const std::string& inner = "", const std::string& attrs = "")
    {
        return "<component name='" + name + "' description='" + name + " text'" + attrs +
               "><keypackages><keypackage name='" + name + "'/></keypackages>" + inner + "</component>";
    }

    void load()
    {
        catalogue.accept(*loader);
        loader->commit();
    }

    // Names of the top-level nodes: a component's name, a group's "<kind>:<id>".
    std::vector<std::string> top() const
    {
        std::vector<std::string> names;
        for (const ComponentManager::node_ptr& node : manager.nodes) {
            if (const QmComponent* c = dynamic_cast<const QmComponent*>(node.get()))
                names.push_back(c->name);
            else if (const QmRadioGroup* r = dynamic_cast<const QmRadioGroup*>(node.get()))
                names.push_back("radio:" + r->getId());
            else if (const QmSubGroup* g = dynamic_cast<const QmSubGroup*>(node.get()))
                names.push_back("sub:" + g->getId());
        }
        return names;
    }

    // The root attributes of the descriptors written from now on.
    std::string rootAttrs = centosAttrs() + " jorm-template-suffix='centos5'";
    CatalogueSource files;
    Repository repository;
    FileFetcher fetcher;
    SourceManager sourceManager;
    ComponentManager manager;
    RecordingSettings settings;
    RecordingPatches patches;
    BuildLoader::guards_t guards;
    BuildLoader::sources_t kept;
    EmptyCatalogue catalogue;
    std::unique_ptr<BuildLoader> loader;
};

} // namespace test

#endif
