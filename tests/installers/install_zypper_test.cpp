#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <boost/filesystem.hpp>

#include "common/error.h"
#include "common/messages.h"
#include "common/tee_log.h"
#include "common/tinybind.h"
#include "components/component_manager.h"
#include "components/qm_component.h"
#include "components/tree_fixture.h"
#include "installers/install_zypper.h"
#include "installers/stage_actions.h"
#include "installers/zypper_output_file.h"
#include "installers/zypper_skipped_repositories.h"
#include "packages/dependency.h"
#include "resolver/fixture_source.h"
#include "resolver/repository.h"
#include "sources/system_reader_env.h"
#include "support/failure.h"
#include "support/log_capture.h"
#include "support/option_like_names.h"
#include "support/stopped_run.h"
#include "support/temp_dir.h"

namespace {

const std::string standIns = BRIM_DEB_STAND_INS;

const char* const fixedDry = "zypper --non-interactive --no-gpg-checks --xmlout install --dry-run --force-resolution ";
const char* const fixedInstall =
    "zypper --non-interactive --no-gpg-checks install --auto-agree-with-licenses --force-resolution ";

// The back end over a tree with one component, the zypper stand-in first on
// PATH recording into `record`, its output files made in `temp`.
class InstallZypperTest : public ::testing::Test {
protected:
    InstallZypperTest()
        : path("PATH", standIns + ":" + std::getenv("PATH")), recordDir("BRIM_STAND_IN_DIR", record.path()),
          packages(&env.repository)
    {
        Messages::init();
        web = &tree.add("web", QmComponent::NOT_INSTALLED);
        web->request = QmComponent::REQ_INSTALL;
        errorreport::takeBuffer();
    }

    std::unique_ptr<InstallZypper> backEnd()
    {
        std::unique_ptr<InstallZypper> b(new InstallZypper(&env.repository, &tree.manager, nullptr));
        b->debug = false;
        b->tempDirectory = temp.path();
        return b;
    }

    cpkgs_t named(const std::vector<std::string>& names)
    {
        cpkgs_t list;
        for (const std::string& name : names)
            list.push_back(packages.add(test::makePackage(name, "1.0", "x86_64", 'b')));
        return list;
    }

    // What the Nth zypper run prints and returns.
    void canned(int run, const std::string& output, int status = 0)
    {
        record.write("zypper-" + std::to_string(run) + ".out", output);
        record.write("zypper-" + std::to_string(run) + ".status", std::to_string(status));
    }

    std::string calls() const { return record.read("calls"); }
    std::vector<std::string> outputFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : boost::filesystem::directory_iterator(temp.path()))
            names.push_back(entry.path().string());
        return names;
    }

    test::LogCapture quiet{-1};
    test::TempDir record;
    test::TempDir temp;
    test::ScopedEnv path;
    test::ScopedEnv recordDir;
    test::SystemReaderEnv env;
    test::FixtureSource packages;
    test::Tree tree;
    QmComponent* web;
};

TEST_F(InstallZypperTest, CommandsQuoteHostileNamesAndKeepARemovalOneWord)
{
    const struct {
        const char* name;
        const char* word;
        const char* removal;
    } cases[] = {
        {"httpd", "httpd", "-httpd"},
        {"", "''", nullptr},
        {"two words", "'two words'", "'-two words'"},
        {"it's", "'it'\\''s'", "'-it'\\''s'"},
        {"$(touch pwned)", "'$(touch pwned)'", "'-$(touch pwned)'"},
        {"a\nb", "'a\nb'", "'-a\nb'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cpkgs_t list = named({c.name});
        std::string expected = std::string("-- ") + c.word + " ";
        if (c.removal) {
            list.push_back(env.repository.addRemoverFor(c.name));
            expected += std::string(c.removal) + " ";
        }
        EXPECT_EQ(InstallZypper::packageArguments(list), expected);
    }

    cpkgs_t list = named({"a", "b"});
    list.push_back(env.repository.addRemoverFor("c"));
    std::unique_ptr<InstallZypper> b = backEnd();
    EXPECT_EQ(b->dryRunCommand(list), std::string(fixedDry) + "-- a b -c ");
    EXPECT_EQ(b->installCommand(list), std::string(fixedInstall) + "-- a b -c ");
    b->debug = true;
    EXPECT_EQ(b->dryRunCommand(list), "zypper --verbose " + std::string(fixedDry).substr(7) + "-- a b -c ");
    EXPECT_EQ(b->installCommand(list), "zypper --verbose " + std::string(fixedInstall).substr(7) + "-- a b -c ");
}

// After "--" zypper still reads "-NAME" as a removal: a catalogue name that
// begins with '-' is refused, a removal's own "-" (above) is not.
TEST_F(InstallZypperTest, AnOptionLikeNameIsRefusedBeforeZypperRuns)
{
    for (const char* name : test::optionLikeNames) {
        for (const bool removal : {false, true}) {
            SCOPED_TRACE(std::string(name) + (removal ? " removed" : ""));
            web->packages = named({"web-core"});
            web->packages.push_back(removal ? env.repository.addRemoverFor(name) : named({name}).front());
            // A remover keeps the name its expression gives ("--installroot" of "--installroot=/").
            const std::string refused = removal ? web->packages.back()->getObsolete(0)->getName() : name;
            EXPECT_EQ(test::failureOf([&] { backEnd()->resolveAll(); }), test::optionLikeRefusal(refused));
            EXPECT_EQ(test::failureOf([&] { backEnd()->installPackages(web->packages, false); }),
                      test::optionLikeRefusal(refused));
            EXPECT_EQ(calls(), "");
        }
    }
}

// Install actions that note each stage they are asked to run.
class NotedStages : public StageActions {
public:
    bool performStageActions(ComponentManager&, const std::string& stage) override
    {
        noted += stage + " ";
        return true;
    }
    void performPkgsFailureActions(ComponentManager&) override { noted += "pkgs-failure "; }
    std::string noted;
};

// zypper reads "!NAME" as a removal (and "NAME.rpm" as a file) after "--"
// too: the whole run stops before its PREP actions and before zypper runs.
TEST_F(InstallZypperTest, AMisreadNameStopsTheRunBeforeThePrepActions)
{
    for (const char* name : {"!sh-provider", "-x", "tansy-core.rpm"}) {
        for (const bool removal : {false, true}) {
            SCOPED_TRACE(std::string(name) + (removal ? " removed" : ""));
            NotedStages stages;
            std::unique_ptr<InstallZypper> b = backEnd();
            b->stageActions = &stages;
            b->installList = named({"web-core"});
            b->installList.push_back(removal ? env.repository.addRemoverFor(name) : named({name}).front());
            const std::string refused = removal ? b->installList.back()->getObsolete(0)->getName() : name;

            EXPECT_EQ(test::failureOf([&] { b->install(false); }), test::optionLikeRefusal(refused));

            EXPECT_EQ(stages.noted, "");
            EXPECT_EQ(calls(), "");
        }
    }
}

TEST_F(InstallZypperTest, NothingSelectedRunsNoZypper)
{
    web->request = QmComponent::REQ_LEAVE;
    EXPECT_TRUE(backEnd()->resolveAll().empty());
    EXPECT_EQ(calls(), "");
}

TEST_F(InstallZypperTest, TheDryRunSummaryFillsTheInstallListOnce)
{
    web->packages = named({"web-core", "it's"});
    web->packages.push_back(env.repository.addRemoverFor("gone"));
    canned(1, "<?xml version='1.0'?>\n<stream>\n<install-summary>\n"
              "<to-install>"
              "<solvable type='package' name='libfoo' edition='1.2-3'/>"
              "<solvable type='pattern' name='lamp'/>"
              "<solvable type='package' name='web-core' edition='9'/>"
              "<solvable type='package' name='noedition'/>"
              "</to-install>"
              "<to-remove><solvable type='package' name='gone'/><solvable type='package' name='old'/>"
              "<solvable type='package' name='libfoo'/></to-remove>"
              "<to-upgrade><solvable type='package' name='libfoo' edition='2.0'/>"
              "<solvable type='package' name='bar' edition='1:4.5-6'/></to-upgrade>"
              "<to-change-arch><solvable type='package' name='baz' edition='1'/></to-change-arch>"
              "</install-summary>\n</stream>\n");
    std::unique_ptr<InstallZypper> b = backEnd();
    const cpkgs_t& list = b->resolveAll();

    std::vector<std::string> got;
    for (const Package* p : list) {
        const Dependency* removed = p->getType() == 'd' ? p->getObsolete(0) : nullptr;
        const std::string added =
            std::string(p->getName()) + " " + p->getVersion().toString() + " " + char(p->getType());
        got.push_back(removed ? "-" + removed->getName() : added);
    }
    EXPECT_EQ(got, (std::vector<std::string>{"web-core 1.0 b", "it's 1.0 b", "-gone", "libfoo 1.2-3 u",
                                             "noedition no_versioning_data u", "-old", "-libfoo", "bar 1:4.5-6 u",
                                             "baz 1 u"}));
    EXPECT_EQ(calls(), "zypper [--non-interactive] [--no-gpg-checks] [--xmlout] [install] [--dry-run] "
                       "[--force-resolution] [--] [web-core] [it's] [-gone]\n");
    ASSERT_EQ(outputFiles().size(), 1u);
    struct stat st;
    ASSERT_EQ(::stat(outputFiles()[0].c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(InstallZypperTest, AFailedDryRunShowsZyppersExplanationWithItsLineBreaks)
{
    web->packages = named({"web-core"});
    canned(1, "<?xml version='1.0'?>\n<stream>\n"
              "<message type='error'>first  problem</message>\n"
              "<prompt id='1'><description>Problem: nothing provides libx\n"
              "  Solution 1: do not install web-core</description><option value='1'/></prompt>\n"
              "<prompt id='2'/>\n"
              "<message type='info'>second</message>\n"
              "</stream>\n",
           4);
    error e;
    EXPECT_EQ(test::failureOf([&] { backEnd()->resolveAll(); }, &e), "Installation will not continue\n");
    EXPECT_EQ(e.getClass(), error::e_dependencies);
    EXPECT_EQ(e.getSupport(), error::su_need);
    const std::string shown = "\nfirst  problem\nProblem: nothing provides libx\n"
                              "  Solution 1: do not install web-core\nsecond\n\n";
    EXPECT_EQ(errorreport::takeBuffer(), "zypper exited with code 4\n" + shown +
                                             "Zypper failed to resolve packages:\n"
                                             "Command line: " + fixedDry + "-- web-core \n"
                                             "Return code: 4\n");
    EXPECT_EQ(outputFiles().size(), 1u) << "kept for inspection";
}

TEST_F(InstallZypperTest, DryRunOutputThatIsNotTheExpectedDocument)
{
    web->packages = named({"web-core"});
    const struct {
        const char* output;
        int status;
        const char* failure;
    } cases[] = {
        {"<stream><message>a</message></stream>", 0, "InstallZypper, line 135"},
        {"<other/>", 0, "Root element name not match"},
        {"<stream><message>a", 1, "xml"},
        {"<stream><message/></stream>", 1, "Text node not found in element 'message'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        ::unlink(record.file("calls").c_str());
        canned(1, c.output, c.status);
        std::string text;
        try {
            backEnd()->resolveAll();
            text = "no failure";
        } catch (const tinybind::err& e) {
            text = "xml: " + e.text;
        } catch (const error& e) {
            text = e.getText();
        }
        if (std::string(c.failure) == "xml")
            EXPECT_EQ(text.compare(0, 5, "xml: "), 0) << text;
        else
            EXPECT_NE(text.find(c.failure), std::string::npos) << text;
    }
}

TEST_F(InstallZypperTest, AnUnknownListModeIsTheInternalErrorOfItsOwnLine)
{
    TiXmlDocument document;
    document.Parse("<install-summary><to-install><solvable type='package' name='a'/></to-install></install-summary>");
    error e;
    test::failureOf([&] { backEnd()->addSolvables(document.RootElement(), "to-install", 2); }, &e);
    EXPECT_EQ(e.getClass(), error::e_internal);
    EXPECT_NE(e.getText().find("InstallZypper, line 191"), std::string::npos) << e.getText();
}

TEST_F(InstallZypperTest, InstallRunsOnceAndItsFileGoesOnlyAfterSuccess)
{
    web->packages = named({"web-core", "$(touch pwned)"});
    canned(1, "<stream><install-summary/></stream>");
    canned(2, "installing\n", 0);
    {
        std::unique_ptr<InstallZypper> b = backEnd();
        b->resolveAll();
        b->install(false);
        EXPECT_TRUE(b->installDone);
        EXPECT_EQ(outputFiles().size(), 1u);
    }
    EXPECT_TRUE(outputFiles().empty());
    EXPECT_EQ(calls().substr(calls().find('\n') + 1),
              "zypper [--non-interactive] [--no-gpg-checks] [install] [--auto-agree-with-licenses] "
              "[--force-resolution] [--] [web-core] [$(touch pwned)]\n");
    EXPECT_FALSE(boost::filesystem::exists("pwned"));
}

TEST_F(InstallZypperTest, AFailedInstallIsReportedAndKeepsTheFile)
{
    web->packages = named({"web-core"});
    canned(1, "<stream><install-summary/></stream>");
    canned(2, "Problem occurred during or after installation or removal of packages\n", 8);
    {
        std::unique_ptr<InstallZypper> b = backEnd();
        b->resolveAll();
        errorreport::takeBuffer();
        error e;
        EXPECT_EQ(test::failureOf([&] { b->installPackages(b->installList, false); }, &e),
                  "The Zypper utility failed to install the required packages.\n");
        EXPECT_EQ(e.getClass(), error::e_packages);
        EXPECT_EQ(e.getState(), error::s_broken);
        EXPECT_EQ(errorreport::takeBuffer(), "Zypper failed to install packages:\n"
                                             "Error: The Zypper utility failed to install the required packages.\n\n"
                                             "Command line: " + std::string(fixedInstall) + "-- web-core \n"
                                             "Return code: 8\n");
    }
    EXPECT_EQ(outputFiles().size(), 1u);
}

// One output file at most: a listing's goes with its back end, a failed dry
// run's stays for inspection until the next dry run starts.
TEST_F(InstallZypperTest, AtMostOneDryRunOutputStays)
{
    web->packages = named({"web-core"});
    const std::string summary = "<stream><install-summary/></stream>";
    canned(1, summary);
    backEnd()->resolveAll();
    EXPECT_TRUE(outputFiles().empty()) << "a listing leaves nothing";

    canned(2, "<stream><message>no luck</message></stream>", 4);
    EXPECT_NE(test::failureOf([&] { backEnd()->resolveAll(); }), "no failure");
    const std::vector<std::string> failed = outputFiles();
    ASSERT_EQ(failed.size(), 1u) << "a failed dry run's stays";

    canned(3, summary);
    {
        std::unique_ptr<InstallZypper> b = backEnd();
        b->resolveAll();
        EXPECT_EQ(outputFiles(), std::vector<std::string>{b->outputPath}) << "the earlier one went";
        // Resolving again.
        canned(4, summary);
        b->resolveAll();
        EXPECT_EQ(outputFiles(), std::vector<std::string>{b->outputPath});
    }
    EXPECT_TRUE(outputFiles().empty());
}

TEST_F(InstallZypperTest, StartUpSweepsOnlyDryRunOutputsOfItsOwnUser)
{
    const std::vector<std::string> ours = {"brim-zypper-output-a1B2c3.xml", "brim-zypper-output-ZZZZZZ.xml"};
    const std::vector<std::string> others = {"brim-zypper-output-a1B2c.xml", "brim-zypper-output-a1B2c3.xml.1",
                                             "brim-zypper-output-a1-2c3.xml", "other.xml"};
    for (const std::string& name : ours)
        temp.write(name, "<stream/>");
    for (const std::string& name : others)
        temp.write(name, "<stream/>");
    ::mkdir(temp.file("foreign").c_str(), 0755);
    temp.write("foreign/x", "");
    const std::string foreign = temp.file("brim-zypper-output-f0r31g.xml");
    temp.write("brim-zypper-output-f0r31g.xml", "");
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    ::symlink(temp.file("foreign/x").c_str(), temp.file("brim-zypper-output-l1nk00.xml").c_str());
    ::mkdir(temp.file("brim-zypper-output-d1r000.xml").c_str(), 0700);

    sweepStaleZypperOutputs(temp.path());

    for (const std::string& name : ours)
        EXPECT_FALSE(boost::filesystem::exists(temp.file(name))) << name;
    for (const std::string& name : others)
        EXPECT_TRUE(boost::filesystem::exists(temp.file(name))) << name;
    EXPECT_TRUE(boost::filesystem::exists(foreign));
    EXPECT_TRUE(boost::filesystem::exists(temp.file("foreign/x")));
    EXPECT_TRUE(boost::filesystem::is_directory(temp.file("brim-zypper-output-d1r000.xml")));
}

TEST(ZypperSkippedRepositories, AreReadFromZyppersLines)
{
    const struct {
        const char* text;
        std::vector<std::string> aliases;
    } cases[] = {
        {"Warning: Skipping repository 'bad' because of the above error.\n", {"bad"}},
        {"Skipping repository 'a b' because of the above error.\nSkipping repository 'c' because of the above "
         "error.\nWarning: Skipping repository 'a b' because of the above error.\n",
         {"a b", "c"}},
        {"Skipping repository 'cut\n' because of the above error.", {}},
        {"Retrieving repository 'good' metadata\n", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(skippedRepositories(c.text), c.aliases);
    }
    EXPECT_EQ(listedRepositories({"a", "b c"}), "'a', 'b c'");
}

// 106 is a success only when rpm's database shows the request done; here it
// holds nothing.
TEST_F(InstallZypperTest, SkippedRepositoriesWithThePackagesMissingStayAFailure)
{
    test::TempDir home;
    test::ScopedEnv privateDatabase("HOME", home.path());
    canned(1, "Warning: Skipping repository 'bad' because of the above error.\n", 106);
    cpkgs_t list = named({"web-core"});
    std::unique_ptr<InstallZypper> b = backEnd();
    EXPECT_EQ(test::failureOf([&] { b->installPackages(list, false); }),
              "The Zypper utility failed to install the required packages.\n");
    EXPECT_FALSE(b->installDone);
    EXPECT_NE(errorreport::takeBuffer().find("Return code: 106\n"), std::string::npos);
}

TEST_F(InstallZypperTest, AStopReachesZypperWhichIsWaitedForAndNotReported)
{
    record.write("zypper-1.trap", "");
    cpkgs_t list = named({"web-core"});
    std::unique_ptr<InstallZypper> b = backEnd();
    const test::StoppedRun run = test::stoppedRun([this] { return !record.read("events").empty(); },
                                                  [&] { b->installPackages(list, false); });

    EXPECT_TRUE(run.stopped);
    EXPECT_EQ(run.failure, Messages::getMessage("user_canceled") + "\n");
    EXPECT_EQ(record.read("events"), "waiting\nsignalled\nfinished\n") << "ended by itself, long after the grace";
    EXPECT_EQ(errorreport::takeBuffer(), "");
    EXPECT_FALSE(b->installDone);
}

} // namespace
