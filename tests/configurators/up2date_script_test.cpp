#include <string>
#include <sys/stat.h>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "common/error.h"
#include "common/shell_quote.h"
#include "configurators/up2date_configure_script.h"
#include "configurators/up2date_fixture.h"
#include "support/failure.h"
#include "support/log_capture.h"
#include "system/run_command.h"

namespace {

using test::Up2dateTest;

class Up2dateScript : public Up2dateTest {
protected:
    // Runs the script with python3 and `args`; returns its exit code and
    // leaves its output in `output`.
    int runScript(const std::string& args)
    {
        const std::string path = scripts.write("configure.py", up2dateConfigureScript());
        ::chmod(path.c_str(), 0600);
        output.str(std::string());
        return runCommand(("python3 " + quoteShell(path) + args).c_str(), false, false, &output);
    }

    std::ostringstream output;
};

TEST_F(Up2dateScript, StartsWithTheInterpreterLineOfOldSystems)
{
    const std::string script = up2dateConfigureScript();
    EXPECT_EQ(script.substr(0, script.find('\n')), "#!/usr/bin/python -u");
}

TEST_F(Up2dateScript, AdjustsTheSettingsAsItsArgumentsSay)
{
    const struct {
        const char* before;
        const char* args;
        const char* after;
        const char* output;
    } cases[] = {
        // The skip list: unset, None, text, empty text, list; with and without the marker.
        {"{}", " skip-dummy-selinux", "{'pkgSkipList': ['dummy-selinux-*']}", ""},
        {"{}", "", "{'pkgSkipList': []}", ""},
        {"{'pkgSkipList': None}", "", "{'pkgSkipList': []}", ""},
        {"{'pkgSkipList': 'kernel*'}", " skip-dummy-selinux", "{'pkgSkipList': ['kernel*', 'dummy-selinux-*']}", ""},
        {"{'pkgSkipList': ''}", " skip-dummy-selinux", "{'pkgSkipList': ['dummy-selinux-*']}", ""},
        {"{'pkgSkipList': 'dummy-selinux-*'}", " skip-dummy-selinux", "{'pkgSkipList': ['dummy-selinux-*']}", ""},
        {"{'pkgSkipList': ['kernel*', 'dummy-selinux-*']}", " skip-dummy-selinux",
         "{'pkgSkipList': ['kernel*', 'dummy-selinux-*']}", ""},
        {"{'pkgSkipList': ['kernel*', 'dummy-selinux-*']}", "", "{'pkgSkipList': ['kernel*']}", ""},
        {"{'pkgSkipList': ['dummy-selinux-*', 'a', 'dummy-selinux-*']}", "", "{'pkgSkipList': ['a']}", ""},
        {"{'pkgSkipList': 'dummy-selinux-*'}", "", "{'pkgSkipList': []}", ""},
        {"{'pkgSkipList': 'kernel*'}", "", "{'pkgSkipList': 'kernel*'}", ""},
        // noReplaceConfig is turned off only when it is 1.
        {"{'noReplaceConfig': 1, 'pkgSkipList': []}", "", "{'noReplaceConfig': 0, 'pkgSkipList': []}",
         "Notice: turn 'noReplaceConfig' option off\n"},
        {"{'noReplaceConfig': 0, 'pkgSkipList': []}", "", "{'noReplaceConfig': 0, 'pkgSkipList': []}", ""},
        // debug only with its argument; other arguments are passed over.
        {"{'pkgSkipList': [], 'debug': 0}", " debug", "{'pkgSkipList': [], 'debug': 2}", ""},
        {"{'pkgSkipList': [], 'debug': 0}", " other", "{'pkgSkipList': [], 'debug': 0}", ""},
        {"{'pkgSkipList': []}", " skip-dummy-selinux debug", "{'pkgSkipList': ['dummy-selinux-*'], 'debug': 2}", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.before) + c.args);
        stand.setSettings(c.before);
        EXPECT_EQ(runScript(c.args), 0) << output.str();
        EXPECT_EQ(stand.settings(), c.after);
        EXPECT_EQ(output.str(), c.output);
    }
}

TEST_F(Up2dateScript, LoadsAndSavesUp2datesFileThroughEitherClassName)
{
    EXPECT_EQ(runScript(""), 0) << output.str();
    EXPECT_EQ(stand.calls(), "NetworkConfig (script 0600)\nload /etc/sysconfig/rhn/up2date\nsave\n");

    test::TempDir fresh;
    setEnv("UP2DATE_FAKE_CALLS", fresh.file("calls"));
    stand.oldModule();
    EXPECT_EQ(runScript(""), 0) << output.str();
    EXPECT_EQ(fresh.read("calls"), "ConfigFile (script 0600)\nload /etc/sysconfig/rhn/up2date\nsave\n");
}

TEST_F(Up2dateScript, FailsWithoutUp2datesModule)
{
    setEnv("PYTHONPATH", scripts.path());
    EXPECT_NE(runScript(""), 0);
    EXPECT_NE(output.str().find("up2date_client"), std::string::npos) << output.str();
}

TEST_F(Up2dateScript, TheCommandLineFollowsTheEnvironmentAndTheDebugSetting)
{
    const struct {
        const char* environment;
        bool debug;
        const char* command;
    } cases[] = {
        {"", false, "python /tmp/s.py skip-dummy-selinux"},
        {"qv", false, "python /tmp/s.py"},
        {"qvvelda", false, "python /tmp/s.py skip-dummy-selinux"},
        {"", true, "python /tmp/s.py skip-dummy-selinux debug"},
        {"qv", true, "python /tmp/s.py debug"},
    };
    Up2dateConfigurator& c = make();
    for (const auto& k : cases) {
        c.opsys = Opsys("Linux", "RedHat", "el4", "i686", k.environment);
        c.debug = k.debug;
        EXPECT_EQ(c.configureCommand("/tmp/s.py"), k.command);
    }
    c.debug = false;
    c.opsys = Opsys("Linux", "RedHat", "el4", "i686", "");
    EXPECT_EQ(c.configureCommand("/tmp/a b/s.py"), "python '/tmp/a b/s.py' skip-dummy-selinux");
}

TEST_F(Up2dateScript, ConfigureRunsTheScriptFromAPrivateFileAndRemovesIt)
{
    addBuild("r1", "prod");
    // A directory whose name the shell would split.
    const std::string dir = scripts.file("with blank");
    boost::filesystem::create_directories(dir);
    stand.setSettings("{'pkgSkipList': 'kernel*', 'debug': 0}");
    Up2dateConfigurator& c = make();
    c.tempDirectory = dir;
    c.debug = true;
    c.configure();
    EXPECT_EQ(stand.calls(), "NetworkConfig (script 0600)\nload /etc/sysconfig/rhn/up2date\nsave\n");
    EXPECT_EQ(stand.settings(), "{'pkgSkipList': ['kernel*', 'dummy-selinux-*'], 'debug': 2}");
    EXPECT_TRUE(boost::filesystem::is_empty(dir));
}

TEST_F(Up2dateScript, AFailingScriptFailsTheConfigureAndIsRemovedToo)
{
    addBuild("r1", "prod");
    setEnv("PYTHONPATH", scripts.path());
    const std::string dir = scripts.file("run");
    boost::filesystem::create_directories(dir);
    Up2dateConfigurator& c = make();
    c.tempDirectory = dir;
    error e;
    const std::string text = test::failureOf([&] { c.configure(); }, &e);
    EXPECT_EQ(text, "Failed to configure the up2date utility.\nCommand (python) exited with non-zero status (1).\n");
    EXPECT_FALSE(c.configured);
    EXPECT_TRUE(boost::filesystem::is_empty(dir));
    EXPECT_FALSE(has("etc/sysconfig/rhn/sources")) << "no source line before the script has run";
}

TEST_F(Up2dateScript, ADirectoryWithoutRoomForTheScriptFailsTheConfigure)
{
    Up2dateConfigurator& c = make();
    c.tempDirectory = scripts.file("missing");
    const std::string text = test::failureOf([&] { c.configure(); });
    EXPECT_NE(text.find(scripts.file("missing")), std::string::npos) << text;
    EXPECT_EQ(text.find("Failed to configure the up2date utility.\n"), 0u) << text;
}

} // namespace
