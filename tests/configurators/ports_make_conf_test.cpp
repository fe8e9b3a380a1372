#include <cstdlib>
#include <memory>
#include <optional>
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

// A source with a login: make.conf and MASTER_SITES name its site without it,
// the tools' fetch library finds it in the environment until the restore,
// which puts back what the operator had set.
TEST_F(PortsMakeConfTest, ALoginGoesToTheEnvironmentUntilRestoreNotIntoMakeConf)
{
    ::setenv("HTTP_AUTH", "basic:*:operator:own", 1);
    ::unsetenv("FTP_LOGIN");
    ::unsetenv("FTP_PASSWORD");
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
    EXPECT_STREQ("basic:*:gu:p@ss", std::getenv("HTTP_AUTH"));
    EXPECT_EQ(nullptr, std::getenv("FTP_LOGIN"));

    configurator->restore();
    EXPECT_STREQ("basic:*:operator:own", std::getenv("HTTP_AUTH"));
    ::unsetenv("HTTP_AUTH");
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
