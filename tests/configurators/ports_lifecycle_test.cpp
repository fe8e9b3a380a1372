#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "common/error.h"
#include "common/messages.h"
#include "components/tree_fixture.h"
#include "configurators/ports_fixture.h"
#include "packages/package.h"
#include "sources/source_manager_fixture.h"
#include "support/failure.h"
#include "support/log_capture.h"

namespace {

namespace fs = boost::filesystem;

const char* const sitesMarker = "ORVANE_QUILLMATE_INSERT_POINT_FOR_PKG_SITES_ARRAY";

// A ports tree under the root, a component tree whose base component names
// the product's main port, and a build with one product ports archive
// fetched from a local directory.
class PortsLifecycleTest : public test::PortsTest {
protected:
    PortsLifecycleTest()
        : updates(true), local(work.file("products.inf3"), downloads.path()),
          withArchives(&repository, test::treeSourceKinds())
    {
        BSDPortsConfigurator::index_file.clear();
        fs::create_directories(root.file("usr/ports/dravik/web"));
        root.write("usr/ports/Makefile", "tree\n");
        fs::create_directories(root.file("etc"));
        root.write("etc/make.conf", "# the operator's\nCPUTYPE?=core2\n");
        fs::create_directories(root.file("var/db/pkg"));

        fs::create_directories(work.file("orv/10/dist"));
        fs::rename(archive("prod", {{"ports/Makefile", "p\n"}, {"ports/dravik/web/Makefile", "w\n"}}),
                   work.file("orv/10/dist/prod.tgz"));
        const boost::shared_ptr<Build> build = test::loadedBuild("orv/10/fbsd.inf3", "upd");
        build->_inf->_ports_archives = {"prod.tgz"};
        withArchives.addBuildSources(local, build);

        // The product archive's templates as the configure would have found them.
        fs::create_directories(work.file("templates/local/etc"));
        std::ofstream(work.file("templates/local/etc/pkgtools.conf.templ")) << "x = 1; " << sitesMarker << "\n";
        BSDPortsConfigurator::template_root = work.file("templates");

        configurator.reset(new BSDPortsConfigurator(&repository, &tree.manager, PortsOverride(), &withArchives,
                                                    local, nullptr, root.path()));
        takeCalls();
    }
    ~PortsLifecycleTest() override
    {
        BSDPortsConfigurator::index_file.clear();
        ::unsetenv("PKGTOOLS_CONF");
        ::unsetenv("MASTER_SITES");
        ::unsetenv("MASTER_SITE_OVERRIDE");
    }

    // The base component with the port `origin` as its first package.
    QmComponent& base(const char* origin)
    {
        QmComponent& component = tree.add("base", QmComponent::INSTALLED);
        if (origin) {
            mainPackage.reset(new Package("web", "1.0"));
            mainPackage->setFileName(origin);
            component.packages.push_back(mainPackage.get());
        }
        return component;
    }

    std::vector<std::string> extractionDirectories() const
    {
        std::vector<std::string> found;
        for (fs::directory_iterator it(root.file("usr/ports")), end; it != end; ++it) {
            if (it->path().filename().string().compare(0, 18, "tmp_extract_ports_") == 0)
                found.push_back(it->path().string());
        }
        return found;
    }

    test::UpdatesInUse updates;
    FileFetcher local;
    SourceManager withArchives;
    test::Tree tree;
    std::unique_ptr<Package> mainPackage;
    std::unique_ptr<BSDPortsConfigurator> configurator;
};

TEST_F(PortsLifecycleTest, PreInstallCleansThenRunsTheMainPortsTargetsInOrder)
{
    base("dravik/web");
    test::LogCapture log(0);
    configurator->doPreInstall();
    const std::string ports = root.file("usr/ports");
    EXPECT_EQ(takeCalls(), "make {" + ports + "/dravik} [clean]\n" +          //
                               "make {" + ports + "/dravik/web} [all-conflicts]\n" + //
                               "make {" + ports + "/dravik/web} [product-pre-cmd]\n");
    const std::string text = log.text();
    const std::size_t conflicts = text.find("Removing conflicting packages...\n");
    EXPECT_NE(conflicts, std::string::npos) << text;
    EXPECT_GT(text.find("Update system packages (it can take a long time)...\n"), conflicts) << text;
}

TEST_F(PortsLifecycleTest, PreInstallWithAnEmptyMainComponentFailsBeforeCleaning)
{
    base(nullptr);
    error e;
    EXPECT_EQ(test::failureOf([&] { configurator->doPreInstall(); }, &e), "Main component is empty!\n");
    EXPECT_EQ(e.getClass(), 0);
    EXPECT_EQ(e.getReportCode(), 0);
    EXPECT_EQ(takeCalls(), "");
}

TEST_F(PortsLifecycleTest, RestorePutsMakeConfBackAndDeletesTheRunsDirectories)
{
    configurator->reconfigureSources();
    const std::string before = root.read("etc/make.conf.qmbackup");
    fs::create_directories(root.file("usr/ports/tmp_extract_ports_system"));
    configurator->system_ports_tmpdir = root.file("usr/ports/tmp_extract_ports_system");
    // Left by a killed run, and a plain file that only shares the prefix.
    fs::create_directories(root.file("usr/ports/tmp_extract_ports_Kill01/ports"));
    root.write("usr/ports/tmp_extract_ports_file", "keep\n");
    root.write("var/db/pkg/pkgdb.db", "db\n");

    test::LogCapture log(0);
    configurator->restore();

    EXPECT_EQ(root.read("etc/make.conf"), before);
    EXPECT_EQ(before.find("MASTER_SITES"), std::string::npos) << before;
    EXPECT_FALSE(fs::exists(root.file("etc/make.conf.qmbackup")));
    EXPECT_EQ(extractionDirectories(), std::vector<std::string>{root.file("usr/ports/tmp_extract_ports_file")});
    EXPECT_FALSE(fs::exists(root.file("var/db/pkg/pkgdb.db")));
    EXPECT_EQ(root.read("usr/ports/dravik/web/Makefile"), "w\n");
    EXPECT_EQ(log.text().find("Warning"), std::string::npos) << log.text();
}

TEST_F(PortsLifecycleTest, RestoreLogsEachFailureAndGoesOn)
{
    // A name the system refuses, then a directory that can go.
    const std::string refused = root.file("usr/ports/" + std::string(300, 'x'));
    const std::string deletable = root.file("usr/ports/tmp_extract_ports_run");
    fs::create_directories(deletable + "/ports");
    configurator->extracted_product = {refused, "", deletable};
    // The package database as a directory with content: its deletion fails.
    fs::create_directories(root.file("var/db/pkg/pkgdb.db/inside"));
    fs::create_directories(root.file("usr/ports/tmp_extract_ports_Kill02"));

    test::LogCapture log(0);
    EXPECT_EQ(test::failureOf([&] { configurator->restore(); }), "no failure");

    const std::string text = log.text();
    EXPECT_NE(text.find(Messages::getMessage("err_rm_tmpdir") + refused + ": "), std::string::npos) << text;
    EXPECT_NE(text.find("pkgdb.db"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(deletable));
    EXPECT_TRUE(extractionDirectories().empty());
}

TEST_F(PortsLifecycleTest, SourceUpdateFetchesOnceAndExtractsEveryTime)
{
    configurator->reconfigureSources();
    // Gone from where it came: a second fetch would fail.
    fs::rename(work.file("orv/10/dist/prod.tgz"), work.file("kept.tgz"));
    configurator->downloaded_archives["orv/10/dist/prod.tgz"] = work.file("kept.tgz");
    configurator->reconfigureSources();

    EXPECT_EQ(configurator->extracted_product.size(), 2u);
    EXPECT_EQ(extractionDirectories().size(), 2u);
    EXPECT_EQ(root.read("usr/ports/dravik/web/Makefile"), "w\n");
    EXPECT_NE(root.read("etc/make.conf").find("MASTER_SITES="), std::string::npos);
    EXPECT_TRUE(fs::exists(root.file("etc/make.conf.qmbackup")));
    EXPECT_NE(root.read("usr/local/etc/pkgtools.conf.dravik").find("PKG_SITES"), std::string::npos);
}

TEST_F(PortsLifecycleTest, SourceUpdateMarksExtractionErrorsButNotFetchErrors)
{
    const std::string productLine = Messages::getMessage("err_prodports_install");
    {
        SCOPED_TRACE("fetch");
        fs::remove(work.file("orv/10/dist/prod.tgz"));
        const std::string text = test::failureOf([&] { configurator->reconfigureSources(); });
        EXPECT_NE(text, "no failure");
        EXPECT_EQ(text.find(productLine), std::string::npos) << text;
        EXPECT_TRUE(configurator->extracted_product.empty());
    }
    {
        SCOPED_TRACE("extraction");
        fs::rename(archive("bare", {{"docs/readme", "no ports\n"}}), work.file("orv/10/dist/prod.tgz"));
        configurator->downloaded_archives.clear();
        error e;
        const std::string text = test::failureOf([&] { configurator->reconfigureSources(); }, &e);
        // Read from the outermost context inwards.
        EXPECT_EQ(text, productLine + "\n" +
                            formatMessage("err_unpack_noports", work.file("orv/10/dist/prod.tgz")) + "\n");
        EXPECT_EQ(e.getClass(), error::e_repository);
    }
}

} // namespace
