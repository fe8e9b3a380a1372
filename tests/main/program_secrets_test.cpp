#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/lock.h"
#include "support/installer_run.h"

namespace {

// Runs the real program with passwords in its command line, rc file and
// environment, and looks for them in everything it leaves behind.
class ProgramSecrets : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::InstallerRun::available())
            GTEST_SKIP() << "needs a private mount namespace (root)";
    }

    // The home directory comes from the password database, not from HOME; the
    // configuration folder leads the program to this rc file instead.
    void writeRc(const std::string& text) { std::ofstream(installer.tmpFile("home/.quillmaterc")) << text; }

    // The output, the error output and the log of one run.
    std::string everything(const std::string& arguments, const std::string& environment = std::string())
    {
        const test::InstallerRun::Result result =
            installer.run(arguments, "LC_ALL=C XDG_CONFIG_HOME=/tmp/home " + environment);
        return "stdout:\n" + result.out + "\nstderr:\n" + result.err + "\nlog:\n" + installer.readTmp("quillmate3.log");
    }

    static void expectNoSecret(const std::string& text)
    {
        // Every password of these tests holds this word, so one search finds them all.
        EXPECT_EQ(text.find("Leak"), std::string::npos) << text;
    }

    test::InstallerRun installer;
};

TEST_F(ProgramSecrets, AFullRunShowsNoPassword)
{
    writeRc("SOURCE=http://admin:rcLeak1@host/dist/\n"
            "ADDITIONAL_SOURCE=repodata,5,http://u:rcLeak2@x/,user,rcLeak3\n"
            "ADDITIONAL_SOURCE=\"directory\\x2c6\\x2chttp://y/\\x2cuser\\x2crcLeak4\"\n"
            "PROXY_PASSWORD=rcLeak5\n"
            "Proxy_Password=rcLeak6\n"
            "PROXY_PASWORD=rcLeak7\n"
            "FREEBSD_PORTS_URL=ftp://u:rcLeak8@ports/\n");
    const std::string seen = everything(
        "--truncate-log --debug --check-updates --source http://admin:clLeak1@host/dist/ --proxy-password clLeak2 "
        "--set-option admin_password=clLeak3 --set-option db_pw=clLeak4 "
        "--add-source repodata,7,http://u:clLeak5@z/,user,SOURCE_PW --proxy-user me --proxy-host proxy",
        "SOURCE_PW=envLeak1");
    expectNoSecret(seen);
    // The run did get that far, and shows what it masked.
    EXPECT_NE(seen.find("Command line arguments: "), std::string::npos) << seen;
    EXPECT_NE(seen.find("--source http://admin:***@host/dist/ --proxy-password *** --set-option admin_password=***"),
              std::string::npos)
        << seen;
    EXPECT_NE(seen.find("SourceUrl: original source url is http://admin:***@host/dist/"), std::string::npos) << seen;
    EXPECT_NE(seen.find("'ADDITIONAL_SOURCE' = 'directory,6,http://y/,user,***'"), std::string::npos) << seen;
    // The batch run went as far as the catalogue, which is out of reach here.
    EXPECT_NE(seen.find("products.inf3"), std::string::npos) << seen;
}

TEST_F(ProgramSecrets, RefusedSettingsShowNoPassword)
{
    const std::vector<std::string> rcFiles = {
        "PROXY_PASWORD rcLeak1\n",
        "ADDITIONAL_SOURCE \"repodata\\x2c5\\x2chttp://x/\\x2cuser\\x2crcLeak2\"\n",
        "ADDITIONAL_SOURCE=repodata,0,http://u:rcLeak3@x/,user,rcLeak4\n",
        "ADDITIONAL_SOURCE=repodata,4294967297,http://u:rcLeak5@x/\n",
        "SOURCE \"http://u:rcLeak6\\x40x/\"\n",
    };
    for (const std::string& rc : rcFiles) {
        writeRc(rc);
        const std::string seen = everything("--truncate-log --debug --check-updates");
        expectNoSecret(seen);
        // The rc file was read: its error is reported.
        EXPECT_NE(seen.find("(.quillmaterc)"), std::string::npos) << seen;
        expectNoSecret(everything("--truncate-log --enable-xml-output --check-updates"));
    }
    writeRc("");

    const std::vector<std::string> commandLines = {
        "--Proxy-Password=clLeak1",
        "--proxy-p=clLeak2",
        "--proxy-passwd clLeak3",
        "--set-option 'admin_password clLeak4'",
        "--add-source repodata,0,http://u:clLeak5@x/",
        "--check-updates http://u:clLeak6@x/",
    };
    for (const std::string& words : commandLines) {
        expectNoSecret(everything("--truncate-log --debug " + words));
        expectNoSecret(everything("--truncate-log --enable-xml-output " + words));
    }
}

// The status server outlives the run by many minutes, with the run's argument
// vector: any local user can read it in /proc.
TEST_F(ProgramSecrets, TheStatusServerShowsNoPasswordInItsCommandLine)
{
    everything("--truncate-log --check-updates --source http://admin:clLeak1@host/dist/ --proxy-password clLeak2 "
               "--set-option admin_password=clLeak3 --proxy-password=clLeak4 --proxy-user me --proxy-host proxy");
    const std::string saved = Lock::fileName;
    Lock::fileName = installer.tmpFile("hqt-installer.lock");
    int server = 0;
    for (int i = 0; i < 100 && server == 0; ++i) {
        server = Lock::test(Lock::statusServer);
        if (server == 0)
            usleep(20000);
    }
    Lock::closeFile();
    Lock::fileName = saved;
    ASSERT_GT(server, 0) << "no status server left behind";

    std::ifstream in("/proc/" + std::to_string(server) + "/cmdline", std::ios::binary);
    std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::replace(cmdline.begin(), cmdline.end(), '\0', ' ');
    expectNoSecret(cmdline);
    // The words are still there, passwords overwritten at their own length.
    EXPECT_NE(cmdline.find("--source http://admin:*******@host/dist/ --proxy-password ******* "
                           "--set-option admin_password=******* --proxy-password=******* --proxy-user me"),
              std::string::npos)
        << cmdline;
}

} // namespace
