#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "common/error.h"
#include "configurators/ports_fixture.h"
#include "sources/build_system_info.h"
#include "sources/source_manager_fixture.h"
#include "support/log_capture.h"

namespace fs = boost::filesystem;

namespace {

const char* const originalMakeConf = "CFLAGS=-O2\n";
const char* const snapshotDate = "2011-06-30";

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

    std::string archive(const std::string& name, const std::vector<std::pair<std::string, std::string>>& files)
    {
        const std::string dir = work.file(name + ".d");
        for (const auto& f : files) {
            fs::create_directories(fs::path(dir + "/" + f.first).parent_path());
            std::ofstream(dir + "/" + f.first) << f.second;
        }
        const std::string path = work.file(name + ".tar.gz");
        EXPECT_EQ(0, std::system(("tar czf '" + path + "' -C '" + dir + "' .").c_str()));
        return path;
    }

    std::unique_ptr<BSDPortsConfigurator> configurator()
    {
        std::unique_ptr<BSDPortsConfigurator> made(
            new BSDPortsConfigurator(&repository, nullptr, PortsOverride(), &server, local, nullptr, root.path()));
        takeCalls();
        return made;
    }

    // The tools' calls other than make's variable queries, with the root
    // written as "ROOT".
    std::string actions()
    {
        std::istringstream in(takeCalls());
        std::string kept, line;
        while (std::getline(in, line)) {
            if (line.find(" [-V] ") != std::string::npos)
                continue;
            for (std::string::size_type at; (at = line.find(root.path())) != std::string::npos;)
                line.replace(at, root.path().size(), "ROOT");
            kept += line + "\n";
        }
        return kept;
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
    test::TempDir work;
    test::TempDir cwd;
    SourceManager server;
    FileFetcher local;
    fs::path savedDirectory;
};

const char* const site = "PACKAGESITE=http://";

TEST_F(PortsConfigureTest, PreparesTreeAndToolsInOrderAndRestoreLeavesOnlyTheIncludeBlock)
{
    auto ports = configurator();
    EXPECT_EQ(sources.portsArchiveUrl, ports->ports_tarball);
    ports->configure();

    const std::string expected =
        "pkg_delete {" + cwd.path() + "} [old tool]\n"
        "pkg_add {" + cwd.path() + "} [-r] [perl-5.8.9] " + site + "\n";
    EXPECT_EQ(expected, actions());
    EXPECT_TRUE(ports->system_ports_current);
    EXPECT_EQ("new\n", root.read("usr/ports/Makefile"));
    EXPECT_EQ("PRODUCT_SETTING=1\n", root.read("usr/local/etc/make.conf"));
    EXPECT_EQ("dq-install:\n", root.read("usr/share/mk/orvane.install.mk"));

    const std::string prepared = root.read("etc/make.conf");
    ports->restoreIfConfigured();
    const std::string restored = root.read("etc/make.conf");
    EXPECT_EQ(0u, restored.find(originalMakeConf)) << restored;
    EXPECT_NE(restored, prepared);
    EXPECT_TRUE(extractionLeftovers().empty());
}

} // namespace
