// Runs every resolver scenario in tests/resolver/scenarios (one test case per
// file, named after it) and checks the reader on malformed files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/messages.h"
#include "resolver/fixture_source.h"
#include "resolver/pkg_manager.h"
#include "resolver/repository.h"
#include "resolver/scenario_file.h"
#include "support/log_capture.h"

#ifndef BRIM_SCENARIO_DIR
#error "BRIM_SCENARIO_DIR must name the scenario folder"
#endif

using scenario::Scenario;
using scenario::PackageRef;

// Reaches the black list, which the resolver does not show.
class ScenarioRun {
public:
    static bool isListedBlack(PkgManager& manager, Package* package)
    {
        return manager.blackList.find(package) != nullptr;
    }
};

namespace {

std::string printed(const Package* package)
{
    std::ostringstream out;
    out << *package;
    return out.str();
}

std::vector<std::string> scenarioFiles()
{
    std::vector<std::string> names;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(BRIM_SCENARIO_DIR))
        if (entry.is_regular_file() && entry.path().extension() == ".scn")
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}
// The lines without the blank ones at either end: the report starts with two.
std::vector<std::string> innerLines(std::vector<std::string> lines)
{
    auto blank = [](const std::string& line) { return line.find_first_not_of(" \t\r") == std::string::npos; };
    while (!lines.empty() && blank(lines.back()))
        lines.pop_back();
    std::size_t first = 0;
    while (first < lines.size() && blank(lines[first]))
        ++first;
    return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(first), lines.end());
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The preferred names of one scenario, restored when it ends.
class PreferredGuard {
public:
    explicit PreferredGuard(const std::vector<std::string>& names) : saved_(preferredPackages())
    {
        preferredPackages() = std::set<std::string>(names.begin(), names.end());
    }
    ~PreferredGuard() { preferredPackages() = saved_; }

private:
    std::set<std::string> saved_;
};

// The repository and sources of one scenario. Sources are declared after the
// repository so that they end first.
struct World {
    Repository repository;
    std::vector<std::unique_ptr<test::FixtureSource>> sources;
    std::map<const Source*, std::string> names;

    void load(const Scenario& s)
    {
        for (const scenario::SourceBlock& block : s.sources) {
            sources.push_back(std::make_unique<test::FixtureSource>(&repository));
            test::FixtureSource* source = sources.back().get();
            source->remote = block.remote;
            names[source] = block.name;
            if (block.records.empty())
                continue;
            std::string records = block.records;
            FILE* stream = fmemopen(&records[0], records.size(), "r");
            if (!stream)
                throw error(errkind::user) << scenario::where(s.file, block.line) << "cannot open the records";
            try {
                repository.addFromCache(stream, block.type, Repository::DUPS_APPEND, source);
            } catch (const error& e) {
                std::fclose(stream);
                throw error(errkind::user) << scenario::where(s.file, block.line) << "bad records: " << e.getText();
            }
            std::fclose(stream);
        }
    }

    Package* find(const Scenario& s, const PackageRef& ref)
    {
        std::vector<Package*> found;
        for (Package* package : repository.getPackages()) {
            if (ref.name != package->getName())
                continue;
            if (!ref.version.empty() && (!package->hasVersion() || package->getVersion().toString() != ref.version))
                continue;
            if (!ref.source.empty() && names[package->getSource()] != ref.source)
                continue;
            found.push_back(package);
        }
        if (found.size() != 1)
            throw error(errkind::user) << scenario::where(s.file, ref.line) << "\"" << ref.text << "\" fits "
                                       << found.size() << " packages, not one";
        return found.front();
    }

    cpkgs_t findAll(const Scenario& s, const std::vector<PackageRef>& packageRefs)
    {
        cpkgs_t out;
        for (const PackageRef& ref : packageRefs)
            out.push_back(find(s, ref));
        return out;
    }
};

class ScenarioTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { Messages::setLocale("en_US"); }
};

TEST_P(ScenarioTest, Resolves)
{
    const std::string file = GetParam();
    Scenario s;
    World world;
    cpkgs_t black;
    cpkgs_t necessary;
    cpkgs_t requested;
    try {
        s = scenario::parse(file, readFile(std::string(BRIM_SCENARIO_DIR) + "/" + file));
        world.load(s);
        world.repository.resolveRequires();
        necessary = world.findAll(s, s.start);
        black = world.findAll(s, s.black);
        requested = world.findAll(s, s.requested);
    } catch (const error& e) {
        FAIL() << "malformed scenario: " << e.getText();
    }
    PreferredGuard preferred(s.preferred);
    test::LogCapture log(3);
    PkgManager::Settings settings;
    settings.upgradeSystemPackages = s.upgradeSystemPackages;
    settings.forceRemovePackagesTree = s.forceRemovePackagesTree;
    PkgManager manager(&world.repository, &necessary, settings);
    manager.osArch = s.arch;
    if (s.hasDirectLevel)
        manager.directLevel = s.directLevel;
    bool failed = false;
    std::string failure;
    try {
        manager.addRequested(requested);
        if (s.blackUnresolved)
            manager.blackListUnresolved();
        manager.findNecessaryPackages(false);
    } catch (const error& e) {
        failed = true;
        const std::string text = e.getText();
        failure = text.empty() || text.back() != '\n' ? text : text.substr(0, text.size() - 1);
        if (s.hasError) {
            EXPECT_EQ(failure, s.errorText) << file << ": the error's text";
            if (s.errorClass) {
                EXPECT_EQ(e.getClass(), s.errorClass) << file << ": the error's class";
            }
        }
    }
    const std::string report = manager.reportProblems();

    std::vector<std::string> list;
    for (const Package* package : necessary)
        list.push_back(std::string(1, static_cast<char>(package->getType())) + " " + printed(package));
    if (s.hasList) {
        ASSERT_FALSE(failed) << file << ": the resolution failed: " << failure << "\n" << report;
        std::vector<std::string> expected;
        for (const scenario::ListEntry& entry : s.list)
            expected.push_back(std::string(1, entry.type) + " " + entry.printed);
        EXPECT_EQ(joined(list), joined(expected)) << file << ": the necessary list";
    } else {
        EXPECT_TRUE(failed) << file << ": the resolution succeeded with\n" << joined(list);
    }
    if (s.hasProblems) {
        EXPECT_EQ(joined(innerLines(linesOf(report))), joined(innerLines(s.problems))) << file << ": the report";
    }
    for (std::size_t i = 0; i < black.size(); ++i)
        EXPECT_TRUE(ScenarioRun::isListedBlack(manager, black[i]))
            << scenario::where(file, s.black[i].line) << printed(black[i]) << " is not black-listed";
    const std::string logged = log.text();
    for (const std::string& text : s.logs)
        EXPECT_NE(logged.find(text), std::string::npos) << file << ": no log line contains \"" << text << "\"";
    for (const std::string& text : s.noLogs)
        EXPECT_EQ(logged.find(text), std::string::npos) << file << ": the log contains \"" << text << "\"";
}

std::string caseName(const ::testing::TestParamInfo<std::string>& info)
{
    std::string name = info.param.substr(0, info.param.size() - 4);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Files, ScenarioTest, ::testing::ValuesIn(scenarioFiles()), caseName);

// The reader names the file and the line of what is wrong.
TEST(ScenarioReaderTest, MalformedFilesNameTheLine)
{
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"source u\nN:a\nV:1\nstart a\nexpect-list\nend\n", "bad.scn:2: a record without its closing \"X:\" line"},
        {"N:a\nX:\n", "bad.scn:1: a record line outside a source"},
        {"source q\n", "bad.scn:1: unknown package type \"q\""},
        {"source u\nsource s 1\n", "bad.scn:2: a second source named \"1\""},
        {"start a=\n", "bad.scn:1: no version after '='"},
        {"start a@\n", "bad.scn:1: no source after '@'"},
        {"\n\ndirect-level two\n", "bad.scn:3: not a number: \"two\""},
        {"frobnicate\n", "bad.scn:1: unknown directive \"frobnicate\""},
        {"option fast\n", "bad.scn:1: unknown option \"fast\""},
        {"expect-list\ns a-1-1.x86_64\n", "bad.scn:1: block without its \"end\" line"},
        {"expect-list\nsa-1\nend\n", "bad.scn:1: an expected entry is not \"TYPE PACKAGE\""},
        {"expect-error boom\nexpect-error again\n", "bad.scn:2: expect-error given twice"},
        {"expect-error\n", "bad.scn:1: expect-error needs a text"},
        {"start a\n", "bad.scn: needs expect-list or expect-error, not both"},
        {"expect-list\nend\nexpect-error x\n", "bad.scn: needs expect-list or expect-error, not both"},
        {"expect-list\nend\nexpect-class 5\n", "bad.scn: expect-class without expect-error"},
    };
    for (const Case& c : cases) {
        try {
            scenario::parse("bad.scn", c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const error& e) {
            EXPECT_NE(e.getText().find(c.message), std::string::npos) << e.getText() << "\nfor: " << c.text;
        }
    }
}

TEST(ScenarioReaderTest, RecordsGetTheDefaultArchAndBlocksKeepTheirLines)
{
    const Scenario s = scenario::parse("ok.scn",
                                       "# a comment\n"
                                       "source s remote base\n"
                                       "  N:a\n  V:1\n  X:\n"
                                       "\n"
                                       "N:b\nA:noarch\nV:2\nX:\n"
                                       "start a=1@base b\n"
                                       "expect-error one\\ntwo\n"
                                       "expect-class 5\n"
                                       "expect-problems\n"
                                       "\n"
                                       "1) first\n"
                                       " indented\n"
                                       "end\n");
    ASSERT_EQ(s.sources.size(), 1u);
    EXPECT_EQ(s.sources[0].type, 's');
    EXPECT_TRUE(s.sources[0].remote);
    EXPECT_EQ(s.sources[0].name, "base");
    EXPECT_EQ(s.sources[0].records, "A:x86_64\nN:a\nV:1\nX:\nN:b\nA:noarch\nV:2\nX:\n");
    ASSERT_EQ(s.start.size(), 2u);
    EXPECT_EQ(s.start[0].name, "a");
    EXPECT_EQ(s.start[0].version, "1");
    EXPECT_EQ(s.start[0].source, "base");
    EXPECT_EQ(s.start[1].name, "b");
    EXPECT_EQ(s.start[1].line, 11);
    EXPECT_EQ(s.errorText, "one\ntwo");
    EXPECT_EQ(s.errorClass, 5);
    EXPECT_EQ(s.problems, (std::vector<std::string>{"", "1) first", " indented"}));
}

} // namespace
