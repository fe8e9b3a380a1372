#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "build_loader_fixture.h"
#include "catalogue/inst_types.h"
#include "components/component_actions.h"
#include "resolver/pkg_manager.h"
#include "sources/build_system_info.h"
#include "support/log_capture.h"

namespace {

typedef std::vector<std::string> names;

class BuildLoaderTreeTest : public test::BuildLoaderTest {};

TEST_F(BuildLoaderTreeTest, GroupsTakeTheirComponentsAndTheRestStayOnTop)
{
    release("r1", comp("a") + comp("b") + comp("c") + comp("d") + comp("e") +
                      "<component_groups>"
                      "<group name='mail' description='Mail' type='radio'>"
                      "<component name='b'/><component name='c' default='true'/><component name='zz'/>"
                      "<switch_rules/><group name='ignored'><component name='e'/></group></group>"
                      "<group name='tools' description='Tools'><component name='missing'/><component name='d'/>"
                      "<group name='inner' type='radio'><component name='e'/></group></group>"
                      "<group name='ghost'><component name='nowhere'/></group>"
                      "</component_groups>");
    test::LogCapture log(3);
    load();
    loader.reset();

    EXPECT_EQ(top(), (names{"a", "radio:mail", "sub:tools"}));
    // The manager owns every component of the tree; radio groups only point at theirs.
    ASSERT_EQ(manager.components.size(), 5u);
    for (const boost::shared_ptr<QmComponent>& c : manager.components)
        EXPECT_EQ(c.use_count(), c->name == "d" ? 2 : c->name == "a" ? 2 : 1) << c->name;

    const QmRadioGroup& mail = dynamic_cast<const QmRadioGroup&>(*manager.nodes[1]);
    ASSERT_EQ(mail.choices.size(), 2u);
    EXPECT_EQ(mail.choices[0]->name, "b");
    EXPECT_EQ(mail.choices[1]->radioGroup, &mail);
    EXPECT_EQ(mail.defaultChoice, "c");
    EXPECT_TRUE(mail.hasSwitchRules);
    EXPECT_TRUE(mail.allowedSwitches.empty());

    const QmSubGroup& tools = dynamic_cast<const QmSubGroup&>(*manager.nodes[2]);
    ASSERT_EQ(tools.children.size(), 2u);
    EXPECT_EQ(dynamic_cast<const QmComponent&>(*tools.children[0]).name, "d");
    EXPECT_EQ(dynamic_cast<const QmRadioGroup&>(*tools.children[1]).choices.at(0)->name, "e");

    EXPECT_NE(log.text().find("components group warning: unable to find specified component zz for group mail, ignore"),
              std::string::npos);
    EXPECT_NE(log.text().find("Components grouping warning: unable to find component with name missing for group "
                              "'tools'"),
              std::string::npos);
}

TEST_F(BuildLoaderTreeTest, GroupsTakeOnlyComponentsOfTheirOwnProduct)
{
    release("r1", comp("shared"));
    release("r2", comp("own") + "<component_groups><group name='g'><component name='shared'/></group>"
                                "</component_groups>",
            "other");
    load();
    // The only "shared" belongs to another product: the group stays empty and out of the tree.
    EXPECT_EQ(top(), (names{"shared", "own"}));
}

TEST_F(BuildLoaderTreeTest, InstallationTypesOfNewInstallations)
{
    struct Case {
        const char* name;
        std::string types;
        int updateMode;
        std::vector<std::string> registered;
    };
    const std::string full = "<type name='Full' description='All'><component>a</component></type>";
    const std::string lower = "<type name='full' description='All'><component>a</component></type>";
    const std::vector<Case> cases = {
        {"none declared", "", 1, {"Full", "Custom"}},
        {"own Full", "<installation_types>" + full + "</installation_types>", 1, {"Full", "Custom"}},
        {"lower-case full", "<installation_types>" + lower + "</installation_types>", 1, {"full", "Full", "Custom"}},
        {"an upgrade", "<installation_types>" + full + "</installation_types>", 2, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = "r" + std::to_string(++n);
        release(id, comp("a") + c.types, "p" + id, c.updateMode);
        catalogue.accept(*loader);
        catalogue._releases.back()->_selected = false;
        std::vector<std::string> registered;
        for (const InstTypes::ProductEntry& entry : manager.instTypes.entries())
            if (entry.product_id == "p" + id)
                for (const InstallationType& type : entry.types)
                    registered.push_back(type.name);
        EXPECT_EQ(registered, c.registered);
    }
    const InstTypes::ProductEntry& own = manager.instTypes.getProductTypes("pr2");
    EXPECT_EQ(own.types[0].description, "All");
    EXPECT_EQ(own.types[0].kind, InstallationType::declared);
    EXPECT_EQ(own.types[1].kind, InstallationType::custom);
    loader->commit();
}

TEST_F(BuildLoaderTreeTest, SkipRules)
{
    release("r1", comp("base") + comp("lumbrel") + comp("odd", "", " environment='no-such-place'"));
    release("r2", comp("base") + comp("extra"), "other");
    addon("plus", comp("extra", "<jormtemplate name='x'/>"), false);
    loader->lumbrelProductSelected = true;
    test::LogCapture log(3);
    load();

    // "lumbrel" is skipped only for the product "orvane".
    EXPECT_EQ(top(), (names{"base", "lumbrel", "extra"}));
    EXPECT_NE(log.text().find("Skip component base - it is already come from <include> product"), std::string::npos);
    EXPECT_NE(log.text().find("Skip component odd because incompatible environment"), std::string::npos);
    EXPECT_NE(log.text().find("Overwrite component extra with component from <include>"), std::string::npos);
    // The add-on's component took the place of the release's one.
    const QmComponent& extra = dynamic_cast<const QmComponent&>(*manager.nodes[2]);
    EXPECT_EQ(extra.jormTemplates, names{"x"});
    EXPECT_EQ(extra.build->_config, "addons/plus/build.inf3");
    EXPECT_EQ(manager.nodes[0]->getProductId(), "panel");
}

TEST_F(BuildLoaderTreeTest, TheSiteBuildingComponentOfThePanelIsSkippedWhenItsProductIsSelected)
{
    release("r1", comp("base") + comp("lumbrel"), "orvane");
    loader->lumbrelProductSelected = true;
    test::LogCapture log(3);
    load();
    EXPECT_EQ(top(), names{"base"});
    EXPECT_NE(log.text().find("Skip component lumbrel by some hack"), std::string::npos);
}

TEST_F(BuildLoaderTreeTest, AddonsAttachToTheFirstApplicableReleaseAndLazyOnesGetNoSources)
{
    const boost::shared_ptr<Release> first = release("r1", comp("base"));
    release("r2", comp("other"), "panel");
    const boost::shared_ptr<Addon> eager = addon("eager", comp("e1"), false);
    const boost::shared_ptr<Addon> lazy = addon("lazy", comp("l1"), true);
    load();

    const boost::shared_ptr<Build> eagerBuild = *eager->_builds.begin();
    const boost::shared_ptr<Build> lazyBuild = *lazy->_builds.begin();
    EXPECT_EQ(eagerBuild->_parent, first);
    EXPECT_EQ(lazyBuild->_parent, first);
    ASSERT_EQ(top(), (names{"base", "other", "e1", "l1"}));
    EXPECT_TRUE(dynamic_cast<const QmComponent&>(*manager.nodes[2]).lazyAddonBuild.expired());
    EXPECT_EQ(dynamic_cast<const QmComponent&>(*manager.nodes[3]).lazyAddonBuild.lock(), lazyBuild);

    std::vector<std::string> served;
    for (const boost::shared_ptr<Source>& s : sourceManager.getSources()) {
        std::ostringstream one;
        one << *s;
        served.push_back(one.str());
    }
    EXPECT_EQ(served, (names{"Tree_b_r1/build.inf3", "Tree_b_r2/build.inf3", "Tree_b_addons/eager/build.inf3"}));
    // The shared descriptor source, and one of the lazy add-on's own.
    EXPECT_EQ(kept.size(), 2u);
}

TEST_F(BuildLoaderTreeTest, DescriptorSectionsReachTheirServices)
{
    const std::string settingsAndExamine =
        "<examine scope='pre_install' name='n' script='s.sh'/>" + test::packageElement("a-pkg", "<settings id='s'/>");
    release("r1",
            comp("a", settingsAndExamine) +
                "<removable_packages><package name='old-tool'/></removable_packages>"
                "<preferred_packages><package name='fast-lib'/></preferred_packages>"
                "<diskspace><directory_use path='/usr' value='10'/></diskspace>",
            "panel");
    std::vector<bool> published;
    componenthooks::allowFeedback().install([&published](bool allowed) { published.push_back(allowed); });
    test::LogCapture log(3);
    load();
    componenthooks::allowFeedback().install(nullptr);

    ASSERT_EQ(manager.components.size(), 1u);
    const QmComponent& a = *manager.components[0];
    ASSERT_EQ(a.examines.size(), 1u);
    EXPECT_EQ(a.examines[0].directory, "r1/");
    EXPECT_EQ(settings.made, std::vector<QmComponent*>{manager.components[0].get()});
    ASSERT_EQ(patches.builds.size(), 1u);
    EXPECT_EQ(patches.builds[0]->_config, "r1/build.inf3");
    EXPECT_EQ(sourceManager.buildSystemInfo->osTemplateName, "centos5");
    EXPECT_EQ(published, std::vector<bool>{false});
    EXPECT_EQ(manager.diskSpace.at("/usr"), static_cast<std::uint64_t>(a.build->_inf->_diskspace.at("/usr")));
    EXPECT_NE(log.text().find("addRemoverFor: add package for obsolete old-tool"), std::string::npos);
    EXPECT_EQ(preferredPackages().erase("fast-lib"), 1u);
    ASSERT_EQ(a.packages.size(), 1u);
    EXPECT_EQ(repository.findNewest("a-pkg"), a.packages[0]);
}

TEST_F(BuildLoaderTreeTest, JormTemplateNames)
{
    struct Case {
        const char* name;
        std::string attrs;
        Opsys system;
        std::vector<std::string> base, web, own, publish;
    };
    const std::string centos = test::centosAttrs() + " jorm-template-suffix='s'";
    const Opsys suse("Linux", "SuSE", "10", "x86_64", "");
    const std::vector<Case> cases = {
        {"no prefix", centos, test::centos5(), {"orvane8"}, {"orvane8-web"}, {"t1", "t2"}, {"orvane8-lu-publish"}},
        {"prefix", centos + " jorm-template-prefix='pfx'", test::centos5(), {"pfx"}, {"pfx-web"}, {"t1", "t2"},
         {"pfx-lu-publish"}},
        // Without mod_php5 installed the old PHP's template is chosen.
        {"SuSE 10", centos + " jorm-template-prefix='pfx'", suse, {"pfx"}, {"pfx-web"}, {"t1", "t2"},
         {"pfx-php4-lu-publish"}},
        {"no suffix", test::centosAttrs(), test::centos5(), {}, {}, {}, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rootAttrs = c.attrs;
        const std::string product = "p" + std::to_string(++n);
        const boost::shared_ptr<Release> r =
            release("r" + product, comp("base") + comp("web") +
                                       comp("own", "<jormtemplate name='t1'/><jormtemplate name='t2'/>") +
                                       comp("lu-publish"),
                    product);
        const boost::shared_ptr<Build> build = *r->_builds.begin();
        if (c.system.vendor() == "SuSE") {
            build->_os_vendor = "SuSE";
            build->_os_version = "10";
        }
        BuildLoader::guards_t guards;
        BuildLoader::sources_t kept;
        ComponentManager tree;
        {
            BuildLoader one(repository, tree, fetcher, sourceManager, settings, patches, guards, kept, c.system);
            try {
                one.visitRelease(r);
            } catch (const error& e) {
                FAIL() << e.getText();
            }
            one.commit();
        }
        ASSERT_EQ(tree.components.size(), 4u);
        EXPECT_EQ(tree.components[0]->jormTemplates, c.base);
        EXPECT_EQ(tree.components[1]->jormTemplates, c.web);
        EXPECT_EQ(tree.components[2]->jormTemplates, c.own);
        EXPECT_EQ(tree.components[3]->jormTemplates, c.publish);
        tree.nodes.clear();
        tree.components.clear();
    }
}

TEST_F(BuildLoaderTreeTest, ADescriptorAtTheTopOfTheSourceGivesExaminesTheRoot)
{
    const boost::shared_ptr<Release> r = release("r1", "");
    const std::string body = comp("a", "<examine scope='pre_install' name='n' script='s.sh'/>");
    files.write("flat.inf3", descriptor(body, "panel"));
    (*r->_builds.begin())->_config = "flat.inf3";
    load();
    ASSERT_EQ(manager.components.size(), 1u);
    ASSERT_EQ(manager.components[0]->examines.size(), 1u);
    EXPECT_EQ(manager.components[0]->examines[0].directory, "/");
}

TEST_F(BuildLoaderTreeTest, CommitWithoutSelectedRelease)
{
    release("r1", comp("a"))->_selected = false;
    test::LogCapture log(3);
    load();
    EXPECT_TRUE(manager.nodes.empty());
    EXPECT_NE(log.text().find("Warning: no any release selected!"), std::string::npos);
    EXPECT_NE(log.text().find("BuildLoader: 0 releases processed"), std::string::npos);
}

} // namespace
