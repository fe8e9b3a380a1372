#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "common/error.h"
#include "configurators/ports_fixture.h"
#include "sources/build_system_info.h"
#include "sources/source_manager_fixture.h"
#include "support/failure.h"
#include "support/log_capture.h"

namespace fs = boost::filesystem;

namespace {

const char* const originalMakeConf = "CFLAGS=-O2\n";
const char* const snapshotDate = "2011-06-30";
// What stays in make.conf after a run: the original and the include block.
const std::string keptMakeConf = std::string(originalMakeConf) +
                                 "\n## This is appended by Quillmate from Dravik for \n"
                                 "## make software installation from ports with proper params.\n"
                                 ".if exists(/usr/local/etc/make.conf)\n"
                                 ".include \"/usr/local/etc/make.conf\"\n"
                                 ".endif\n\n\n";

// A system with a foreign ports tree, the catalogue's snapshot and product
// archive on disk, and an update server with its updates directory "upd";
// nothing of the tools is installed but what the test adds.
class PortsConfigureTest : public test::PortsTest {
protected:
    PortsConfigureTest() : updates(true), server(&repository, kinds()), local(work.file("products.inf3"), downloads.path())
    {
        fs::create_directories(root.file("usr/ports/cat/old"));
        root.write("usr/ports/Makefile", "old\n");
        root.write("etc/make.conf", originalMakeConf);
        fs::create_directories(root.file("usr/local/bin"));
        fs::create_directories(root.file("usr/share/mk"));
        fs::create_symlink(std::string(BRIM_PORTS_STAND_IN_DIR) + "/stand-in", root.file("usr/local/bin/use.perl"));

        const std::string tools[][3] = {
            {"lang/perl5.8", "perl", "5.8.9"},           {"lang/ruby18", "ruby", "1.8.7"},
            {"databases/db41", "db41", "4.1.25"},        {"databases/ruby-bdb", "ruby18-bdb", "0.6.5"},
            {"ports-mgmt/portupgrade", "portupgrade", "2.4.6"},
        };
        std::vector<std::pair<std::string, std::string>> snapshot = {{"ports/Makefile", "new\n"},
                                                                     {"ports/UPDATING", "news\n"}};
        for (const auto& t : tools) {
            snapshot.push_back({"ports/" + t[0] + "/Makefile", "# port\n"});
            const std::string dir = root.file("usr/ports/" + t[0]);
            makeVar(dir, "PORTNAME", t[1]);
            makeVar(dir, "PORTVERSION", t[2]);
            makeVar(dir, "PKGNAME", t[1] + "-" + t[2]);
        }
        sources.portsArchiveUrl = archive("snap", snapshot);
        sources.portsArchiveDate = snapshotDate;

        const std::string product = archive(
            "prod", {{"ports/Makefile", "p\n"},
                     {"ports/dravik/Makefile", "d\n"},
                     {"ports/dravik/ports-common/Makefile", "c\n"},
                     {"local/etc/make.conf", "PRODUCT_SETTING=1\n"},
                     {"share/mk/orvane.install.mk", "dq-install:\n"},
                     {"local/etc/pkgtools.conf.templ", "PKG_SITES = [ ORVANE_QUILLMATE_INSERT_POINT_FOR_PKG_SITES_ARRAY ]\n"}});
        fs::create_directories(work.file("orv/10/dist"));
        fs::rename(product, work.file("orv/10/dist/prod.tgz"));
        const boost::shared_ptr<Build> build = test::loadedBuild("orv/10/fbsd.inf3", "upd");
        build->_inf->_ports_archives = {"prod.tgz"};
        server.addBuildSources(local, build);
        server.portsArchiveUrl = sources.portsArchiveUrl;
        server.portsArchiveDate = sources.portsArchiveDate;
        server.buildSystemInfo->forceRemovePackages = {"old tool"};

        // The record of product archives is written to the working directory.
        savedDirectory = fs::current_path();
        fs::current_path(cwd.path());
    }
    ~PortsConfigureTest() override
    {
        fs::current_path(savedDirectory);
        for (const char* name : {"PACKAGESITE", "MASTER_SITES", "MASTER_SITE_OVERRIDE", "PKGTOOLS_CONF"})
            ::unsetenv(name);
    }

    static SourceKinds kinds()
    {
        SourceKinds k = test::treeSourceKinds();
        k.reloadInstalled = [](Source&) { return false; };
        return k;
    }

    std::unique_ptr<BSDPortsConfigurator> configurator()
    {
        std::unique_ptr<BSDPortsConfigurator> made(
            new BSDPortsConfigurator(&repository, nullptr, PortsOverride(), &server, local, nullptr, root.path()));
        takeCalls();
        return made;
    }

    // The tools' calls other than make's variable queries, with the root, the
    // working directory and the server written as "ROOT", "CWD" and "WORK".
    std::string actions()
    {
        return takeActions([this](std::string& line) {
            for (const auto& dir : {std::make_pair(root.path(), "ROOT"), std::make_pair(cwd.path(), "CWD"),
                                    std::make_pair(work.path(), "WORK")})
                for (std::string::size_type at; (at = line.find(dir.first)) != std::string::npos;)
                    line.replace(at, dir.first.size(), dir.second);
        });
    }

    // Entries of the ports tree's parent and of the tree left by extractions.
    std::vector<std::string> extractionLeftovers()
    {
        std::vector<std::string> found;
        for (const std::string& dir : {root.file("usr"), root.file("usr/ports")})
            for (fs::directory_iterator it(dir), end; it != end; ++it)
                if (it->path().filename().string().compare(0, 18, "tmp_extract_ports_") == 0)
                    found.push_back(it->path().string());
        return found;
    }

    test::UpdatesInUse updates;
    test::TempDir cwd;
    SourceManager server;
    FileFetcher local;
    fs::path savedDirectory;
};

TEST_F(PortsConfigureTest, PreparesTreeAndToolsInOrderAndRestoreLeavesOnlyTheIncludeBlock)
{
    auto ports = configurator();
    EXPECT_EQ(sources.portsArchiveUrl, ports->ports_tarball);
    ports->configure();

    const std::string site = " PACKAGESITE=WORK/orv/10/upd//packages/All/\n";
    const std::string expected = "pkg_delete {CWD} [old tool]\n"
                                 "pkg_add {CWD} [-r] [--] [perl-5.8.9]" + site +
                                 "use.perl {CWD} [port]\n"
                                 "pkg_add {CWD} [-r] [--] [ruby-1.8.7]" + site +
                                 "pkg_add {CWD} [-r] [--] [db41-4.1.25]" + site +
                                 "pkg_add {CWD} [-r] [--] [ruby18-bdb-0.6.5]" + site +
                                 "pkg_add {CWD} [-r] [--] [portupgrade-2.4.6]" + site +
                                 "pkg_delete {CWD} [ports-common-*]\n"
                                 "make {ROOT/usr/ports/dravik/ports-common} [clean] [install]\n";
    EXPECT_EQ(expected, actions());
    // The snapshot is in place and dated: no index update was needed.
    EXPECT_TRUE(ports->system_ports_current);
    EXPECT_TRUE(fs::exists(root.file("usr/ports/lang/perl5.8/Makefile")));
    EXPECT_FALSE(fs::exists(root.file("usr/ports/cat/old")));
    EXPECT_EQ(root.file("usr/ports"), std::getenv("PORTSDIR"));
    EXPECT_EQ("PRODUCT_SETTING=1\n", root.read("usr/local/etc/make.conf"));
    EXPECT_EQ("dq-install:\n", root.read("usr/share/mk/orvane.install.mk"));

    const std::string prepared = root.read("etc/make.conf");
    EXPECT_NE(std::string::npos, prepared.find("MASTER_SITE_OVERRIDE=")) << prepared;
    ports->restoreIfConfigured();
    EXPECT_EQ(keptMakeConf, root.read("etc/make.conf"));
    EXPECT_TRUE(extractionLeftovers().empty());

    // A second run finds the tree current and writes its lines once again.
    auto again = configurator();
    EXPECT_EQ("", again->ports_tarball);
    // (Its templates come from its own extraction: the first one's is gone.)
    again->configure();
    EXPECT_EQ(prepared, root.read("etc/make.conf"));
    again->restoreIfConfigured();
    EXPECT_EQ(keptMakeConf, root.read("etc/make.conf"));
}

TEST_F(PortsConfigureTest, AFailingConfigureTakesBackItsChangesBeforeItsErrorGoesOn)
{
    tools.write("make-install.status", "1");
    auto ports = configurator();
    const std::string text = test::failureOf([&] { ports->configure(); });
    EXPECT_NE(std::string::npos, text.find(formatMessage("err_inst_shpkg", "ports-common"))) << text;
    EXPECT_FALSE(ports->configured);
    EXPECT_EQ(keptMakeConf, root.read("etc/make.conf"));
    EXPECT_FALSE(fs::exists(root.file("etc/make.conf.qmbackup")));
    EXPECT_TRUE(extractionLeftovers().empty());
    // The deployed tree stays.
    EXPECT_TRUE(fs::exists(root.file("usr/ports/lang/perl5.8/Makefile")));
}

} // namespace
