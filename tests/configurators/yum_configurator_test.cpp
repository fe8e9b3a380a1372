#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/messages.h"
#include "configurators/yum_fixture.h"
#include "configurators/yum_helper_script.h"
#include "installers/install_yum.h"
#include "packages/package.h"
#include "support/failure.h"
#include "support/file_size_limit.h"
#include "support/option_like_names.h"

namespace {

using test::YumTest;

const char* const repoFile = "etc/yum.repos.d/quillmate-sources.repo";
const char* const helperFile = "usr/local/hqt/bin/yum_install";
const char* const header = "\n"
                           "## This is temporary appended by Brimcore from Dravik for \n"
                           "## specify source of product's packages for yum.\n";

std::string section(const std::string& name, const std::string& kind, const std::string& url)
{
    return "[" + name + "-" + kind + "]\nname=Brimcore product " + name + " " + kind + "\nbaseurl=" + url +
           "\nenabled=0\ngpgcheck=0\n\n";
}

int modeOf(const std::string& path)
{
    struct stat s;
    return ::stat(path.c_str(), &s) == 0 ? static_cast<int>(s.st_mode & 07777) : -1;
}

class YumConfiguratorTest : public YumTest {};

TEST_F(YumConfiguratorTest, TheRepositoryFileNamesBuildAndThirdpartyDirectoriesOnce)
{
    addBuild("panel-8.6", "prod", "updates", "thirdparty");
    addBuild("panel-8.6", "again");
    addBuild("local-1", "tree", "", "", &localFetcher);
    make().doConfigureSystem();

    EXPECT_EQ(root.read(repoFile),
              header + section("panel-8.6", "dist", "http://updates.example.com/prod/dist/") +
                  section("panel-8.6", "thirdparty", "http://updates.example.com/prod/thirdparty/") +
                  section("local-1", "dist", "file:///srv/prod/tree/dist/"));
    EXPECT_EQ(configurator->repoIds, (std::set<std::string>{"local-1-dist", "panel-8.6-dist", "panel-8.6-thirdparty"}));
    EXPECT_EQ(modeOf(root.file(repoFile)), 0600);
    EXPECT_EQ(root.read(helperFile), yumHelperScript());
    EXPECT_EQ(modeOf(root.file(helperFile)), 0700);

    configurator->restore();
    EXPECT_FALSE(has(root.file(repoFile)));
    EXPECT_TRUE(has(root.file(helperFile))) << "the helper stays";
    configurator->restore();
}

// A source location with a password: the file that names it is root's alone,
// also when written anew over an earlier one.
TEST_F(YumConfiguratorTest, ARepositoryFileWithAPasswordIsReadByRootAlone)
{
    FileFetcher withPassword("http://joe:s3cret@updates.example.com/products.inf3", target.path());
    addBuild("panel-8.6", "prod", "", "", &withPassword);
    root.write(repoFile, "an earlier run's\n");
    ::chmod(root.file(repoFile).c_str(), 0644);
    YumConfigurator& yum = make();
    yum.doConfigureSystem();
    EXPECT_EQ(root.read(repoFile), header + section("panel-8.6", "dist", "http://joe:s3cret@updates.example.com/prod/dist/"));
    EXPECT_EQ(modeOf(root.file(repoFile)), 0600);
    yum.reconfigureSources();
    EXPECT_EQ(modeOf(root.file(repoFile)), 0600);
    yum.restore();
    EXPECT_FALSE(has(root.file(repoFile)));
}

TEST_F(YumConfiguratorTest, WithoutUpdateServerSourcesOnlyTheHeaderIsWritten)
{
    manager.addAdditionalSource({{"directory", 0, "/srv/extra", "", ""}}, target.path());
    make().doConfigureSystem();
    EXPECT_EQ(root.read(repoFile), header);
    EXPECT_TRUE(configurator->repoIds.empty());
}

TEST_F(YumConfiguratorTest, ReconfiguringWritesTheFileAnewForTheCurrentSources)
{
    addBuild("r1", "one");
    make().doConfigureSystem();
    addBuild("r2", "two", "", "tp");
    configurator->reconfigureSources();
    EXPECT_EQ(root.read(repoFile), header + section("r1", "dist", "http://updates.example.com/one/dist/") +
                                       section("r2", "dist", "http://updates.example.com/two/dist/") +
                                       section("r2", "thirdparty", "http://updates.example.com/two/tp/"));
    EXPECT_EQ(configurator->repoIds, (std::set<std::string>{"r1-dist", "r2-dist", "r2-thirdparty"}));
}

TEST_F(YumConfiguratorTest, ALineBreakInASourceIsRefusedBeforeTheFileIsTouched)
{
    const struct {
        const char* release;
        const char* dir;
        const char* named;
    } cases[] = {
        {"r1\n[evil]\nbaseurl=http://evil/", "prod", "\"r1\\x0a[evil]\\x0abaseurl=http://evil/\""},
        {"r1", "pr\nenabled=1\nod", "\"http://updates.example.com/pr\\x0aenabled=1\\x0aod/dist/\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.release);
        test::TempDir fresh;
        root.write(repoFile, "earlier\n");
        SourceManager sources(&env.repository, kinds());
        const boost::shared_ptr<Build> b = test::loadedBuild(std::string(c.dir) + "/centos5.inf3");
        b->_inf->_release_id = c.release;
        sources.addBuildSources(fetcher, b);
        YumConfigurator yum("", &sources, &env.repository, root.path());
        EXPECT_EQ(test::failureOf([&] { yum.doConfigureSystem(); }),
                  formatMessage("err_yum_source_break", c.named) + "\n");
        EXPECT_EQ(root.read(repoFile), "earlier\n");
    }
}

TEST_F(YumConfiguratorTest, AFileThatCannotBeWrittenFails)
{
    boost::filesystem::remove_all(root.file("etc/yum.repos.d"));
    root.write("etc/yum.repos.d", "a file where the directory should be");
    error e;
    const std::string text = test::failureOf([&] { make().doConfigureSystem(); }, &e);
    EXPECT_EQ(text.compare(0, 20, formatMessage("err_filewrite1", root.file(repoFile), "").substr(0, 20)), 0) << text;
    EXPECT_NE(text.find(root.file(repoFile)), std::string::npos) << text;
    EXPECT_EQ(e.getClass(), error::e_system);
}

// A full disk after the repository file: the pass takes its file back before
// the error goes on, since a failed configure is never restored.
TEST_F(YumConfiguratorTest, AHelperThatCannotBeWrittenTakesTheRepositoryFileBack)
{
    addBuild("r1", "one");
    const struct {
        const char* what;
        const char* before;
    } cases[] = {
        {"no file before", nullptr},
        {"a file left by an interrupted run", "[left]\nbaseurl=http://old/\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boost::filesystem::remove(root.file(repoFile));
        boost::filesystem::remove(root.file(helperFile));
        if (c.before)
            root.write(repoFile, c.before);
        YumConfigurator& yum = make();
        std::string text;
        {
            test::FileSizeLimit full(yumHelperScript().size() / 2);
            text = test::failureOf([&] { yum.configure(); });
        }
        EXPECT_NE(text.find(root.file(helperFile)), std::string::npos) << text;
        EXPECT_FALSE(yum.configured);
        if (c.before)
            EXPECT_EQ(root.read(repoFile), c.before);
        else
            EXPECT_FALSE(has(root.file(repoFile)));
        EXPECT_TRUE(yum.repoIds.empty());
    }
}

TEST_F(YumConfiguratorTest, AFailedReconfigurationPutsTheEarlierFileAndIdsBack)
{
    addBuild("r1", "one");
    YumConfigurator& yum = make();
    yum.configure();
    const std::string earlier = root.read(repoFile);
    addBuild("r2", "two");
    boost::filesystem::remove(root.file(helperFile));
    {
        test::FileSizeLimit full(yumHelperScript().size() / 2);
        EXPECT_NE(test::failureOf([&] { yum.reconfigureSources(); }), "no failure");
    }
    EXPECT_EQ(root.read(repoFile), earlier);
    EXPECT_EQ(yum.repoIds, (std::set<std::string>{"r1-dist"}));
}

TEST_F(YumConfiguratorTest, ThePluginIsInstalledOnlyWhenItsConfigurationIsMissing)
{
    make().doConfigureSystem();
    EXPECT_EQ(calls(), "yum [-y] [install] [yum-priorities]\n"
                       "chcon [system_u:object_r:rpm_exec_t:s0] [" + root.file(helperFile) + "]\n"
                       "yum [clean] [all]\n");

    ::unlink(tools.file("calls").c_str());
    boost::filesystem::create_directories(root.file("etc/yum/pluginconf.d"));
    root.write("etc/yum/pluginconf.d/priorities.conf", "[main]\nenabled=1\n");
    test::LogCapture log(3);
    // Failing commands change nothing.
    tools.write("chcon.status", "1");
    tools.write("clean.status", "1");
    configurator->doConfigureSystem();
    EXPECT_EQ(calls(), "chcon [system_u:object_r:rpm_exec_t:s0] [" + root.file(helperFile) + "]\n"
                       "yum [clean] [all]\n");
    EXPECT_NE(log.text().find("Yum priorities plugin is already installed\n"), std::string::npos);
}

TEST_F(YumConfiguratorTest, TheBackEndGetsTheHelperAndTheRepositories)
{
    addBuild("r1", "one", "", "tp");
    make().doConfigureSystem();
    std::unique_ptr<Installer> backEnd(configurator->createInstaller(nullptr));
    InstallYum* yum = dynamic_cast<InstallYum*>(backEnd.get());
    ASSERT_NE(yum, nullptr);
    yum->logFile = "/tmp/q.log";
    yum->debug = false;
    EXPECT_EQ(yum->helperCommand("-p", {"a"}, {}),
              root.file(helperFile) + " -e r1-dist -e r1-thirdparty -p -l /tmp/q.log -i a");
}

TEST_F(YumConfiguratorTest, YumInfoGivesTheLastVersionAndRelease)
{
    const struct {
        const char* output;
        int status;
        const char* version;
    } cases[] = {
        {"Name    : httpd\nVersion : 2.2.3\nRelease : 31.el5\n", 0, "2.2.3-31.el5"},
        {"Name : httpd\nVersion : 2.2.3\n", 0, "2.2.3"},
        // Installed first, then the newer one available.
        {"Installed Packages\nName : httpd\nVersion : 2.2.3\nRelease : 31.el5\n"
         "Available Packages\nName : httpd\nVersion : 2.2.15\nRelease : 5.el5\n",
         0, "2.2.15-5.el5"},
        {"Release : 1\n", 0, nullptr},
        {"", 0, nullptr},
        {"Version : 1.0\n", 1, nullptr},
    };
    make();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        tools.write("info.out", c.output);
        tools.write("info.status", std::to_string(c.status));
        std::unique_ptr<Package> found(configurator->lookupPackage("httpd"));
        if (!c.version) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->getVersion().toString(), c.version);
        EXPECT_EQ(found->getType(), 'u');
        EXPECT_EQ(found->getFileName(), "package_from_yum_info");
    }
}

TEST_F(YumConfiguratorTest, YumInfoTakesAHostileNameAsOneWord)
{
    EXPECT_EQ(YumConfigurator::infoCommand("httpd"), "env LANG=C LC_ALL=C yum info -- httpd 2>/dev/null");
    const struct {
        const char* name;
        const char* word;
    } cases[] = {
        {"", "''"},
        {"a b", "'a b'"},
        {"it's", "'it'\\''s'"},
        {"$(touch pwned)", "'$(touch pwned)'"},
        {"a\nb", "'a\nb'"},
    };
    make();
    for (const auto& c : cases) {
        EXPECT_EQ(YumConfigurator::infoCommand(c.name),
                  std::string("env LANG=C LC_ALL=C yum info -- ") + c.word + " 2>/dev/null");
        ::unlink(tools.file("calls").c_str());
        std::unique_ptr<Package> found(configurator->lookupPackage(c.name));
        EXPECT_EQ(calls(), std::string("yum [info] [--] [") + c.name + "]\n");
    }
    EXPECT_FALSE(has("pwned"));
}

// dnf playing yum reads an option even after "info": such a name is refused
// as on Debian, and yum never starts.
TEST_F(YumConfiguratorTest, AnOptionLikeNameIsRefusedBeforeYumRuns)
{
    make();
    for (const char* name : test::optionLikeNames) {
        SCOPED_TRACE(name);
        EXPECT_EQ(test::failureOf([&] { std::unique_ptr<Package>(configurator->lookupPackage(name)); }),
                  test::optionLikeRefusal(name));
    }
    EXPECT_EQ(calls(), "");
}

TEST_F(YumConfiguratorTest, TheConfigurationCheckGivesTheHelpersWarnings)
{
    const struct {
        const char* body;
        std::string result;
    } cases[] = {
        {"exit 0", ""},
        {"echo 'WARNING: base is absent' >&2; echo resolved; exit 0", "WARNING: base is absent\n"},
        {"echo 'Error: no luck' >&2; exit 1",
         "Failed to check system configuration - Yum utility finished with errors. Installation may fail.\n"
         "Error: no luck\n"},
        // The shell that runs the helper is the child the check waits for.
        {"kill -KILL $PPID",
         "Failed to check system configuration - Yum utility didn't exit cleanly. Installation may fail.\n"},
    };
    make();
    boost::filesystem::create_directories(root.file("usr/local/hqt/bin"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const std::string helper =
            root.write(helperFile, "#!/bin/sh\necho \"$@\" >\"$0.args\"\n" + std::string(c.body) + "\n");
        ::chmod(helper.c_str(), 0700);
        EXPECT_EQ(configurator->doCheckConfiguration(), c.result);
        EXPECT_EQ(root.read(std::string(helperFile) + ".args"), "-s -l " + Log::getFileName() + "\n");
    }
}

} // namespace
