#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "common/error.h"
#include "common/options.h"
#include "configurators/ports_trees_fixture.h"

namespace {

const std::string includeBlock = "\n## This is appended by Quillmate from Dravik for \n"
                                 "## make software installation from ports with proper params.\n"
                                 ".if exists(/usr/local/etc/make.conf)\n"
                                 ".include \"/usr/local/etc/make.conf\"\n"
                                 ".endif\n\n\n";
const std::string trash = ".error You must include /usr/local/etc/make.conf provided from Dravik to compile "
                          "software from ports with proper params";

// The names of the run login directories in `tmp`.
std::set<std::string> loginDirectories(const std::string& tmp)
{
    std::set<std::string> names;
    if (!boost::filesystem::is_directory(tmp))
        return names;
    for (const boost::filesystem::directory_entry& entry : boost::filesystem::directory_iterator(tmp)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("quillmate_ports_login_", 0) == 0)
            names.insert(name);
    }
    return names;
}

class PortsMakeConfTest : public test::PortsTreesTest {
protected:
    PortsMakeConfTest() : savedIndexUrl(options().freebsdPortsIndexUrl)
    {
        BSDPortsConfigurator::template_root.clear();
        ::unsetenv("MASTER_SITES");
        ::unsetenv("MASTER_SITE_OVERRIDE");
    }
    ~PortsMakeConfTest() override { options().freebsdPortsIndexUrl = savedIndexUrl; }

    static Options& options() { return Options::instance(); }
    std::string makeConf() { return root.read("etc/make.conf"); }
    bool hasBackup() { return boost::filesystem::exists(root.file("etc/make.conf.qmbackup")); }
    std::string buildUrl() { return trees.getBuildUrls().front(); }
    std::string runLines(const std::string& distfiles = std::string())
    {
        return "MASTER_SITE_OVERRIDE=" + distfiles + "\nMASTER_SITES=" + buildUrl() +
               "/distfiles/ \nX11BASE=${LOCALBASE}\n";
    }

    std::string savedIndexUrl;
};

TEST_F(PortsMakeConfTest, EndsAsBeforePlusTheIncludeBlock)
{
    struct Case {
        const char* what;
        std::optional<std::string> before; // none: no make.conf
        std::string after;  // once restored
    };
    const std::string include = ".include \"/usr/local/etc/make.conf\"";
    const Case cases[] = {
        {"no make.conf", std::nullopt, includeBlock},
        {"plain lines", "CPUTYPE=core2\n", "CPUTYPE=core2\n" + includeBlock},
        {"include line already there, indented", "  .include \"/usr/local/etc/make.conf\"  \n",
         "  .include \"/usr/local/etc/make.conf\"  \n"},
        // The old block goes up to its empty line, which stays; its include
        // line went with it, so the current block follows.
        {"old block with the trash marker",
         "A=1\n## This is appended by Quillmate from Dravik for \n## old\n.error You must include "
         "/usr/local/etc/make.conf provided from Dravik to compile software from ports with proper params\n" +
             std::string(".include \"/usr/local/etc/make.conf\"\n\nB=2\n"),
         "A=1\n\nB=2\n" + includeBlock},
        // Without its trailing blank the marker starts no block: only the
        // block's empty-line rule would have removed these lines.
        {"marker without its trailing blank",
         "## This is appended by Quillmate from Dravik for\n" + trash + "\n" + include + "\n",
         "## This is appended by Quillmate from Dravik for\n" + trash + "\n" + include + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boost::system::error_code ec;
        boost::filesystem::remove(root.file("etc/make.conf"), ec);
        if (c.before)
            root.write("etc/make.conf", *c.before);

        configurator->prepareMakeConf();
        EXPECT_EQ(c.after + runLines(), makeConf());
        EXPECT_EQ(c.after, root.read("etc/make.conf.qmbackup"));

        configurator->restore_make_conf();
        EXPECT_EQ(c.after, makeConf());
        EXPECT_FALSE(hasBackup());
    }
}

TEST_F(PortsMakeConfTest, TwoRunsWriteTheLinesOnceAndKeepTheMode)
{
    options().freebsdPortsIndexUrl = "http://index.example/INDEX";
    configurator->distfiles = "/mnt/d/${DIST_SUBDIR}/";
    root.write("etc/make.conf", "A=1\n");
    ::chmod(root.file("etc/make.conf").c_str(), 0640);

    configurator->prepareMakeConf();
    // A killed run leaves its lines and backup: the next run starts from the backup.
    configurator->prepareMakeConf();

    const std::string lines = "MASTER_SITE_OVERRIDE=/mnt/d/${DIST_SUBDIR}/\nMASTER_SITES=" + buildUrl() +
                              "/distfiles/ \nMASTER_SITE_INDEX=http://index.example/INDEX\nX11BASE=${LOCALBASE}\n";
    EXPECT_EQ("A=1\n" + includeBlock + lines, makeConf());
    EXPECT_STREQ((buildUrl() + "/distfiles/ ").c_str(), std::getenv("MASTER_SITES"));
    EXPECT_STREQ("/mnt/d/${DIST_SUBDIR}/", std::getenv("MASTER_SITE_OVERRIDE"));

    configurator->restore_make_conf();
    EXPECT_EQ("A=1\n" + includeBlock, makeConf());
    struct stat st;
    ASSERT_EQ(0, ::stat(root.file("etc/make.conf").c_str(), &st));
    EXPECT_EQ(0640u, st.st_mode & 07777);
}

TEST_F(PortsMakeConfTest, AValueWithALineBreakIsRefusedBeforeAnyChange)
{
    struct Case {
        const char* what;
        std::string distfiles;
        std::string indexUrl;
        const char* named;
    };
    const Case cases[] = {
        {"distfiles", "/mnt/d\n.error x", "", "MASTER_SITE_OVERRIDE"},
        {"index site", "", "http://i/INDEX\nVAR!=touch /pwned", "FREEBSD_PORTS_INDEX_URL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        root.write("etc/make.conf", "A=1\n");
        configurator->distfiles = c.distfiles;
        options().freebsdPortsIndexUrl = c.indexUrl;
        try {
            configurator->prepareMakeConf();
            ADD_FAILURE() << "accepted";
        } catch (const error& e) {
            EXPECT_NE(std::string::npos, e.getText().find(c.named)) << e.getText();
        }
        EXPECT_EQ("A=1\n", makeConf());
        EXPECT_FALSE(hasBackup());
    }
}

// A source with a login: make.conf and MASTER_SITES name its site without it;
// the tools' fetch library finds it for that host alone in a private file
// that NETRC names until the restore, which removes it and puts back what the
// operator had set. No variable the library reads for every server is set.
TEST_F(PortsMakeConfTest, ALoginGoesToAHostScopedFileUntilRestoreNotIntoMakeConfOrTheEnvironment)
{
    ::setenv("NETRC", "/root/.netrc-of-the-operator", 1);
    for (const char* name : {"HTTP_AUTH", "FTP_LOGIN", "FTP_PASSWORD"})
        ::unsetenv(name);
    trees.addBuildSources(FileFetcher("http://gu:p%40ss@c.example/y/products.inf3", downloads.path()),
                          test::loadedBuild("p2/build.inf3"));
    root.write("etc/make.conf", "A=1\n");

    configurator->prepareMakeConf();

    const std::string written = makeConf();
    const std::string sites = std::getenv("MASTER_SITES");
    EXPECT_NE(std::string::npos, sites.find("http://c.example/y/")) << sites;
    for (const std::string& text : {written, sites}) {
        EXPECT_EQ(std::string::npos, text.find("p%40ss")) << text;
        EXPECT_EQ(std::string::npos, text.find("gu")) << text;
    }
    for (const char* name : {"HTTP_AUTH", "FTP_LOGIN", "FTP_PASSWORD"})
        EXPECT_EQ(nullptr, std::getenv(name)) << name;
    const std::string netrc = std::getenv("NETRC");
    const boost::filesystem::path directory = boost::filesystem::path(netrc).parent_path();
    EXPECT_EQ(root.file("tmp"), directory.parent_path().string());
    EXPECT_EQ("machine c.example login gu password p@ss\n", root.read(netrc.substr(root.path().size() + 1)));
    struct stat st;
    ASSERT_EQ(0, ::lstat(netrc.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 07777);
    ASSERT_EQ(0, ::lstat(directory.c_str(), &st));
    EXPECT_EQ(0700u, st.st_mode & 07777);

    configurator->restore();
    EXPECT_STREQ("/root/.netrc-of-the-operator", std::getenv("NETRC"));
    EXPECT_FALSE(boost::filesystem::exists(directory));
    ::unsetenv("NETRC");
}

// A login the file cannot hold stops the run before make.conf or any file
// changes; the text names the location without its password.
TEST_F(PortsMakeConfTest, ALoginTheFileCannotHoldIsRefusedBeforeAnythingChanges)
{
    ::unsetenv("NETRC");
    trees.addBuildSources(FileFetcher("http://gu:Pa%20Ss@c.example/y/products.inf3", downloads.path()),
                          test::loadedBuild("p2/build.inf3"));
    root.write("etc/make.conf", "A=1\n");

    const std::string text = thrownText([&] { configurator->prepareMakeConf(); });

    EXPECT_NE(std::string::npos, text.find("c.example")) << text;
    EXPECT_EQ(std::string::npos, text.find("Pa%20Ss")) << text;
    EXPECT_EQ("A=1\n", makeConf());
    EXPECT_FALSE(hasBackup());
    EXPECT_EQ(nullptr, std::getenv("NETRC"));
    EXPECT_TRUE(loginDirectories(root.file("tmp")).empty());
}

// The login file of a run killed before its restore is gone once the next
// run's configurator is made; a live run's own stays, and a link planted under
// the name is not followed.
TEST_F(PortsMakeConfTest, ConstructionRemovesALoginDirectoryAKilledRunLeftOnly)
{
    trees.addBuildSources(FileFetcher("http://gu:pass@c.example/y/products.inf3", downloads.path()),
                          test::loadedBuild("p2/build.inf3"));
    root.write("etc/make.conf", "A=1\n");
    configurator->prepareMakeConf();
    const std::string live = boost::filesystem::path(std::getenv("NETRC")).parent_path().filename().string();
    put("tmp/quillmate_ports_login_k1LLed/netrc", "machine c.example login gu password old\n");
    put("tmp/victim/netrc", "kept\n");
    boost::filesystem::create_directory_symlink(root.file("tmp/victim"), root.file("tmp/quillmate_ports_login_L1nked"));

    BSDPortsConfigurator next(&repository, nullptr, PortsOverride(), &trees, fetcher, nullptr, root.path());

    EXPECT_EQ(std::set<std::string>({live, "quillmate_ports_login_L1nked"}), loginDirectories(root.file("tmp")));
    EXPECT_EQ("kept\n", root.read("tmp/victim/netrc"));
    configurator->restore();
    EXPECT_EQ(std::set<std::string>({"quillmate_ports_login_L1nked"}), loginDirectories(root.file("tmp")));
}

TEST_F(PortsMakeConfTest, RestoreWithoutBackupLeavesMakeConf)
{
    root.write("etc/make.conf", "A=1\n");
    configurator->restore_make_conf();
    EXPECT_EQ("A=1\n", makeConf());
}

TEST_F(PortsMakeConfTest, TemplatesAreCopiedOverALinkWithoutFollowingIt)
{
    BSDPortsConfigurator::template_root = root.file("tmp/extract/archive");
    put("tmp/extract/archive/local/etc/make.conf", "WITH_PRODUCT=yes\n");
    put("tmp/extract/archive/share/mk/orvane.install.mk", "install:\n");
    boost::filesystem::create_directories(root.file("usr/share/mk"));
    root.write("victim", "untouched\n");
    boost::filesystem::create_symlink(root.file("victim"), root.file("usr/share/mk/orvane.install.mk"));

    configurator->installMakeConfTemplate();
    configurator->installOrvaneInstallMk();

    EXPECT_EQ("WITH_PRODUCT=yes\n", root.read("usr/local/etc/make.conf"));
    EXPECT_EQ("install:\n", root.read("usr/share/mk/orvane.install.mk"));
    EXPECT_FALSE(boost::filesystem::is_symlink(root.file("usr/share/mk/orvane.install.mk")));
    EXPECT_EQ("untouched\n", root.read("victim"));
}

TEST_F(PortsMakeConfTest, TemplateThatIsTheTargetStaysAsItIs)
{
    // ports-common installed the files itself: nothing is copied.
    configurator->ports_common_installed = true;
    put("usr/local/etc/make.conf", "FROM_PORTS_COMMON=1\n");
    put("usr/share/mk/orvane.install.mk", "installed:\n");
    configurator->installMakeConfTemplate();
    configurator->installOrvaneInstallMk();
    EXPECT_EQ("FROM_PORTS_COMMON=1\n", root.read("usr/local/etc/make.conf"));
    EXPECT_EQ("installed:\n", root.read("usr/share/mk/orvane.install.mk"));
    EXPECT_TRUE(BSDPortsConfigurator::template_root.empty());
}

TEST_F(PortsMakeConfTest, MissingIncludeDirectoryNamesTheTarget)
{
    BSDPortsConfigurator::template_root = root.file("tmp/extract/archive");
    put("tmp/extract/archive/share/mk/orvane.install.mk", "install:\n");
    // usr/share/mk is not created for the file.
    try {
        configurator->installOrvaneInstallMk();
        ADD_FAILURE() << "copied";
    } catch (const error& e) {
        EXPECT_NE(std::string::npos, e.getText().find("orvane.install.mk to the destination directory " +
                                                      root.file("usr/share/mk/orvane.install.mk")))
            << e.getText();
    }
}

} // namespace
