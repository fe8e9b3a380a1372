#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/lock.h"
#include "common/messages.h"
#include "support/lock_holder.h"
#include "support/installer_run.h"

namespace {

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::InstallerRun::available())
            GTEST_SKIP() << "needs a private mount namespace (root)";
        Messages::setLocale("en_US");
    }

    test::InstallerRun installer;
    const std::string english = "LC_ALL=C";
};


TEST_F(ProgramTest, OneShotAnswers)
{
    auto bare = installer.run("--print-version-of-this-binary", english);
    EXPECT_EQ(bare.status, 0);
    EXPECT_EQ(bare.out, "3.14.0\n");

    auto version = installer.run("--version", english);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "Brimcore Installer 3.14.0 (built on 2012-09-10 16:45)\n");

    auto help = installer.run("--help", english);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, Messages::getMessage("usage10") + Messages::getMessage("usage20") +
                            Messages::getMessage("usage30"));

    // None of them takes the lock or opens the log file.
    EXPECT_FALSE(boost::filesystem::exists(installer.tmpFile("quillmate3.log")));
}

TEST_F(ProgramTest, UnknownOptionIsATextErrorOrAnXmlAnswer)
{
    auto text = installer.run("--no-such-option", english);
    EXPECT_EQ(text.status, 1);
    EXPECT_EQ(text.out.substr(0, 8), "\nERROR: ") << text.out;

    auto xml = installer.run("--enable-xml-output --no-such-option", english);
    EXPECT_EQ(xml.status, 0);
    std::ofstream(installer.tmpFile("answer.xml")) << xml.out;
    EXPECT_EQ(std::system(("xmllint --noout " + installer.tmpFile("answer.xml")).c_str()), 0) << xml.out;
    EXPECT_NE(xml.out.find("status=\"error\""), std::string::npos) << xml.out;
    EXPECT_NE(xml.out.find("error_class=\"user\""), std::string::npos) << xml.out;
}

TEST_F(ProgramTest, ErrorAnswerIsWellFormedWhateverTheValuesHold)
{
    // A control character, bytes that are not UTF-8 and the text of a reference
    // to a control character, all in an unknown argument.
    auto xml = installer.run("--enable-xml-output 'a\x01" "b\xff" "c&#x1;d&#x'", english);
    EXPECT_EQ(xml.status, 0);
    std::ofstream(installer.tmpFile("answer.xml")) << xml.out;
    EXPECT_EQ(std::system(("xmllint --noout " + installer.tmpFile("answer.xml")).c_str()), 0) << xml.out;
    EXPECT_NE(xml.out.find("ab\xEF\xBF\xBD" "c&amp;#x1;d&amp;#x"), std::string::npos) << xml.out;
}

TEST_F(ProgramTest, BrokenRcFileAnswersInXmlWhenAsked)
{
    // The home directory comes from the password database: the rc file is
    // found through the configuration directory instead.
    installer.root.write("home/.quillmaterc", "TARGET=\"/t\n");
    const std::string environment = english + " XDG_CONFIG_HOME=/tmp/home";
    auto text = installer.run("--check-updates", environment);
    EXPECT_EQ(text.status, 1);
    EXPECT_EQ(text.out.substr(0, 8), "\nERROR: ") << text.out;
    EXPECT_NE(text.out.find(Messages::getMessage("err_noquote_closed")), std::string::npos) << text.out;

    // The option may come anywhere, abbreviated as getopt allows.
    for (const char* arguments : {"--enable-xml-output --check-updates", "--check-updates --enable-xml"}) {
        auto xml = installer.run(arguments, environment);
        EXPECT_EQ(xml.status, 0) << arguments;
        EXPECT_EQ(xml.out.rfind("<?xml ", 0), 0u) << arguments << "\n" << xml.out;
        std::ofstream(installer.tmpFile("answer.xml")) << xml.out;
        EXPECT_EQ(std::system(("xmllint --noout " + installer.tmpFile("answer.xml")).c_str()), 0) << xml.out;
        EXPECT_NE(xml.out.find("status=\"error\""), std::string::npos) << xml.out;
        EXPECT_NE(xml.out.find("error_class=\"user\""), std::string::npos) << xml.out;
        EXPECT_NE(xml.out.find(Messages::getMessage("err_noquote_closed")), std::string::npos) << xml.out;
    }

    // An option argument that only looks like the option asks for nothing.
    auto argument = installer.run("--notify-email --enable-xml-output", environment);
    EXPECT_EQ(argument.status, 1);
    EXPECT_EQ(argument.out.substr(0, 8), "\nERROR: ") << argument.out;
    EXPECT_NE(argument.out.find(Messages::getMessage("err_noquote_closed")), std::string::npos) << argument.out;
}

TEST_F(ProgramTest, WebModeEndsAtStartWhenItsServerCannotStart)
{
    // The backend runs; the web server child cannot use the certificate and
    // ends at once, which the launcher reports as a failed start.
    std::ofstream(installer.tmpFile("broken.pem")) << "not a certificate\n";
    auto result = installer.run("--web-interface --ssl-cert /tmp/broken.pem", english);
    EXPECT_EQ(result.status, 1) << result.out;
    const std::string log = installer.readTmp("quillmate3.log");
    EXPECT_NE(log.find("The web server cannot use the certificate /tmp/broken.pem"), std::string::npos) << log;
    EXPECT_NE(result.out.find("Can't start build-in web-server"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("internal error"), std::string::npos) << result.out;
}

TEST_F(ProgramTest, AWebServerKilledAfterItsStartEndsTheRunWithASystemError)
{
    // Once the address is announced, the web server child is killed.
    installer.setup = "{ ( while ! grep -q 'Please visit' /tmp/quillmate3.log 2>/dev/null; do sleep 0.1; done; "
                      "kill -9 \\$(sed -n 's/.*web server PID: //p' /tmp/quillmate3.log | head -n 1) ) & }";
    auto result = installer.run("--web-interface --without-ssl --disable-browser --source /tmp/nowhere", english);
    const std::string log = installer.readTmp("quillmate3.log");
    EXPECT_EQ(result.status, 1) << result.out << log;
    EXPECT_NE(result.out.find("The web server ended unexpectedly (signal 9)."), std::string::npos) << result.out;
    EXPECT_NE(log.find("Error: The web server ended unexpectedly (signal 9)."), std::string::npos) << log;
    EXPECT_EQ(log.find(Messages::getMessage("webinterface_exit_by_timeout")), std::string::npos) << log;
}

TEST_F(ProgramTest, TheConsoleWizardEndsAtTheEndOfItsInput)
{
    // No arguments: the wizard's welcome page reads a closed input.
    auto result = installer.run("", english);
    EXPECT_EQ(result.status, 1) << result.out;
    EXPECT_EQ(result.out.find("does not include"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(Messages::getMessage("err_user_lost")), std::string::npos) << result.out;
}

TEST_F(ProgramTest, AdditionalSourceListingsNeedNoCatalogue)
{
    auto types = installer.run("--show-additional-source-types", english);
    EXPECT_EQ(types.status, 0) << types.out;
    EXPECT_EQ(types.out.rfind("Typename        Type of URL     Authentification    \n", 0), 0u) << types.out;

    auto sources = installer.run("--add-source repomd,5,http://u:s3cret@h/r --show-additional-sources", english);
    EXPECT_EQ(sources.status, 0) << sources.out;
    EXPECT_EQ(sources.out, "Type            Priority        URL             \n"
                           "repomd          5               http://u:***@h/r\n");
}

TEST_F(ProgramTest, QueryStatusReportsFreeBusyAndFinishedRuns)
{
    auto free = installer.run("--query-status", english);
    EXPECT_EQ(free.status, 0);
    EXPECT_EQ(free.out, "\n" + Messages::getMessage("status_not_locked") + "\n\n");

    // A batch run that fails leaves a finished, failed record behind.
    // A source that does not exist fails the batch run at once.
    const std::string failing = "--check-updates --source /tmp/nowhere/";
    auto finished = installer.run("--query-status", english, failing);
    EXPECT_EQ(finished.status, 0);
    EXPECT_NE(finished.out.find("\nQuillmate failed: "), std::string::npos) << finished.out;
    // The source is out of reach inside the test's namespaces.
    EXPECT_NE(finished.out.find("products.inf3"), std::string::npos) << finished.out;

    auto xml = installer.run("--enable-xml-output --query-status", english, failing);
    EXPECT_EQ(xml.status, 0);
    std::ofstream(installer.tmpFile("status.xml")) << xml.out;
    EXPECT_EQ(std::system(("xmllint --noout " + installer.tmpFile("status.xml")).c_str()), 0) << xml.out;
    EXPECT_NE(xml.out.find("<progress finished=\"true\" failed=\"true\""), std::string::npos) << xml.out;

    test::LockHolder other(installer.tmpFile("hqt-installer.lock"));
    auto busy = installer.run("--query-status", english);
    EXPECT_EQ(busy.status, 0);
    EXPECT_EQ(busy.out, "\nBUSY: " + Messages::getMessage("status_locked_by_another") + "\n\n");
}

TEST_F(ProgramTest, LogStartsWithTheBannerAndMasksThePassword)
{
    installer.run("--truncate-log --proxy-password s3cret --debug", english);
    const std::string log = installer.readTmp("quillmate3.log");
    // Only the catalogue's locale line, written while the title is looked up, comes first.
    EXPECT_EQ(log.find("\n\nBrimcore Installer 3.14.0 (built on 2012-09-10 16:45 svn rev. 313616) started at "),
              std::string("Environment locale name is 'C'\n").size())
        << log;
    EXPECT_NE(log.find("Command line arguments: "), std::string::npos);
    EXPECT_NE(log.find("--proxy-password *** "), std::string::npos) << log;
    EXPECT_EQ(log.find("s3cret"), std::string::npos) << log;
    EXPECT_NE(log.find("Debug mode is switched on: All output will be written to the log file."), std::string::npos);
    // Debug mode lets level-3 lines into the file.
    EXPECT_NE(log.find("Exit with error"), std::string::npos) << log;
}

TEST_F(ProgramTest, SeparateLogsAreNamedByDateAndTime)
{
    installer.run("--separate-logs", english);
    bool found = false;
    for (boost::filesystem::directory_iterator it(installer.root.path()), end; it != end; ++it) {
        const std::string name = it->path().filename().string();
        // quillmate3_YYYY-MM-DD_HHMM.log
        if (name.size() == std::string("quillmate3_2012-09-10_1405.log").size() && name.rfind("quillmate3_", 0) == 0 &&
            name.substr(name.size() - 4) == ".log" && name[15] == '-' && name[18] == '-' && name[21] == '_')
            found = true;
    }
    EXPECT_TRUE(found);
    EXPECT_FALSE(boost::filesystem::exists(installer.tmpFile("quillmate3.log")));
}

TEST_F(ProgramTest, BusyInstallerIsReported)
{
    test::LockHolder other(installer.tmpFile("hqt-installer.lock"));

    auto releases = installer.run("--show-releases", english);
    EXPECT_EQ(releases.status, 1);
    EXPECT_EQ(releases.out, "\nERROR: Installer is busy.\n");

    auto updates = installer.run("--check-updates", english);
    EXPECT_EQ(updates.status, 1);
    EXPECT_EQ(updates.out, "\nBUSY: " + Messages::getMessage("status_locked_by_another") + "\n");

    auto bare = installer.run("--print-version-of-this-binary", english);
    EXPECT_EQ(bare.status, 0);
    EXPECT_EQ(bare.out, "3.14.0\n");
}

TEST_F(ProgramTest, BackgroundRunAnswersOnlyOnceItHoldsTheLock)
{
    const std::string install = "--enable-xml-output --select-product-id panel --install-component x";
    {
        test::LockHolder other(installer.tmpFile("hqt-installer.lock"));
        auto busy = installer.run(install, english);
        EXPECT_EQ(busy.status, 0);
        EXPECT_NE(busy.out.find("status=\"install_busy\""), std::string::npos) << busy.out;
        EXPECT_EQ(busy.out.find("Installation started"), std::string::npos) << busy.out;
    }
    auto started = installer.run(install, english);
    EXPECT_EQ(started.status, 0);
    EXPECT_NE(started.out.find("status=\"install_ok\""), std::string::npos) << started.out;
    EXPECT_NE(started.out.find("Installation started"), std::string::npos) << started.out;
}

TEST_F(ProgramTest, TheHomeDirectoryIsTheTestsOwn)
{
    // The program finds its home in the password database, not in HOME.
    std::ofstream(installer.tmpFile("home/.quillmaterc")) << "DEBUG=yes\n";
    installer.run("--truncate-log", english);
    const std::string log = installer.readTmp("quillmate3.log");
    EXPECT_NE(log.find("Quillmate found rcfile at " + test::InstallerRun::passwordHome() + "/.quillmaterc"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Debug mode is switched on"), std::string::npos) << log;
}

TEST_F(ProgramTest, ARunRemovesTheHomeFolderTemporariesAnInterruptedRunLeft)
{
    ASSERT_EQ(mkdir(installer.tmpFile("home/.quillmate").c_str(), 0700), 0);
    for (const char* name : {"mudbk3Jx9Q", ".options.ini.tmpW7aZ0b"})
        std::ofstream(installer.tmpFile(std::string("home/.quillmate/") + name)) << "half";
    std::ofstream(installer.tmpFile("home/.quillmate/options.ini")) << "[prod]\n";
    auto result = installer.run("--truncate-log", english);
    EXPECT_FALSE(boost::filesystem::exists(installer.tmpFile("home/.quillmate/mudbk3Jx9Q")))
        << result.out << result.err << installer.readTmp("quillmate3.log");
    EXPECT_FALSE(boost::filesystem::exists(installer.tmpFile("home/.quillmate/.options.ini.tmpW7aZ0b")));
    EXPECT_TRUE(boost::filesystem::exists(installer.tmpFile("home/.quillmate/options.ini")));
}

TEST_F(ProgramTest, OnlyARunHoldingTheLockSweepsWhatAKilledWebInterfaceLeft)
{
    const std::string left = installer.tmpFile("brim-webui-Ab12Cd");
    ASSERT_EQ(mkdir(left.c_str(), 0700), 0);
    // The socket a killed backend leaves.
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const std::string socketPath = left + "/backend.socket";
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
    {
        test::LockHolder other(installer.tmpFile("hqt-installer.lock"));
        installer.run("--show-releases", english);
        EXPECT_TRUE(boost::filesystem::exists(socketPath)) << "swept without the lock";
    }
    auto result = installer.run("--truncate-log", english);
    EXPECT_FALSE(boost::filesystem::exists(left)) << result.out << result.err << installer.readTmp("quillmate3.log");
}

TEST_F(ProgramTest, AnRcFileThatIsNoPlainFileIsIgnoredWithoutBlocking)
{
    ASSERT_EQ(mkfifo(installer.tmpFile("home/.quillmaterc").c_str(), 0600), 0);
    auto version = installer.run("--version", english);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "Brimcore Installer 3.14.0 (built on 2012-09-10 16:45)\n");
    EXPECT_NE(version.err.find("Warning: " + test::InstallerRun::passwordHome() +
                               "/.quillmaterc is ignored: it is not a regular file\n"),
              std::string::npos)
        << version.err;
}

TEST_F(ProgramTest, ARefusedLogPathSendsTheLogToAPrivateFileBesideIt)
{
    std::ofstream(installer.tmpFile("target")) << "precious\n";
    ASSERT_EQ(symlink("/tmp/target", installer.tmpFile("quillmate3.log").c_str()), 0);
    auto result = installer.run("--truncate-log", english);

    std::string fallback;
    for (boost::filesystem::directory_iterator it(installer.root.path()), end; it != end; ++it) {
        const std::string name = it->path().filename().string();
        if (name.size() == std::string("quillmate3.XXXXXX").size() && name.rfind("quillmate3.", 0) == 0)
            fallback = name;
    }
    ASSERT_NE(fallback, "") << result.err;
    const std::string note = "Warning: the log file /tmp/quillmate3.log is refused: it is a symbolic link; "
                             "this run logs to /tmp/" + fallback + " instead\n";
    EXPECT_NE(result.err.find(note), std::string::npos) << result.err;
    const std::string log = installer.readTmp(fallback);
    EXPECT_EQ(log.rfind(note, 0), 0u) << log;
    EXPECT_NE(log.find("Brimcore Installer 3.14.0 (built on 2012-09-10 16:45 svn rev. 313616) started at "),
              std::string::npos)
        << log;
    EXPECT_EQ(installer.readTmp("target"), "precious\n");
}

} // namespace

// Another user than root gets one clear error before the run opens anything
// at the fixed names; the version and the help still answer.
TEST_F(ProgramTest, AnotherUserThanRootIsToldAtOnceThatTheInstallerRunsAsRoot)
{
    installer.setup = "chmod 1777 /tmp /tmp/bin && chmod 755 /tmp/bin/brimcore_installer";
    if (!installer.leakOptions.empty())
        installer.setup += " && chmod 644 /tmp/lsan.supp";
    installer.binary = "setpriv --reuid=nobody --regid=nogroup --clear-groups /tmp/bin/brimcore_installer";
    const std::string refusal = Messages::getMessage("err_must_run_as_root");
    std::string xmlRefusal = refusal;
    for (std::string::size_type at = 0; (at = xmlRefusal.find('\'', at)) != std::string::npos; at += 6)
        xmlRefusal.replace(at, 1, "&apos;");
    const struct {
        const char* name;
        const char* arguments;
    } refused[] = {
        {"a status query", "--query-status"},
        {"a listing", "--source /tmp/nowhere/ --show-all-releases"},
        {"an installation", "--source /tmp/nowhere/ --select-product-id p --select-release-latest "
                            "--installation-type typical"},
        {"the console wizard", ""},
        {"the web interface", "--web-interface --disable-browser"},
        {"the web service launch", "--service-mode"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        const auto text = installer.run(c.arguments, english);
        EXPECT_EQ(1, text.status) << text.out << text.err;
        EXPECT_EQ("\nERROR: " + refusal + "\n\n", text.out);
        const auto xml = installer.run(std::string("--enable-xml-output ") + c.arguments, english);
        EXPECT_EQ(0, xml.status) << xml.out << xml.err;
        EXPECT_NE(std::string::npos, xml.out.find("error_message=\"" + xmlRefusal)) << xml.out;
    }
    for (const char* name : {"hqt-installer.lock", "quillmate3.log"})
        EXPECT_FALSE(boost::filesystem::exists(installer.tmpFile(name))) << name;

    const auto version = installer.run("--version", english);
    EXPECT_EQ(0, version.status);
    EXPECT_EQ("Brimcore Installer 3.14.0 (built on 2012-09-10 16:45)\n", version.out);
    const auto help = installer.run("--help", english);
    EXPECT_EQ(0, help.status);
    EXPECT_EQ(0u, help.out.rfind(Messages::getMessage("usage10"), 0));

    // After root's run, root's lock and log stay as root left them.
    installer.binary = "/tmp/bin/brimcore_installer";
    ASSERT_EQ(0, installer.run("--query-status", english).status);
    installer.run("--source /tmp/nowhere/ --show-all-releases", english);
    const std::string rootsLog = installer.readTmp("quillmate3.log");
    ASSERT_NE("", rootsLog);
    installer.binary = "setpriv --reuid=nobody --regid=nogroup --clear-groups /tmp/bin/brimcore_installer";
    const auto after = installer.run("--query-status", english);
    EXPECT_EQ("\nERROR: " + refusal + "\n\n", after.out);
    EXPECT_EQ(rootsLog, installer.readTmp("quillmate3.log"));
}
