// The wizard's page machine driven by scripted pages over a recording stand-in
// for the run's work: which pages show, in which order, and which steps run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/inst_types.h"
#include "common/error.h"
#include "common/error_kinds.h"
#include "components/component_manager.h"
#include "run/error_report.h"
#include "support/log_capture.h"
#include "textui/dlg_inst_types.h"
#include "textui/dlg_maker.h"
#include "textui/dlg_proxy.h"
#include "textui/dlg_source.h"
#include "textui/wizard_driver.h"
#include "textui/wizard_work.h"

namespace {

using textui::WizardSettings;

// One scripted showing: the page or question expected, its answer, and what
// the operator changed on it.
struct Shown {
    Shown(const std::string& what, int result, std::function<void(Dialog&)> change = nullptr)
        : what(what), result(result), change(std::move(change))
    {
    }
    std::string what;
    int result;
    std::function<void(Dialog&)> change;
};

class ScriptedPages : public DlgMaker {
public:
    std::deque<Shown> script;
    // Every dialog made and shown, in order ("make:releases", "releases").
    std::vector<std::string> trace;
    // The chosen types the installation-types page starts with.
    DlgInstTypes::chosen_t types = {{"suite", "Typical"}};
    ComponentManager tree;

    std::unique_ptr<Dialog> makeHello() override { return page<Plain>("hello"); }
    std::unique_ptr<Dialog> makeSource(const std::string& source, const std::string& target) override
    {
        trace.push_back("make:source");
        return std::unique_ptr<Dialog>(new Page<DlgSource>(this, "source", source, target));
    }
    std::unique_ptr<Dialog> makeProxy(const Downloader::Proxy& proxy) override
    {
        trace.push_back("make:proxy");
        return std::unique_ptr<Dialog>(new Page<DlgProxy>(this, "proxy", proxy));
    }
    std::unique_ptr<Dialog> makeReleases(BuildManager*, Repository*) override { return page<Plain>("releases"); }
    std::unique_ptr<Dialog> makeInstTypes(ComponentManager*) override
    {
        trace.push_back("make:types");
        auto* dialog = new Page<DlgInstTypes>(this, "types", &tree);
        dialog->chosenTypes = types;
        return std::unique_ptr<Dialog>(dialog);
    }
    std::unique_ptr<Dialog> makeComponents(ComponentManager*, BuildManager*) override
    {
        return page<Plain>("components");
    }
    std::unique_ptr<Dialog> makeOptions(ParamManager*, Repository*) override { return page<Plain>("options"); }
    std::unique_ptr<Dialog> makePackages(const cpkgs_t&, Repository*, bool) override { return page<Plain>("packages"); }
    std::unique_ptr<Dialog> makeDiskSpace(const std::map<std::string, std::int64_t>&) override
    {
        return page<Plain>("disk");
    }
    std::unique_ptr<Dialog> makeYesNo(const std::string&) override { return page<Plain>("yesno"); }
    std::unique_ptr<Dialog> makeStrongYesNo(const std::string&) override { return page<Plain>("strong"); }
    std::unique_ptr<Dialog> makeMessage(const std::string&) override { return page<Plain>("message"); }
    std::unique_ptr<Dialog> makePrompt(const std::string&, const std::string&) override { return page<Plain>("prompt"); }

    // The pages shown, without the makes.
    std::vector<std::string> shown() const
    {
        std::vector<std::string> pages;
        for (const std::string& entry : trace)
            if (entry.compare(0, 5, "make:") != 0)
                pages.push_back(entry);
        return pages;
    }
    int made(const std::string& what) const
    {
        return static_cast<int>(std::count(trace.begin(), trace.end(), "make:" + what));
    }

private:
    struct Plain : Dialog {
        int show() override { return 0; }
    };

    template <class D>
    class Page : public D {
    public:
        template <class... Args>
        Page(ScriptedPages* pages, const std::string& what, Args&&... args)
            : D(std::forward<Args>(args)...), pages_(pages), what_(what)
        {
        }
        int show() override { return pages_->answer(what_, *this); }

    private:
        ScriptedPages* pages_;
        std::string what_;
    };

    template <class D>
    std::unique_ptr<Dialog> page(const std::string& what)
    {
        trace.push_back("make:" + what);
        return std::unique_ptr<Dialog>(new Page<D>(this, what));
    }

    int answer(const std::string& what, Dialog& dialog)
    {
        trace.push_back(what);
        if (script.empty()) {
            ADD_FAILURE() << "unscripted " << what;
            return Dialog::quit;
        }
        const Shown next = script.front();
        script.pop_front();
        EXPECT_EQ(next.what, what) << "after " << trace.size() << " dialogs";
        if (next.what != what)
            return Dialog::quit;
        if (next.change)
            next.change(dialog);
        return next.result;
    }
};

// Records each step it is asked for; its answers are set by the test.
class RecordingWork : public textui::WizardWork {
public:
    std::vector<std::string> calls;
    bool hostnameFails = false;
    int catalogueFailures = 0;
    std::vector<std::string> releaseIds = {"suite-1.0"};
    std::string warning;
    std::set<std::string> withoutUpgrade;
    // The kind each type name requests; declared by default.
    std::map<std::string, int> kinds = {{"Custom", InstallationType::custom}, {"Full", InstallationType::full}};
    std::vector<std::string> chosen = {"suite/base"};
    bool examinePasses = true;
    bool somethingToInstall = true;
    std::map<std::string, std::int64_t> needs = {{"/usr", 100}};
    int withParams = 1;
    bool installFails = false;
    bool newBuild = false;

    int count(const std::string& step) const
    {
        return static_cast<int>(std::count(calls.begin(), calls.end(), step));
    }

    void checkHostname() override
    {
        calls.push_back("checkHostname");
        if (hostnameFails)
            throw error(errkind::system) << "no such host";
    }
    Downloader::Proxy applyProxy(const Downloader::Proxy& proxy) override
    {
        calls.push_back("applyProxy");
        return proxy;
    }
    void buildCatalogue(const SourceUrl&, const std::string& target) override
    {
        calls.push_back("buildCatalogue " + target);
        if (catalogueFailures > 0) {
            --catalogueFailures;
            throw error(errkind::system) << "the catalogue is not there";
        }
    }
    void applyReleaseSelections() override { calls.push_back("applyReleaseSelections"); }
    std::vector<std::string> selectedReleaseIds() override { return releaseIds; }
    void restartForUpgrade(const SourceUrl&, const std::string&, const Downloader::Proxy&) override
    {
        std::abort();
    }
    void showCautions(QuestionMaker&) override { calls.push_back("showCautions"); }
    void loadComponents() override { calls.push_back("loadComponents"); }
    std::string configureSystem(QuestionMaker&) override
    {
        calls.push_back("configureSystem");
        return warning;
    }
    void checkInstalledState() override { calls.push_back("checkInstalledState"); }
    std::set<std::string> productsWithoutUpgrade() override { return withoutUpgrade; }
    int requestInstallationType(const std::string& product, const std::string& type) override
    {
        calls.push_back("request " + product + " " + type);
        auto kind = kinds.find(type);
        return kind == kinds.end() ? InstallationType::declared : kind->second;
    }
    void setInstallSummary() override {}
    std::vector<std::string> selection() override { return chosen; }
    void processLazyAddons() override { calls.push_back("processLazyAddons"); }
    bool examine(bool skip, std::string& results) override
    {
        calls.push_back(skip ? "examine skipped" : "examine");
        results = "core-check: refused";
        return skip || examinePasses;
    }
    void loadParameters() override { calls.push_back("loadParameters"); }
    bool resolvePackages() override
    {
        calls.push_back("resolvePackages");
        return somethingToInstall;
    }
    std::vector<std::string> checkPackageSet() override { return {}; }
    bool installPatchesOnly() override
    {
        calls.push_back("installPatchesOnly");
        return false;
    }
    std::map<std::string, std::int64_t> diskNeeds(const SourceUrl&, const std::string&, bool) override
    {
        calls.push_back("diskNeeds");
        return needs;
    }
    int componentsWithParams() override { return withParams; }
    const cpkgs_t& installList() override { return list; }
    bool hasKernelPackages() override { return false; }
    void install(bool) override
    {
        calls.push_back("install");
        if (installFails)
            throw error(errkind::command_failed) << "the package manager failed";
    }
    bool newBuildFound() override { return newBuild; }
    void sendErrorReport(const std::string&) override { calls.push_back("sendErrorReport"); }
    void restoreConfiguration() override { calls.push_back("restoreConfiguration"); }
    BuildManager* catalogue() override { return nullptr; }
    Repository* repository() override { return nullptr; }
    ComponentManager* components() override { return nullptr; }
    ParamManager* params() override { return nullptr; }

private:
    cpkgs_t list;
};

const int next = Dialog::next, back = Dialog::back, quit = Dialog::quit, yes = Dialog::yes, no = Dialog::no,
          ok = Dialog::ok;

class WizardDriver : public ::testing::Test {
protected:
    WizardDriver() { settings.source = "http://repo.example/suite/"; settings.target = "/root/cache"; }

    void run() { textui::runWizard(pages, work, settings); }
    void script(std::initializer_list<Shown> steps) { pages.script.insert(pages.script.end(), steps); }
    // Welcome to the installation-types page of a remote source, unchanged.
    void toTypes() { script({{"hello", next}, {"source", next}, {"proxy", next}, {"releases", next}}); }

    ScriptedPages pages;
    RecordingWork work;
    WizardSettings settings;
    test::LogCapture log{3};
};

TEST_F(WizardDriver, AWholeRunWalksEveryPageAndInstallsOnce)
{
    toTypes();
    script({{"types", next}, {"disk", next}, {"options", next}, {"packages", next}});
    run();
    const std::vector<std::string> expected = {
        "checkHostname", "applyProxy", "buildCatalogue /root/cache", "showCautions", "loadComponents",
        "configureSystem", "checkInstalledState", "request suite Typical", "processLazyAddons", "examine",
        "loadParameters", "resolvePackages", "diskNeeds", "install", "restoreConfiguration"};
    EXPECT_EQ(expected, work.calls);
    EXPECT_TRUE(pages.script.empty());
}

TEST_F(WizardDriver, StartPageFollowsTheInteractionModeAndTheSelections)
{
    struct Case {
        bool explicitMode;
        bool selections;
        const char* firstPage;
    };
    for (const Case& c : {Case{false, false, "hello"}, Case{true, false, "releases"},
                          Case{true, true, "types"}}) {
        SCOPED_TRACE(c.firstPage);
        ScriptedPages fresh;
        RecordingWork stand;
        settings.interactionModeExplicit = c.explicitMode;
        settings.hasReleaseSelections = c.selections;
        fresh.script.push_back({c.firstPage, quit, nullptr});
        textui::runWizard(fresh, stand, settings);
        EXPECT_EQ(std::vector<std::string>{c.firstPage}, fresh.shown());
        EXPECT_EQ(c.selections ? 1 : 0, stand.count("applyReleaseSelections"));
        // The releases page needs its catalogue before it shows.
        EXPECT_EQ(c.explicitMode ? 1 : 0, stand.count("buildCatalogue /root/cache"));
        EXPECT_EQ(0, stand.count("checkHostname"));
    }
}

TEST_F(WizardDriver, ARestartedRunNeverChecksTheHostNameEvenFromTheWelcomePage)
{
    settings.interactionModeExplicit = true;
    script({{"releases", back}, {"proxy", back}, {"source", back}, {"hello", next}, {"source", quit}});
    run();
    EXPECT_EQ(0, work.count("checkHostname"));
}

TEST_F(WizardDriver, TheSameSourceKeepsTheCatalogueAndANewTargetRebuildsIt)
{
    toTypes();
    script({{"types", back}, {"releases", back}, {"proxy", back}, {"source", next}, {"proxy", next},
            {"releases", next}, {"types", back}, {"releases", back}, {"proxy", back},
            {"source", next, [](Dialog& d) { dynamic_cast<DlgSource&>(d).target = "/var/other"; }},
            {"proxy", next}, {"releases", next}, {"types", quit}});
    run();
    EXPECT_EQ(1, work.count("buildCatalogue /root/cache"));
    EXPECT_EQ(1, work.count("buildCatalogue /var/other"));
    EXPECT_EQ(2, pages.made("releases"));
    EXPECT_EQ(2, work.count("loadComponents"));
    EXPECT_EQ(1, work.count("checkHostname"));
}

TEST_F(WizardDriver, ALocalSourceNeverShowsTheProxyPage)
{
    settings.source = "/srv/repo/";
    script({{"hello", next}, {"source", next}, {"releases", back}, {"source", next}, {"releases", quit}});
    run();
    EXPECT_EQ(0, pages.made("proxy"));
    EXPECT_EQ(0, work.count("applyProxy"));
}

TEST_F(WizardDriver, BackFromPackagesRecomputesOnlyForAChangedSelection)
{
    work.kinds["Typical"] = InstallationType::custom;
    toTypes();
    script({{"types", next}, {"components", next}, {"disk", next}, {"options", next}, {"packages", back},
            // Unchanged: straight on, the disk space not shown again.
            {"components", next}, {"options", back},
            {"components", next, [this](Dialog&) { work.chosen.push_back("suite/extra"); }}, {"disk", next},
            {"options", next}, {"packages", quit}});
    run();
    EXPECT_EQ(2, work.count("examine"));
    EXPECT_EQ(2, work.count("resolvePackages"));
    EXPECT_EQ(2, work.count("diskNeeds"));
    EXPECT_EQ(3, pages.made("options")) << "the settings page is made on every visit";
    EXPECT_EQ(0, work.count("install"));
    const std::string logged = log.text();
    EXPECT_NE(std::string::npos, logged.find("The following components were selected: 'suite/base' 'suite/extra'"))
        << logged;
}

TEST_F(WizardDriver, TypesThatShowNoComponentsSkipTheComponentsPage)
{
    // "Full" and declared types leave the product off the components page,
    // as does an empty page with nothing to ask.
    pages.types = {{"suite", "Full"}};
    toTypes();
    script({{"types", next}, {"disk", back}, {"types", next}, {"disk", quit}});
    run();
    EXPECT_EQ(1, pages.made("components")) << "made, never shown";
    EXPECT_EQ(std::vector<std::string>({"hello", "source", "proxy", "releases", "types", "disk", "types", "disk"}),
              pages.shown());
    EXPECT_EQ(1, work.count("request suite Full")) << "an unchanged choice requests nothing again";
}

TEST_F(WizardDriver, ACatalogueFailureShowsItAndReturnsToTheSourcePage)
{
    work.catalogueFailures = 1;
    script({{"hello", next}, {"source", next}, {"proxy", next}, {"message", ok}, {"source", next}, {"proxy", next},
            {"releases", quit}});
    run();
    EXPECT_EQ(2, work.count("buildCatalogue /root/cache"));
    EXPECT_EQ("restoreConfiguration", work.calls.back());
}

TEST_F(WizardDriver, AnInstallationErrorAsksToStartAgainOnlyAfterANewBuild)
{
    struct Case {
        bool newBuild;
        int answer; // 0: not asked
        bool throws;
    };
    for (const Case& c : {Case{false, 0, true}, Case{true, no, true}, Case{true, yes, false}}) {
        SCOPED_TRACE(std::to_string(c.newBuild) + "/" + std::to_string(c.answer));
        ScriptedPages fresh;
        RecordingWork stand;
        stand.installFails = true;
        stand.newBuild = c.newBuild;
        fresh.script = {{"hello", next},   {"source", next}, {"proxy", next},   {"releases", next},
                        {"types", next},   {"disk", next},   {"options", next}, {"packages", next}};
        if (c.answer)
            fresh.script.push_back({"yesno", c.answer, nullptr});
        if (c.answer == yes)
            fresh.script.insert(fresh.script.end(), {{"source", next}, {"proxy", next}, {"releases", quit}});
        bool thrown = false;
        try {
            textui::runWizard(fresh, stand, settings);
        } catch (const error& e) {
            thrown = true;
            EXPECT_NE(std::string::npos, e.getText().find("the package manager failed"));
        }
        EXPECT_EQ(c.throws, thrown);
        EXPECT_TRUE(fresh.script.empty());
        EXPECT_EQ(1, stand.count("sendErrorReport"));
        // A yes builds the catalogue of the new build again.
        EXPECT_EQ(c.answer == yes ? 2 : 1, stand.count("buildCatalogue /root/cache"));
    }
}

TEST_F(WizardDriver, AFailedHostNameCheckAsks)
{
    work.hostnameFails = true;
    ::unsetenv("ORVANE_DISABLE_HOSTNAME_CHECKING");
    script({{"hello", next}, {"strong", no}});
    run();
    EXPECT_EQ(std::vector<std::string>({"checkHostname", "restoreConfiguration"}), work.calls);
    EXPECT_EQ(nullptr, ::getenv("ORVANE_DISABLE_HOSTNAME_CHECKING"));

    ScriptedPages again;
    again.script = {{"hello", next}, {"strong", yes}, {"source", back}, {"hello", next}, {"source", quit}};
    RecordingWork stand;
    stand.hostnameFails = true;
    textui::runWizard(again, stand, settings);
    EXPECT_EQ(1, stand.count("checkHostname"));
    ASSERT_NE(nullptr, ::getenv("ORVANE_DISABLE_HOSTNAME_CHECKING"));
    EXPECT_STREQ("1", ::getenv("ORVANE_DISABLE_HOSTNAME_CHECKING"));
    ::unsetenv("ORVANE_DISABLE_HOSTNAME_CHECKING");
}

TEST_F(WizardDriver, RefusalsEndTheRunMarkedAsShown)
{
    struct Case {
        const char* name;
        std::function<void(RecordingWork&)> arrange;
        std::vector<Shown> steps;
        int reports;
    };
    const std::vector<Case> cases = {
        {"configurator warning", [](RecordingWork& w) { w.warning = "The ports tree is old."; },
         {{"yesno", no, nullptr}}, 0},
        {"examination", [](RecordingWork& w) { w.examinePasses = false; }, {{"types", next}, {"strong", no, nullptr}},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPages fresh;
        RecordingWork stand;
        c.arrange(stand);
        fresh.script = {{"hello", next}, {"source", next}, {"proxy", next}, {"releases", next}};
        fresh.script.insert(fresh.script.end(), c.steps.begin(), c.steps.end());
        try {
            textui::runWizard(fresh, stand, settings);
            ADD_FAILURE() << "no error";
        } catch (const error& e) {
            EXPECT_TRUE(e.isMarked(error::mark_console));
            EXPECT_NE(std::string::npos, e.getText().find("stopped by a user's request")) << e.getText();
        }
        // Only the examination sends its report, and the handler none more.
        EXPECT_EQ(c.reports, stand.count("sendErrorReport"));
        EXPECT_EQ(0, stand.count("install"));
    }
}

TEST_F(WizardDriver, AnAnsweredWarningAndSkippedChecksGoOn)
{
    work.warning = "The ports tree is old.";
    work.examinePasses = false;
    settings.skipComponentsCheck = true;
    script({{"hello", next}, {"source", next}, {"proxy", next}, {"releases", next}, {"yesno", yes},
            {"types", next}, {"disk", quit}});
    run();
    EXPECT_EQ(1, work.count("examine skipped"));
}

TEST_F(WizardDriver, NothingToInstallEndsOnTheComponentsStep)
{
    work.somethingToInstall = false;
    toTypes();
    script({{"types", next}});
    run();
    EXPECT_EQ(1, work.count("installPatchesOnly"));
    EXPECT_EQ(0, pages.made("disk"));
    EXPECT_NE(std::string::npos, log.text().find("You already have the latest version")) << log.text();
}

// The source of the start is the error report's from the first page on,
// also for a run restarted after a self-upgrade, which skips the source page.
TEST_F(WizardDriver, TheStartingSourceIsHandedToTheErrorReport)
{
    struct Case {
        bool explicitMode;
        const char* firstPage;
    };
    for (const Case& c : {Case{false, "hello"}, Case{true, "releases"}}) {
        SCOPED_TRACE(c.firstPage);
        ScriptedPages fresh;
        RecordingWork stand;
        settings.interactionModeExplicit = c.explicitMode;
        ErrorReport::setSourceUrl("");
        fresh.script.push_back({c.firstPage, quit, nullptr});
        textui::runWizard(fresh, stand, settings);
        EXPECT_EQ("http://repo.example/suite/", ErrorReport::sourceUrl());
    }
    ErrorReport::setSourceUrl("");
}

TEST_F(WizardDriver, TheLoggedSourceHidesItsPassword)
{
    script({{"hello", next},
            {"source", next,
             [](Dialog& d) { dynamic_cast<DlgSource&>(d).source = "http://admin:s3cret@repo.example/suite/"; }},
            {"proxy", quit}});
    run();
    const std::string logged = log.text();
    EXPECT_NE(std::string::npos, logged.find("Sources page: source=http://admin:")) << logged;
    EXPECT_EQ(std::string::npos, logged.find("s3cret")) << logged;
}

} // namespace
