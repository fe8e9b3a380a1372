#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "configurators/python_run.h"
#include "configurators/yum_helper_script.h"
#include "support/temp_dir.h"

namespace {

// The helper script run by python3 against the stand-in yum library
// (fake_yum/), which follows one scenario and records what it is asked.
class YumHelper {
public:
    explicit YumHelper(const std::string& scenario)
        : script_(dir_.write("yum_install", yumHelperScript())), scenario_(dir_.write("scenario.json", scenario))
    {
    }

    test::PythonRun run(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), script_);
        return test::runPython(arguments, {"PYTHONPATH=" FAKE_YUM_DIR, "FAKE_YUM_SCENARIO=" + scenario_,
                                           "FAKE_YUM_RECORD=" + dir_.file("record")});
    }

    // The calls made of yum, one a line, those starting with `prefix` only.
    std::vector<std::string> calls(const std::string& prefix = "") const
    {
        std::vector<std::string> found;
        std::istringstream lines(dir_.read("record"));
        for (std::string line; std::getline(lines, line);)
            if (line.compare(0, prefix.size(), prefix) == 0)
                found.push_back(line);
        return found;
    }

    const test::TempDir& dir() const { return dir_; }

private:
    test::TempDir dir_;
    std::string script_;
    std::string scenario_;
};

const std::string systemRepos = R"({"id": "base", "enabled": true}, {"id": "updates", "enabled": true},
    {"id": "prod-dist"}, {"id": "prod-1_2_3-thirdparty"})";

std::string scenario(const std::string& more = "", const std::string& repos = systemRepos)
{
    return "{\"repos\": [" + repos + "]" + (more.empty() ? "" : ", " + more) + "}";
}

std::string missingWarning(const std::string& id)
{
    return "WARNING: Yum repository '" + id + "' is absent or not enabled, installation may fail.\n";
}

std::string foreignWarning(const std::string& id)
{
    return "WARNING: Third-party Yum repository '" + id + "' is enabled, installation may fail.\n";
}

const std::string advice =
    "\nSince you use one or more 3rd-party repos (say, atomic), be careful when installing different package "
    "versions from different repos as this may lead to installation failures. For example, you may encounter a "
    "problem if you first install PHP from a 3rd-party repo and then upgrade it using the Brimcore repo. To avoid "
    "such situations, install and upgdare packages from the same repo.\n\n";

std::string lastLine(const std::string& text)
{
    const std::size_t end = text.size() > 0 && text.back() == '\n' ? text.size() - 1 : text.size();
    const std::size_t start = text.rfind('\n', end == 0 ? 0 : end - 1);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
}

bool has(const std::string& text, const std::string& wanted)
{
    return text.find(wanted) != std::string::npos;
}

TEST(YumHelperScript, IsThePythonFileWithItsInterpreterLine)
{
    const std::string text = yumHelperScript();
    EXPECT_EQ(text.compare(0, 18, "#!/usr/bin/python\n"), 0) << text.substr(0, 40);
    EXPECT_TRUE(has(text, "def main():"));
}

TEST(YumHelperScript, WarnsAboutTheSystemsRepositories)
{
    struct Case {
        const char* repos;
        std::string warnings;
    } const cases[] = {
        {R"({"id": "base", "enabled": true}, {"id": "updates", "enabled": true})", ""},
        {R"({"id": "base", "enabled": true}, {"id": "updates"})", missingWarning("updates")},
        {R"({"id": "epel", "enabled": true})",
         missingWarning("base") + missingWarning("updates") + foreignWarning("epel") + advice},
        // Channels bring base and updates themselves; these ids are safe as well.
        {R"({"id": "rhn-tools-rhel-x86_64-server-5", "enabled": true})", ""},
        {R"({"id": "cloudlinux-x86_64-server-6", "enabled": true})", ""},
        {R"({"id": "cloudlinux-i386-server-5", "enabled": true})", ""},
        // A channel that is not among the safe ids.
        {R"({"id": "rhn-custom", "enabled": true})", foreignWarning("rhn-custom") + advice},
        // Safe, yet no channel.
        {R"({"id": "cloudlinux-base", "enabled": true})", missingWarning("base") + missingWarning("updates")},
        {R"({"id": "base", "enabled": true}, {"id": "updates", "enabled": true}, {"id": "extras", "enabled": true},
            {"id": "addons", "enabled": true}, {"id": "fasttrack", "enabled": true},
            {"id": "cloudlinux-updates", "enabled": true}, {"id": "rhel-6-server-rpms", "enabled": true},
            {"id": "redhat-optional", "enabled": true})",
         ""},
        {R"({"id": "base", "enabled": true}, {"id": "updates", "enabled": true}, {"id": "epel", "enabled": true},
            {"id": "atomic", "enabled": true})",
         foreignWarning("epel") + foreignWarning("atomic") + advice},
        // Only enabled repositories count.
        {R"({"id": "base", "enabled": true}, {"id": "updates", "enabled": true}, {"id": "epel"})", ""},
    };
    for (const Case& c : cases) {
        YumHelper helper(scenario("", c.repos));
        // The configuration check: resolve nothing, warnings on standard error.
        const test::PythonRun run = helper.run({"-s"});
        EXPECT_EQ(run.status, 0) << c.repos << "\n" << run.errors;
        EXPECT_EQ(run.output, "\n\n") << c.repos;
        EXPECT_EQ(run.errors, c.warnings) << c.repos;
    }
}

TEST(YumHelperScript, NoEnabledRepositoryFails)
{
    YumHelper helper(scenario("", R"({"id": "base"}, {"id": "prod-dist"})"));
    const test::PythonRun run = helper.run({"-s", "-e", "prod-dist", "-i", "a"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(lastLine(run.errors), "Error: There are no enabled Yum repositories, installation is not possible.");
    EXPECT_TRUE(helper.calls("install").empty());
    EXPECT_TRUE(helper.calls("repo ").empty());
}

TEST(YumHelperScript, ProductRepositoriesAreEnabledBelowTheLowestPriority)
{
    struct Case {
        const char* repos;
        std::vector<std::string> enable;
        std::vector<std::string> calls;
    } const cases[] = {
        {R"({"id": "base", "enabled": true}, {"id": "prod-dist"}, {"id": "prod-1_2_3-thirdparty"})",
         {"prod-dist", "prod-1_2_3-thirdparty"},
         {"repo prod-dist enable()", "repo prod-dist priority = 98", "repo prod-1_2_3-thirdparty enable()"}},
        {R"({"id": "base", "enabled": true, "priority": 50}, {"id": "updates", "enabled": true, "priority": 10},
            {"id": "prod-dist"})",
         {"prod-dist"},
         {"repo prod-dist enable()", "repo prod-dist priority = 9"}},
        // A disabled repository's priority does not count.
        {R"({"id": "base", "enabled": true, "priority": 50}, {"id": "old", "priority": 5}, {"id": "prod-dist"})",
         {"prod-dist"},
         {"repo prod-dist enable()", "repo prod-dist priority = 49"}},
        // Only the end of the id in the version form keeps the configured priority.
        {R"({"id": "base", "enabled": true}, {"id": "p-10_0_1-thirdparty", "priority": 7},
            {"id": "p-thirdparty"}, {"id": "p-1_2-thirdparty"}, {"id": "p-1_2_3-thirdparty-old"})",
         {"p-10_0_1-thirdparty", "p-thirdparty", "p-1_2-thirdparty", "p-1_2_3-thirdparty-old"},
         {"repo p-10_0_1-thirdparty enable()", "repo p-thirdparty enable()", "repo p-thirdparty priority = 98",
          "repo p-1_2-thirdparty enable()", "repo p-1_2-thirdparty priority = 98",
          "repo p-1_2_3-thirdparty-old enable()", "repo p-1_2_3-thirdparty-old priority = 98"}},
        // Command-line order.
        {R"({"id": "base", "enabled": true}, {"id": "a-dist"}, {"id": "b-dist"})",
         {"b-dist", "a-dist"},
         {"repo b-dist enable()", "repo b-dist priority = 98", "repo a-dist enable()", "repo a-dist priority = 98"}},
    };
    for (const Case& c : cases) {
        YumHelper helper(scenario("", c.repos));
        std::vector<std::string> arguments{"-s"};
        for (const std::string& id : c.enable) {
            arguments.push_back("-e");
            arguments.push_back(id);
        }
        const test::PythonRun run = helper.run(arguments);
        EXPECT_EQ(run.status, 0) << c.repos << "\n" << run.errors;
        EXPECT_EQ(helper.calls("repo "), c.calls) << c.repos;
    }
}

TEST(YumHelperScript, AnUnknownRepositoryFails)
{
    YumHelper helper(scenario());
    const test::PythonRun run = helper.run({"-s", "-e", "prod-dist", "-e", "nowhere", "-i", "a"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(lastLine(run.errors), "RepoError: Error getting repository data for nowhere, repository not found");
    EXPECT_TRUE(helper.calls("install").empty());
}

TEST(YumHelperScript, AsksYumInOrder)
{
    YumHelper helper(scenario(R"("installed": ["old"])"));
    const test::PythonRun run = helper.run({"-r", "old", "-e", "prod-dist", "-s", "-i", "a", "b", "-i", "c"});
    EXPECT_EQ(run.status, 0) << run.errors;
    // The plain argument b comes after every -i name.
    const std::vector<std::string> expected{
        "YumBase()", "repos.listEnabled()", "repos.getRepo(prod-dist)", "repo prod-dist enable()",
        "repo prod-dist priority = 98", "conf.assumeyes = True", "install(name=a)", "install(name=c)",
        "install(name=b)", "remove(name=old)", "resolveDeps() -> 2",
    };
    EXPECT_EQ(helper.calls(), expected);
}

TEST(YumHelperScript, TheLastOfSolveAndPerformWins)
{
    struct Case {
        std::vector<std::string> mode;
        bool performs;
    } const cases[] = {
        {{}, true},
        {{"-s"}, false},
        {{"-p"}, true},
        {{"-s", "-p"}, true},
        {{"-p", "-s"}, false},
        {{"--perform", "--solve"}, false},
        {{"-s", "-p", "-s", "--perform"}, true},
    };
    for (const Case& c : cases) {
        YumHelper helper(scenario());
        std::vector<std::string> arguments{"-i", "a"};
        arguments.insert(arguments.end(), c.mode.begin(), c.mode.end());
        const test::PythonRun run = helper.run(arguments);
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(helper.calls("processTransaction").size(), c.performs ? 1u : 0u) << ::testing::PrintToString(c.mode);
        EXPECT_EQ(run.output, c.performs ? "" : "+ a\n\n") << ::testing::PrintToString(c.mode);
    }
}

TEST(YumHelperScript, ResolveWritesTheTransactionsMembers)
{
    struct Case {
        const char* more;
        std::vector<std::string> arguments;
        const char* output;
    } const cases[] = {
        {R"("installed": ["b"])", {"-i", "a", "-i", "b"}, "+ a\n+ b\n\n"},
        {R"("installed": ["old"])", {"-r", "old"}, "\n- old\n"},
        // yum marks nothing for a name that is not installed.
        {"", {"-r", "ghost"}, "\n\n"},
        {"", {"a", "b"}, "+ a\n+ b\n\n"},
        // Members that resolution brings in, in yum's order; one without a state is left out.
        {R"("resolve": [{"code": 2, "messages": [], "adds": [{"name": "dep", "state": "i"},
             {"name": "gone", "state": "e"}, {"name": "odd", "state": null}, {"name": "up", "state": "u"}]}])",
         {"-i", "a"},
         "+ a\n+ dep\n+ up\n- gone\n"},
        // 0 is success as well as 2.
        {R"("resolve": [{"code": 0, "messages": []}])", {"-i", "a"}, "+ a\n\n"},
    };
    for (const Case& c : cases) {
        YumHelper helper(scenario(c.more));
        std::vector<std::string> arguments{"-s"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const test::PythonRun run = helper.run(arguments);
        EXPECT_EQ(run.status, 0) << c.more << "\n" << run.errors;
        EXPECT_EQ(run.output, c.output) << c.more;
    }
}

TEST(YumHelperScript, ResolveWritesToTheOutputFileWhenGiven)
{
    YumHelper helper(scenario(R"("installed": ["old"])"));
    const std::string out = helper.dir().write("resolved", "stale lines\nthat are longer than the result\n");
    const test::PythonRun run = helper.run({"-s", "-o", out, "-i", "a", "-r", "old"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(test::TempDir::readFile(out), "+ a\n- old\n");
}

TEST(YumHelperScript, ConflictsRemoveWhatIsNotToBeInstalled)
{
    struct Case {
        const char* name;
        const char* more;
        int status;
        const char* output;
        std::vector<std::string> logged;
        std::vector<std::string> removals;
    } const cases[] = {
        {"an installed package goes",
         R"("installed": ["old"], "resolve": [{"code": 1, "messages": ["a conflicts with old"]},
             {"code": 2, "messages": []}])",
         0, "+ a\n- old\n",
         {"Attempt to remove 'old' to resolve conflict has succeeded\n"},
         {"remove(name=old)"}},
        {"the second name when the first cannot go",
         R"("installed": ["old"], "resolve": [{"code": 1, "messages": ["x conflicts with old"]},
             {"code": 2, "messages": []}])",
         0, "+ a\n- old\n",
         {"Attempt to remove 'x' to resolve conflict has failed\n",
          "Attempt to remove 'old' to resolve conflict has succeeded\n"},
         {"remove(name=x)", "remove(name=old)"}},
        {"a dependency being installed is dropped first",
         R"("installed": ["dep"], "resolve": [{"code": 1, "messages": ["dep conflicts with a"],
             "adds": [{"name": "dep", "state": "u"}]}, {"code": 2, "messages": []}])",
         0, "+ a\n- dep\n",
         {"Attempt to remove 'dep' to resolve conflict has succeeded\n"},
         {"tsInfo.remove(dep)", "remove(name=dep)"}},
        {"so is one without a state yet",
         R"("installed": ["dep"], "resolve": [{"code": 1, "messages": ["dep conflicts with a"],
             "adds": [{"name": "dep", "state": null}]}, {"code": 2, "messages": []}])",
         0, "+ a\n- dep\n",
         {"Attempt to remove 'dep' to resolve conflict has succeeded\n"},
         {"tsInfo.remove(dep)", "remove(name=dep)"}},
        {"messages that name no conflict are passed by",
         R"("installed": ["old", "c"], "resolve": [{"code": 1, "messages": ["Package b needs c, which is missing",
             "a conflicts with old"]}, {"code": 2, "messages": []}])",
         0, "+ a\n- old\n",
         {"Attempt to remove 'old' to resolve conflict has succeeded\n"},
         {"remove(name=old)"}},
    };
    for (const Case& c : cases) {
        YumHelper helper(scenario(c.more));
        const test::PythonRun run = helper.run({"-s", "-i", "a"});
        EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.errors;
        EXPECT_EQ(run.output, c.output) << c.name;
        for (const std::string& line : c.logged)
            EXPECT_TRUE(has(run.errors, line)) << c.name << ": " << line << "\n" << run.errors;
        std::vector<std::string> removals = helper.calls("remove(");
        const std::vector<std::string> dropped = helper.calls("tsInfo.remove(");
        removals.insert(removals.begin(), dropped.begin(), dropped.end());
        EXPECT_EQ(removals, c.removals) << c.name;
        EXPECT_EQ(helper.calls("resolveDeps").size(), 2u) << c.name;
    }
}

TEST(YumHelperScript, AConflictBetweenPackagesToInstallFailsAfterFiveAttempts)
{
    YumHelper helper(scenario(R"("resolve": [{"code": 1, "messages": ["a conflicts with b", "Error: something else"]}])"));
    const test::PythonRun run = helper.run({"-s", "-i", "a", "-i", "b"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "");
    EXPECT_TRUE(has(run.errors, "Error: Failed to solve dependencies:\na conflicts with b\nError: something else\n"))
        << run.errors;
    EXPECT_FALSE(has(run.errors, "Attempt to remove")) << run.errors;
    EXPECT_TRUE(helper.calls("remove(").empty());
    EXPECT_EQ(helper.calls("resolveDeps").size(), 6u);
}

TEST(YumHelperScript, LogGoesToTheLogFileAndStandardError)
{
    // One failed resolution, so that the members reach the debug log.
    const std::string more = R"("resolve": [{"code": 1, "messages": []}, {"code": 2, "messages": []}])";
    const std::string repos = R"({"id": "base", "enabled": true})";
    struct Case {
        bool logFile;
        bool verbose;
        bool debugOnStandardError;
    } const cases[] = {
        {false, false, false},
        {false, true, true},
        {true, false, false},
        {true, true, true},
    };
    for (const Case& c : cases) {
        YumHelper helper(scenario(more, repos));
        const std::string log = helper.dir().write("log", "earlier run\n");
        std::vector<std::string> arguments{"-s", "-i", "a"};
        if (c.logFile)
            arguments.insert(arguments.end(), {"-l", log});
        if (c.verbose)
            arguments.push_back("-v");
        const test::PythonRun run = helper.run(arguments);
        const std::string trace = "logFile " + std::to_string(c.logFile) + " verbose " + std::to_string(c.verbose);
        EXPECT_EQ(run.status, 0) << trace << "\n" << run.errors;
        EXPECT_EQ(run.errors, missingWarning("updates") + (c.debugOnStandardError ? "[i a]\n" : "")) << trace;
        // The debug lines reach the log file even without -v.
        EXPECT_EQ(helper.dir().read("log"),
                  std::string("earlier run\n") + (c.logFile ? missingWarning("updates") + "[i a]\n" : ""))
            << trace;
    }
}

TEST(YumHelperScript, AFailureShowsItsTypeAndMessageAndLogsTheTraceback)
{
    const std::string repos = R"({"id": "base", "enabled": true}, {"id": "updates", "enabled": true})";
    {
        YumHelper helper(scenario(R"("missing": ["ghost"])", repos));
        const std::string log = helper.dir().file("log");
        const test::PythonRun run = helper.run({"-s", "-l", log, "-i", "a", "-i", "ghost"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.errors, "Failed to install ghost:\nInstallError: No package(s) available to install\n");
        const std::string logged = helper.dir().read("log");
        EXPECT_TRUE(has(logged, "Failed to install ghost:\nTraceback (most recent call last):\n")) << logged;
        EXPECT_EQ(lastLine(logged), "yum.InstallError: No package(s) available to install");
    }
    {
        YumHelper helper(scenario(R"("installed": ["core"], "unremovable": ["core"])", repos));
        const test::PythonRun run = helper.run({"-s", "-r", "core"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.errors.find("Failed to remove core:\nTraceback (most recent call last):\n"), 0u) << run.errors;
        EXPECT_EQ(lastLine(run.errors), "RemoveError: core is protected");
        EXPECT_TRUE(helper.calls("resolveDeps").empty());
    }
}

TEST(YumHelperScript, PerformPrintsEachProgressLineOnce)
{
    // Resolution fails, which perform mode leaves to the transaction.
    YumHelper helper(scenario(R"("installed": ["old"], "resolve": [{"code": 1, "messages": ["odd"]}],
        "events": [["a-1.0-1.noarch", "install", 1, 2, 1, 3], ["a-1.0-1.noarch", "install", 2, 2, 1, 3],
                   ["old-2.0-1.noarch", "erase", 1, 1, 2, 3], ["a-1.0-1.noarch", "install", 2, 2, 1, 3],
                   ["old-2.0-1.noarch", "cleanup", 1, 1, 3, 3]])"));
    const test::PythonRun run = helper.run({"-p", "-e", "prod-dist", "-i", "a", "-r", "old"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output,
              "Installing: a-1.0-1.noarch [1/3]\n"
              "Erasing: old-2.0-1.noarch [2/3]\n"
              "Installing: a-1.0-1.noarch [1/3]\n"
              "Cleanup: old-2.0-1.noarch [3/3]\n");
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(helper.calls("resolveDeps").size(), 1u);
    EXPECT_EQ(helper.calls("runTransaction").size(), 1u);
}

TEST(YumHelperScript, ATransactionWithErrorsFails)
{
    YumHelper helper(scenario(R"("return_code": 1, "events": [["a-1.0-1.noarch", "install", 1, 1, 1, 1]])"));
    const test::PythonRun run = helper.run({"-i", "a"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "Installing: a-1.0-1.noarch [1/1]\n");
    EXPECT_EQ(lastLine(run.errors), "Error: Scriptlet or other non-fatal errors occurred during transaction.");
}

TEST(YumHelperScript, TheOptionParserEndsRefusedCommandLinesWithStatusTwo)
{
    struct Case {
        std::vector<std::string> arguments;
        int status;
    } const cases[] = {
        {{"-x"}, 2},
        {{"-s", "--install"}, 2},
        {{"--logfile"}, 2},
        {{"-v", "--solve=yes"}, 2},
        {{"--help"}, 0},
        {{"-s", "-h", "-i", "a"}, 0},
    };
    for (const Case& c : cases) {
        YumHelper helper(scenario());
        const test::PythonRun run = helper.run(c.arguments);
        EXPECT_EQ(run.status, c.status) << ::testing::PrintToString(c.arguments) << "\n" << run.errors;
        // Nothing of yum was started.
        EXPECT_TRUE(helper.calls().empty()) << ::testing::PrintToString(c.arguments);
        if (c.status == 2) {
            EXPECT_TRUE(has(run.errors, "Usage: ")) << run.errors;
        }
    }
}

TEST(YumHelperScript, HelpShowsTheOptionsWithTheirValueNames)
{
    YumHelper helper(scenario());
    const test::PythonRun run = helper.run({"--help"});
    EXPECT_EQ(run.status, 0);
    for (const char* line : {": Install/remove several packages in one transaction\n",
                             "-i package, --install=package", "package name to install or upgrade",
                             "-r package, --remove=package", "package name to remove", "-e repo, --enablerepo=repo",
                             "-s, --solve", "resolve dependencies\n", "-p, --perform",
                             "perform install/deinstall operation (default)\n", "-o file, --output=file",
                             "file to print resolved dependencies to\n", "-l file, --logfile=file",
                             "file to write logs to\n", "-v, --verbose", "make output more verbose\n"})
        EXPECT_TRUE(has(run.output, line)) << line << "\n" << run.output;
}

} // namespace
