#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "common/error.h"
#include "common/messages.h"
#include "common/options.h"
#include "main/rc_file.h"
#include "option_sources_fixture.h"
#include "common/own_file.h"
#include "support/failure.h"
#include "support/hostile_entries.h"
#include "support/log_capture.h"

namespace {

class RcFile : public test::OptionSourcesTest {
protected:
    // Writes `text` as the home directory's rc file and reads it into `options`;
    // the failure text, or "" on success.
    std::string read(const std::string& text, error* failure = nullptr)
    {
        home.write(".quillmaterc", text);
        options = Options();
        const std::string result = test::failureOf([&] { readRcFile(options, home.path()); }, failure);
        return result == "no failure" ? "" : result;
    }

    void makeDir(const std::string& name) { boost::filesystem::create_directories(home.file(name)); }

    Options options;
};

TEST_F(RcFile, IsFoundInTheConfigFolderFirst)
{
    EXPECT_EQ(findRcFile(home.path()), "");

    home.write(".quillmaterc", "");
    EXPECT_EQ(findRcFile(home.path()), home.file(".quillmaterc"));

    makeDir(".config");
    home.write(".config/.quillmaterc", "");
    EXPECT_EQ(findRcFile(home.path()), home.file(".config/.quillmaterc"));

    makeDir("cfg");
    home.write("cfg/.quillmaterc", "");
    setenv("XDG_CONFIG_HOME", "cfg", 1);
    EXPECT_EQ(findRcFile(home.path()), home.file("cfg/.quillmaterc"));

    setenv("XDG_CONFIG_HOME", home.file("cfg").c_str(), 1);
    EXPECT_EQ(findRcFile(home.path()), home.file("cfg/.quillmaterc"));

    // Set but empty: the home directory itself is the configuration folder.
    setenv("XDG_CONFIG_HOME", "", 1);
    EXPECT_EQ(findRcFile(home.path()), home.path() + "//.quillmaterc");

    // A folder of that name is no rc file; the home directory's file is next.
    setenv("XDG_CONFIG_HOME", "other", 1);
    makeDir("other/.quillmaterc");
    EXPECT_EQ(findRcFile(home.path()), home.file(".quillmaterc"));
}

TEST_F(RcFile, FilesNotRootsOwnAreIgnoredWithAWarning)
{
    const std::string path = home.file(".quillmaterc");
    for (const char* kind : test::hostileKinds) {
        // A folder is no rc file at all: the search passes it by.
        if (std::string(kind) == "directory")
            continue;
        test::plantHostile(kind, path, "SOURCE=http://elsewhere/\n", maxOwnFileSize);
        test::LogCapture log(0);
        test::Deadline deadline(20);
        options = Options();
        EXPECT_EQ(test::failureOf([&] { readRcFile(options, home.path()); }), "no failure") << kind;
        EXPECT_EQ(options.source.text(), Options().source.text()) << kind;
        EXPECT_EQ(log.text().rfind("Warning: " + path + " is ignored: ", 0), 0u) << kind << ": " << log.text();
    }

    boost::filesystem::remove_all(path + ".target");
    boost::filesystem::remove(path);
    ASSERT_EQ(read("SOURCE=http://mirrorhost/dist\n"), "");
    EXPECT_EQ(options.source.text(), "http://mirrorhost/dist/");
}

TEST_F(RcFile, SetsTheOptionsOfEveryKey)
{
    ASSERT_EQ(read("# every key\n"
                   "SOURCE_TYPE=ignored\n"
                   "SOURCE=http://mirrorhost/dist\n"
                   "USE_ORVANE_UPDATES=no\n"
                   "ADDITIONAL_SOURCE=repodata,1,http://repo/a\n"
                   "ADDITIONAL_SOURCE=directory,2,/srv/b,user,pw\n"
                   "FREEBSD_PORTS_URL=pu\nFREEBSD_PORTS_INDEX_URL=piu\nFREEBSD_MASTER_SITE=ms\nFREEBSD_PKG_SITES=ps\n"
                   "PORTUPGRADE_ARGS=\"-a -b\"\n"
                   "TARGET=/srv/target\n"
                   "PROXY_HOST=ph\nPROXY_PORT=8080\nPROXY_USER=pu\nPROXY_PASSWORD=pp\n"
                   "ALLOW_KERNEL_INSTALL=yes\nUPGRADE_SYSTEM_PACKAGES=YES\nREMOVE_PACKAGES_TREE=yes\nSKIP_EXAMINE=yes\n"
                   "DO_CVSUP=whatever\nSUPFILE_OR_URL=x\nCVSUP_HOST=ch\nNOTIFY_EMAIL=a@b\n"
                   "HOLD_PACKAGES=kernel*,\"glibc x\"\nHOLD_PACKAGES=perl\n"
                   "CLEAR_SCREEN=no\nTRUNCATE_LOG=yes\nSEPARATE_LOGS=yes\nSEND_EXECUTION_SUMMARY=anything\n"
                   "ALLOW_TO_USE_UP2DATE=NO\nUSE_EXISTING_PORTS=yes\nDEBUG=yes\nUSE_YUM=yes\nCHECK_DISK_SPACE=no\n"
                   "OVERRIDE_OS_NAME=n\nOVERRIDE_OS_VENDOR=v\nOVERRIDE_OS_VERSION=1\nOVERRIDE_OS_ARCH=a\n"
                   "OVERRIDE_ENVIRONMENT=e\n"
                   "APT_KEYRING=/srv/keys/product.gpg\n"
                   "RELEASE_TIERS_FILTER=stable,,beta\n"),
              "");
    EXPECT_EQ(options.source.text(), "http://mirrorhost/dist/");
    EXPECT_FALSE(options.useOrvaneUpdates);
    ASSERT_EQ(options.additionalSources.size(), 2u);
    EXPECT_EQ(options.additionalSources[1].url + options.additionalSources[1].user
                  + options.additionalSources[1].password,
              "/srv/buserpw");
    EXPECT_EQ(options.freebsdPortsUrl + options.freebsdPortsIndexUrl + options.freebsdMasterSite
                  + options.freebsdPkgSites,
              "pupiumsps");
    EXPECT_EQ(options.portupgradeArgs, "-a -b");
    EXPECT_EQ(options.target, "/srv/target");
    EXPECT_EQ(options.proxyHost + options.proxyUser + options.proxyPassword, "phpupp");
    EXPECT_EQ(options.proxyPort, 8080);
    EXPECT_TRUE(options.allowKernelInstall && options.upgradeSystemPackages && options.forceRemovePackagesTree
                && options.skipComponentsCheck);
    EXPECT_EQ(options.cvsupHost, "ch");
    EXPECT_EQ(options.notifyEmail, "a@b");
    EXPECT_EQ(options.holdPackages, (std::vector<std::string>{"kernel*", "glibc x", "perl"}));
    EXPECT_TRUE(noClearScreen);
    EXPECT_TRUE(options.truncateLog && options.separateLogs && options.debug && options.useYum);
    EXPECT_EQ(options.aptKeyring, "/srv/keys/product.gpg");
    EXPECT_FALSE(options.allowUp2date);
    EXPECT_FALSE(options.checkDiskSpace);
    EXPECT_EQ(Opsys::override_name + Opsys::override_vendor + Opsys::override_version + Opsys::override_arch
                  + Opsys::override_environment,
              "nv1ae");
    EXPECT_EQ(options.releaseTiers, (std::vector<std::string>{"stable", "", "beta"}));
    EXPECT_FALSE(options.releaseTiersDefault);
}

TEST_F(RcFile, ValuesFollowTheLineSyntax)
{
    ASSERT_EQ(read("PROXY_HOST = \"proxy host\" # the proxy\n"
                   "NOTIFY_EMAIL=a  b # who\n"
                   "TARGET=\"/a\"/b\n"
                   "CVSUP_HOST=x\"y\n"
                   "PROXY_PORT=abc\n"),
              "");
    EXPECT_EQ(options.proxyHost, "proxy host");
    EXPECT_EQ(options.notifyEmail, "a  b");
    EXPECT_EQ(options.target, "/a/b");
    EXPECT_EQ(options.cvsupHost, "x\"y");
    EXPECT_EQ(options.proxyPort, 0);
}

TEST_F(RcFile, AProxyPortOutsideTheRangeIsKeptWithAWarning)
{
    const struct {
        const char* line;
        int port;
        bool warned;
    } cases[] = {{"PROXY_PORT=-5\n", -5, true}, {"PROXY_PORT=99999\n", 99999, true}, {"PROXY_PORT=8080\n", 8080, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        test::LogCapture log(0);
        ASSERT_EQ(read(c.line), "");
        EXPECT_EQ(c.port, options.proxyPort);
        const std::string warning =
            "Warning: the proxy port " + std::to_string(c.port) + " of PROXY_PORT is outside 1-65535\n";
        EXPECT_EQ(c.warned, log.text().find(warning) != std::string::npos) << log.text();
    }
}

TEST_F(RcFile, YesNoKeysAcceptOnlyFourWords)
{
    ASSERT_EQ(read("DEBUG=yes\n"), "");
    EXPECT_TRUE(options.debug);
    ASSERT_EQ(read("DEBUG=YES\nDEBUG=NO\n"), "");
    EXPECT_FALSE(options.debug);

    for (const char* word : {"Yes", "true", "1", "y"}) {
        error e;
        EXPECT_EQ(read(std::string("DEBUG=") + word + "\n", &e), formatMessage("err_bool_val", word, "DEBUG") + "\n");
        EXPECT_EQ(e.getClass(), error::e_user);
    }
    EXPECT_NE(read("USE_EXISTING_PORTS=maybe\n"), "");
}

TEST_F(RcFile, TierKeysDisableFilteringOnlyForYes)
{
    for (const char* key : {"SHOW_ALL_RELEASES", "SHOW_ALL_VERSIONS", "DISABLE_RELEASE_TIERS_FILTER"}) {
        ASSERT_EQ(read(std::string(key) + "=no\n"), "");
        EXPECT_EQ(options.releaseTiers.size(), 3u) << key;
        EXPECT_TRUE(options.releaseTiersDefault) << key;
        ASSERT_EQ(read(std::string(key) + "=yes\n"), "");
        EXPECT_TRUE(options.releaseTiers.empty()) << key;
        EXPECT_FALSE(options.releaseTiersDefault) << key;
    }
}

TEST_F(RcFile, UnknownKeysAreLoggedAndSkipped)
{
    test::LogCapture log(0);
    ASSERT_EQ(read("FOO=bar\nTARGET=/t\n"), "");
    EXPECT_EQ(options.target, "/t");
    EXPECT_NE(log.text().find(Messages::getMessage("err_rc_param") + "'FOO' = '***'\n"), std::string::npos)
        << log.text();
}

TEST_F(RcFile, LogsWhereItLooked)
{
    test::LogCapture log(2);
    readRcFile(options, home.path());
    EXPECT_EQ(log.text(), "Try to find rcfile...\nQuillmate rcfile not found.\n");

    home.write(".quillmaterc", "TARGET=/t\n");
    log.clear();
    readRcFile(options, home.path());
    EXPECT_EQ(log.text(), "Try to find rcfile...\nQuillmate found rcfile at " + home.file(".quillmaterc")
                              + "\nOption from rc file:: 'TARGET' = '/t'\n");
}

TEST_F(RcFile, BadLinesEndTheReading)
{
    struct Case {
        const char* line;
        std::string text;
    } cases[] = {
        {"1KEY=x", Messages::getMessage("err_rc_param")},
        {"TARGET", formatMessage("err_rc_line", "TARGET")},
        {"TARGET /t", formatMessage("err_rc_eqsign", "TARGET /t")},
        {"TARGET=   ", formatMessage("err_rc_value", "TARGET=   ")},
        {"TARGET=\"/t", Messages::getMessage("err_noquote_closed")},
        {"ADDITIONAL_SOURCE=repodata,0,http://x,user,pw",
         formatMessage("err_src_args", "repodata,0,http://x,user,***") + "\n"
             + Messages::getMessage("err_src_priority")},
        {"HOLD_PACKAGES=a b",
         Messages::getMessage("err_holdpkgs_list") + "\n" + Messages::getMessage("err_csv_no_quote")},
    };
    for (const Case& c : cases) {
        error e;
        EXPECT_EQ(read(std::string("PROXY_HOST=first\n") + c.line + "\nNOTIFY_EMAIL=after\n", &e), c.text + "\n")
            << c.line;
        EXPECT_EQ(options.proxyHost, "first");
        EXPECT_EQ(options.notifyEmail, "") << c.line;
        EXPECT_EQ(e.getState(), error::s_stable);
    }
}

TEST_F(RcFile, PasswordsStayOutOfTheLogAndErrors)
{
    test::LogCapture log(3);
    ASSERT_EQ(read("PROXY_PASSWORD=s3cret\nADDITIONAL_SOURCE=repodata,5,http://x,user,s3cret\n"), "");
    EXPECT_EQ(options.proxyPassword, "s3cret");
    EXPECT_EQ(options.additionalSources.at(0).password, "s3cret");
    EXPECT_EQ(log.text().find("s3cret"), std::string::npos) << log.text();
    EXPECT_NE(log.text().find("Option from rc file:: 'PROXY_PASSWORD' = '***'"), std::string::npos);
    EXPECT_NE(log.text().find("'ADDITIONAL_SOURCE' = 'repodata,5,http://x,user,***'"), std::string::npos);

    for (const char* line : {"PROXY_PASSWORD s3cret", "  PROXY_PASSWORD # s3cret",
                             "ADDITIONAL_SOURCE x,1,u,user,s3cret", "ADDITIONAL_SOURCE=x,0,u,user,s3cret",
                             "ADDITIONAL_SOURCE \"x\\x2c1\\x2cu\\x2cuser\\x2cs3cret\"",
                             "ADDITIONAL_SOURCE=\"x\\x2c0\\x2cu\\x2cuser\\x2cs3cret\"",
                             "ADDITIONAL_SOURCE=x,0,http://admin:s3cret@host/", "SOURCE \"http://a:s3cret\\x40h/\"",
                             "Proxy_Password s3cret", "PROXY_PASWORD s3cret"}) {
        const std::string text = read(std::string(line) + "\n");
        EXPECT_NE(text, "");
        EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
    }
    EXPECT_EQ(read("PROXY_PASSWORD s3cret\n"), formatMessage("err_rc_eqsign", "PROXY_PASSWORD ***") + "\n");
    EXPECT_EQ(read("TARGET /t\n"), formatMessage("err_rc_eqsign", "TARGET /t") + "\n");
}

// Keys we do not know may be misspelt password keys; URLs of any key lose their password.
TEST_F(RcFile, NoValueOfAnUnknownKeyAndNoUrlPasswordIsLogged)
{
    test::LogCapture log(3);
    ASSERT_EQ(read("Proxy_Password=s3cret\nPROXY_PASWORD=s3cret\nSOURCE=http://admin:s3cret@host/dist/\n"
                   "ADDITIONAL_SOURCE=\"repodata\\x2c5\\x2chttp://u:s3cret@x/\\x2cuser\\x2cs3cret\"\n"),
              "");
    EXPECT_EQ(options.additionalSources.at(0).password, "s3cret");
    EXPECT_EQ(log.text().find("s3cret"), std::string::npos) << log.text();
    EXPECT_NE(log.text().find(Messages::getMessage("err_rc_param") + "'PROXY_PASWORD' = '***'"), std::string::npos)
        << log.text();
    EXPECT_NE(log.text().find("'ADDITIONAL_SOURCE' = 'repodata,5,http://u:***@x/,user,***'"), std::string::npos)
        << log.text();
    EXPECT_NE(log.text().find("SourceUrl: original source url is http://admin:***@host/dist/"), std::string::npos)
        << log.text();
}

TEST_F(RcFile, EnvironmentFollowsTheRcFile)
{
    ASSERT_EQ(read("DEBUG=no\n"), "");
    setenv("ORVANE_INSTALLER_DEBUG", "", 1);
    setenv("QM_WEB_UI_DEFAULT_PAGE_OVERRIDE", "components", 1);
    setenv("QUILLMATE_STATUS_COOKIE", "c00kie", 1);
    readEnvironment(options);
    EXPECT_TRUE(options.debug);
    EXPECT_EQ(options.webDefaultPage, "components");
    EXPECT_EQ(options.statusCookie, "c00kie");

    Options plain;
    unsetenv("ORVANE_INSTALLER_DEBUG");
    unsetenv("QM_WEB_UI_DEFAULT_PAGE_OVERRIDE");
    unsetenv("QUILLMATE_STATUS_COOKIE");
    readEnvironment(plain);
    EXPECT_FALSE(plain.debug);
    EXPECT_EQ(plain.webDefaultPage + plain.statusCookie, "");
}

} // namespace
