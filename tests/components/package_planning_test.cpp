#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/build.h"
#include "catalogue/release.h"
#include "components/component_manager.h"
#include "components/qm_component.h"
#include "progress/products_progress.h"
#include "resolver/fixture_source.h"
#include "sources/system_reader_env.h"
#include "support/failure.h"
#include "tree_fixture.h"

namespace {

std::vector<std::string> printed(const cpkgs_t& list)
{
    std::vector<std::string> out;
    for (const Package* p : list) {
        std::ostringstream s;
        s << *p;
        out.push_back(s.str());
    }
    return out;
}

// Installed packages (type 's') and build packages (type 'b') from fixture
// sources, and a tree whose components get their modes and requests by hand.
class PackagePlanningTest : public ::testing::Test {
protected:
    PackagePlanningTest() : system(&env.repository), builds(&env.repository) {}

    Package* installed(const std::string& name, const std::string& version, const std::string& arch = "x86_64")
    {
        return system.add(test::makePackage(name, version, arch, 's'));
    }
    Package* built(const std::string& name, const std::string& version, const std::string& arch = "x86_64")
    {
        return builds.add(test::makePackage(name, version, arch, 'b'));
    }
    QmComponent& component(const std::string& name, int mode, int request, const cpkgs_t& packages = cpkgs_t())
    {
        QmComponent& c = tree.add(name, mode);
        c.request = request;
        c.packages = packages;
        return c;
    }
    bool logged(const std::string& line) const { return env.log.text().find(line) != std::string::npos; }

    test::SystemReaderEnv env;
    test::FixtureSource system;
    test::FixtureSource builds;
    test::Tree tree;
};

TEST_F(PackagePlanningTest, StartListOfASelection)
{
    installed("same", "1.0");
    installed("newer", "2.0");
    installed("old", "0.5");
    installed("ported", "1.0");
    installed("gone", "1.0");
    installed("oldcomp", "1.0");
    installed("altold", "1.0");
    installed("keyinst", "1.0");
    installed("named", "1.0");
    builds.add(test::makePackage("keyonly", "1.0", "x86_64", 'u'));

    QmComponent& web = component("web", QmComponent::NOT_INSTALLED, QmComponent::REQ_INSTALL,
                                 {built("fresh", "1.0"), built("same", "1.0"), built("newer", "1.0"),
                                  built("old", "1.0"), built("shared", "1.0")});
    web.rmPackages = {"gone", "absent"};
    // Only the first section counts.
    web.keyPackages = {{{"fresh", "cat/keyonly", "keymissing", "keyinst"}, {}}, {{"second"}, {}}};
    builds.add(test::makePackage("second", "1.0", "x86_64", 'u'));

    QmComponent& mail = component("mail", QmComponent::OLDER_INSTALLED, QmComponent::REQ_INSTALL,
                                  {built("shared", "1.0"), built("ported", "1.0")});
    mail.portOptions[mail.packages[1]->getFileName()]["WITH_X"] = "on";

    component("dropped", QmComponent::INSTALLED, QmComponent::REQ_REMOVE, {built("oldcomp", "1.0")});
    component("idle", QmComponent::INSTALLED, QmComponent::REQ_LEAVE, {built("idlepkg", "1.0")});
    component("current", QmComponent::INSTALLED, QmComponent::REQ_INSTALL, {built("curpkg", "1.0")});

    // The radio group switches alternatives: the old one's packages go by dependencies.
    boost::shared_ptr<QmComponent> altOld = tree.make("alt-old", QmComponent::INSTALLED);
    altOld->request = QmComponent::REQ_REMOVE;
    altOld->packages = {built("altold", "1.0")};
    boost::shared_ptr<QmComponent> altNew = tree.make("alt-new", QmComponent::NOT_INSTALLED);
    altNew->request = QmComponent::REQ_INSTALL;
    altNew->packages = {built("altnew", "1.0")};
    tree.radio("r", {altOld, altNew});

    tree.manager.packages = {env.repository.addRemoverFor("named"), env.repository.addRemoverFor("notthere")};

    cpkgs_t install;
    install.push_back(built("given", "1.0"));
    tree.manager.getPackagesToInstall(install, &env.repository, nullptr);

    const std::vector<std::string> expected = {
        "given-1.0.x86_64",
        "fresh-1.0.x86_64", "old-1.0.x86_64", "shared-1.0.x86_64",
        "dummy_obsoleter_gone-0.0", "keyonly-1.0.x86_64",
        "ported-1.0.x86_64",
        "dummy_obsoleter_oldcomp-0.0",
        "altnew-1.0.x86_64",
        "dummy_obsoleter_named-0.0",
    };
    EXPECT_EQ(expected, printed(install));

    EXPECT_TRUE(logged("  skip package 'same-1.0.x86_64' from component web - there is same or newer version of "
                       "this package is installed (in system same-1.0.x86_64)\n"));
    EXPECT_TRUE(logged("  skip package 'newer-1.0.x86_64' from component web - there is same or newer version of "
                       "this package is installed (in system newer-2.0.x86_64)\n"));
    EXPECT_TRUE(logged("Warning: key package keymissing is not available\n"));
    EXPECT_TRUE(logged("  skip  keypackage 'keyinst-1.0.x86_64' from component web - same or newer version of this "
                       "package is already installed (in system keyinst-1.0.x86_64)\n"));
    EXPECT_TRUE(logged("  Skip packages of component alt-old as it is part of radio group and packages should be "
                       "removed via package dependencies (of packages from component alt-new)\n"));
    EXPECT_FALSE(logged("keypackage 'fresh")) << "a key package already listed is passed over silently";
    EXPECT_TRUE(logged("Following packages will be installed: given-1.0.x86_64 fresh-1.0.x86_64 old-1.0.x86_64 "
                       "shared-1.0.x86_64 dummy_obsoleter_gone-0.0 keyonly-1.0.x86_64 ported-1.0.x86_64 "
                       "dummy_obsoleter_oldcomp-0.0 altnew-1.0.x86_64 dummy_obsoleter_named-0.0 \n"
                       " ----------------\n"))
        << env.log.text();
}

TEST_F(PackagePlanningTest, RadioAlternativeRemovedWithoutNewChoice)
{
    boost::shared_ptr<QmComponent> altOld = tree.make("alt-old", QmComponent::INSTALLED);
    altOld->request = QmComponent::REQ_REMOVE;
    altOld->packages = {built("altold", "1.0")};
    boost::shared_ptr<QmComponent> altNew = tree.make("alt-new", QmComponent::NOT_INSTALLED);
    altNew->packages = {built("altnew", "1.0")};
    tree.radio("r", {altOld, altNew});

    cpkgs_t install;
    tree.manager.getPackagesToInstall(install, &env.repository, nullptr);
    EXPECT_EQ(std::vector<std::string>{"dummy_obsoleter_altold-0.0"}, printed(install));
}

TEST_F(PackagePlanningTest, EmptySummaries)
{
    component("idle", QmComponent::INSTALLED, QmComponent::REQ_LEAVE, {built("idlepkg", "1.0")});
    cpkgs_t install;
    tree.manager.getPackagesToInstall(install, &env.repository, nullptr);
    tree.manager.getBootstrapperPackagesToInstall(install, &env.repository);
    EXPECT_TRUE(install.empty());
    EXPECT_TRUE(logged("\nGetting packages to installation list:\n"
                       "Following packages will be installed: (empty)\n ----------------\n"))
        << env.log.text();
    EXPECT_TRUE(logged("Following bootstrapper packages will be installed: (empty)\n ----------------\n"));
}

TEST_F(PackagePlanningTest, PackageMissingFromTheRepository)
{
    Package* stray = test::makePackage("stray", "1.0", "x86_64", 'b');
    component("web", QmComponent::NOT_INSTALLED, QmComponent::REQ_INSTALL, {built("good", "1.0"), stray});
    cpkgs_t install;
    error caught;
    const std::string failure =
        test::failureOf([&] { tree.manager.getPackagesToInstall(install, &env.repository, nullptr); }, &caught);
    delete stray;
    EXPECT_EQ("A package listed in the product configuration file (.inf3) was not found in the package headers file "
              "(.hdr.gz).\n",
              failure);
    EXPECT_EQ(error::e_repository, caught.getClass());
    EXPECT_EQ(error::r_none, caught.getReportCode());
    EXPECT_EQ(error::s_stable, caught.getState());
    EXPECT_EQ(error::su_need, caught.getSupport());
    EXPECT_EQ(std::vector<std::string>{"good-1.0.x86_64"}, printed(install)) << "what came before stays";
    EXPECT_TRUE(logged("Package stray-1.0.x86_64 from inf3 file not found in build headers (hdr.gz) file.\n"));
}

TEST_F(PackagePlanningTest, NullRepository)
{
    component("web", QmComponent::NOT_INSTALLED, QmComponent::REQ_INSTALL, {built("good", "1.0")});
    cpkgs_t install;
    EXPECT_NE(std::string::npos, test::failureOf([&] { tree.manager.getPackagesToInstall(install, nullptr, nullptr); })
                                     .find("Try of use NULL pointer"));
    EXPECT_NE(std::string::npos, test::failureOf([&] { tree.manager.getBootstrapperPackagesToInstall(install, nullptr); })
                                     .find("Try of use NULL pointer"));
    EXPECT_TRUE(install.empty());
}

TEST_F(PackagePlanningTest, ArchitectureChangeWarning)
{
    struct Case {
        const char* installedArch;
        const char* newArch;
        const char* suffix;
        bool warned;
    } const cases[] = {
        {"i386", "i686", ".rpm", true},
        {"i386", "x86_64", ".rpm", false},
        {"i686", "i686", ".rpm", false},
        {"i386", "i686", ".deb", false},  // the warning is about rpm upgrades only
    };
    for (const Case& c : cases) {
        test::Tree local;
        Repository repository;
        test::FixtureSource source(&repository);
        Package* old = Package::create("lib", "1.0-1", std::string("lib-old") + c.suffix);
        old->setArch(c.installedArch);
        old->setType('s');
        source.add(old);
        Package* fresh = Package::create("lib", "1.1-1", std::string("lib-new") + c.suffix);
        fresh->setArch(c.newArch);
        fresh->setType('b');
        source.add(fresh);
        QmComponent& k = local.add("k", QmComponent::OLDER_INSTALLED);
        k.request = QmComponent::REQ_INSTALL;
        k.packages = {fresh};
        env.log.clear();
        cpkgs_t install;
        local.manager.getPackagesToInstall(install, &repository, nullptr);
        EXPECT_EQ(cpkgs_t{fresh}, install) << c.installedArch << " " << c.newArch << c.suffix;
        EXPECT_EQ(c.warned, logged("Warning: The package architecture will be changed during upgrade: Trying to "
                                   "upgrade lib-1.0-1." + std::string(c.installedArch) + " to lib-1.1-1." +
                                   c.newArch + "\n"))
            << c.installedArch << " " << c.newArch << c.suffix;
    }
}

TEST_F(PackagePlanningTest, BootstrapperPackages)
{
    installed("bsame", "1.0");
    QmComponent& web = component("web", QmComponent::NOT_INSTALLED, QmComponent::REQ_INSTALL, {built("w", "1.0")});
    web.bootstrapperPackages = {built("bweb", "1.0"), built("bsame", "1.0")};
    QmComponent& idle = component("idle", QmComponent::INSTALLED, QmComponent::REQ_INSTALL, {built("i", "1.0")});
    idle.bootstrapperPackages = {built("bidle", "1.0")};
    web.rmPackages = {"bsame"};
    web.keyPackages = {{{"w"}, {}}};

    cpkgs_t install;
    tree.manager.getBootstrapperPackagesToInstall(install, &env.repository);
    EXPECT_EQ(std::vector<std::string>{"bweb-1.0.x86_64"}, printed(install));
    EXPECT_TRUE(logged("Get bootstrapper packages to installation from selected component web\n"));
    EXPECT_TRUE(logged("Following bootstrapper packages will be installed: bweb-1.0.x86_64 \n ----------------\n"));
}

TEST_F(PackagePlanningTest, RegistersPackagesWithTheProductsProgress)
{
    component("web", QmComponent::NOT_INSTALLED, QmComponent::REQ_INSTALL, {built("w", "1.0")});
    ProductsProgress progress;
    cpkgs_t install;
    tree.manager.getPackagesToInstall(install, &env.repository, nullptr);
    std::vector<ProductsProgress::ReleaseProgress> releases;
    progress.get_progress(releases);
    ASSERT_EQ(1u, releases.size());
    EXPECT_EQ(tree.build("panel")->_parent, releases[0].release);
}

TEST_F(PackagePlanningTest, NeedAlsoNamesTheOwnersOfPulledPackages)
{
    QmComponent& sel = component("sel", QmComponent::NOT_INSTALLED, QmComponent::REQ_INSTALL, {built("a", "1.0")});
    sel.keyPackages = {{{"k"}, {}}};
    component("zeta", QmComponent::NOT_INSTALLED, QmComponent::REQ_LEAVE, {built("b", "1.0"), built("c", "1.0")});
    // A later component takes over c.
    component("alpha", QmComponent::NOT_INSTALLED, QmComponent::REQ_UNSPECIFIED, {built("c", "1.1")});
    component("owns-selected", QmComponent::NOT_INSTALLED, QmComponent::REQ_LEAVE, {built("a", "0.9")});

    const cpkgs_t chosen = {built("a", "1.0"), built("b", "1.0"), built("c", "1.1"), built("b", "1.0"),
                            test::makePackage("k", "1.0", "x86_64", 'b'), built("unowned", "1.0"),
                            builds.add(test::makePackage("c", "2.0", "x86_64", 'u'))};
    EXPECT_EQ((std::vector<std::string>{"alpha", "zeta"}), tree.manager.needAlso(chosen));
    delete chosen[4];
    EXPECT_TRUE(logged("The following packages will be installed because they are required by the packages you "
                       "selected for installation:  'b' 'c' 'b'\n"))
        << env.log.text();

    env.log.clear();
    EXPECT_TRUE(tree.manager.needAlso({chosen[0]}).empty());
    EXPECT_TRUE(logged("The following packages will be installed because they are required by the packages you "
                       "selected for installation: \n"));
}

} // namespace
