#include <fstream>
#include <iterator>

#include <sys/stat.h>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "catalogue/build.h"
#include "catalogue/catalogue_fixture.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "common/error.h"
#include "common/options.h"
#include "components/component_manager.h"
#include "components/qm_component.h"
#include "microupdates/micro_update_manager.h"
#include "common/md5.h"
#include "microupdates/mu_entity_file.h"
#include "microupdates/mu_installed_db.h"
#include "system/file_fetcher.h"
#include "support/failure.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "test_db.h"

namespace {

// Records what happens to it in a shared journal.
class Item : public MUEntity {
public:
    Item(std::vector<std::string>& journal_, const std::string& name_, int outcome_ = ST_APPLIED, bool throws_ = false)
        : journal(journal_), name(name_), outcome(outcome_), throws(throws_)
    {
    }
    void prepare() override
    {
        journal.push_back("prepare " + name);
        status = ST_READY;
    }
    void apply() override
    {
        journal.push_back("apply " + name);
        if (throws)
            throw error(error::e_system, error::r_none, error::s_stable, error::su_maybe) << "item " + name + " broke";
        status = outcome;
    }

    std::vector<std::string>& journal;
    std::string name;
    int outcome;
    bool throws;
};

// Product "p" 10.5 loaded as the tree's base component; patches added by hand.
class ManagerTest : public ::testing::Test {
protected:
    // The product id is the test's name: the database is shared by the process.
    ManagerTest() : id(::testing::UnitTest::GetInstance()->current_test_info()->name()), manager(nullptr, &components)
    {
        Options::reset();
        test::db();
        boost::shared_ptr<Product> product = boost::make_shared<Product>();
        product->_id = id;
        release = boost::make_shared<Release>(product, id + "-10.5", "P", "10.5", "10.0");
        release->_state = 2; // checked: fits, same version installed
        release->_update_mode = 4;
        build = boost::make_shared<Build>(release, "Linux", "v", "1", "x86_64", "", "", "b.xml", "false");
        base = boost::make_shared<QmComponent>(build, "base", "Base text", "", std::vector<KeyPackageSection>());
        base->installMode = QmComponent::INSTALLED;
        base->installedVersion = base->availableVersion = "10.5.1";
        components.components.push_back(base);
        components.nodes.push_back(base);
        manager.panelScripts = {dir.file("missing"), dir.file("panel")};
        manager.restoreconCandidates = {dir.file("missing"), dir.file("restorecon")};
    }
    ~ManagerTest() override { Options::reset(); }

    boost::shared_ptr<MUPatch> add(const std::string& product, const std::string& release_, const std::string& version,
                                   std::vector<std::string> items = {})
    {
        boost::shared_ptr<MUPatch> patch(new MUPatch(product, release_, version, "", false, false, ""));
        for (const std::string& item : items)
            patch->addEntity(boost::make_shared<Item>(journal, item));
        manager.productPatches(product, release_).patches.insert(patch);
        return patch;
    }

    std::string accepted() const
    {
        class Collect : public MicroUpdateManager::Visitor {
        public:
            void visit(const boost::weak_ptr<MUPatch>& patch, QmComponent*) override
            {
                out += (out.empty() ? "" : ",") + patch.lock()->version.toString();
            }
            std::string out;
        } collect;
        manager.accept(collect);
        return collect.out;
    }

    std::string id;
    test::TempDir dir;
    std::vector<std::string> journal;
    ComponentManager components;
    MicroUpdateManager manager;
    boost::shared_ptr<Release> release;
    boost::shared_ptr<Build> build;
    boost::shared_ptr<QmComponent> base;
};

} // namespace

TEST_F(ManagerTest, AcceptsPatchesAboveTheRecordedOneUnlessForced)
{
    add(id, "10.5", "1", {"a"});
    add(id, "10.5", "3");
    boost::shared_ptr<MUPatch> two = add(id, "10.5", "2", {"b"});
    add("q", "1.0", "1");        // product not loaded
    add(id, "10.6", "1");       // another release of the loaded product
    add(id, "10.5.0-1", "9");   // another release of the loaded product
    test::db().registerProduct(id, "10.5");
    test::db().setInstalled(*two);
    test::LogCapture log(3);
    EXPECT_EQ("3", accepted());
    EXPECT_NE(std::string::npos,
              log.text().find("Skipping installation of patches for the product q-1.0because components"));
    EXPECT_NE(std::string::npos, log.text().find("Skip patches for product " + id + "-10.6because loaded components for "
                                                 "release version 10.5"));
    manager.setForceReinstall();
    log.clear();
    EXPECT_EQ("1,2,3", accepted());
    EXPECT_NE(std::string::npos, log.text().find("contains non-empty patch 1 that is not last (among 3 patches)"));
    EXPECT_NE(std::string::npos, log.text().find("contains non-empty patch 2 that is not last"));
}

TEST_F(ManagerTest, MarksTheBaseComponentOnlyWhenSomethingIsToApply)
{
    test::LogCapture log(3);
    manager.markComponentsWithMicroUpdates();
    EXPECT_FALSE(base->microUpdateAvailable);
    EXPECT_NE(std::string::npos, log.text().find("No any patches"));
    EXPECT_FALSE(manager.needsPatch());
    add(id, "10.5", "1");
    EXPECT_TRUE(manager.needsPatch());
    manager.markComponentsWithMicroUpdates();
    EXPECT_TRUE(base->microUpdateAvailable);
}

TEST_F(ManagerTest, InstallPatchesDecision)
{
    struct Case {
        const char* installed;
        bool skipOption;
        bool withPatches;
        bool applied;
        const char* message;
    } cases[] = {
        {"10.5.1", false, true, true, "Patches were installed successfully."},
        {"10.5.1", true, true, false, "since --skip-patch option was specified."},
        {"10.5.0", false, true, false, "since it is already applied."},
        {"10.5.1", false, false, false, "since there are no patches available."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.installed);
        MicroUpdateManager fresh(nullptr, &components);
        fresh.panelScripts = {dir.file("missing")};
        if (c.withPatches) {
            boost::shared_ptr<MUPatch> patch(new MUPatch(id, "10.5", "50", "", false, false, ""));
            patch->addEntity(boost::make_shared<Item>(journal, "x"));
            fresh.productPatches(id, "10.5").patches.insert(patch);
        }
        base->installedVersion = c.installed;
        Options::instance().skipPatch = c.skipOption;
        journal.clear();
        test::LogCapture log(1);
        EXPECT_EQ(c.applied, fresh.installPatches(nullptr, nullptr));
        EXPECT_NE(std::string::npos, log.text().find(c.message)) << log.text();
        EXPECT_EQ(c.applied ? 2u : 0u, journal.size());
    }
}

TEST_F(ManagerTest, ApplyPreparesEverythingFirstRecordsAndRestartsThePanel)
{
    add(id, "10.5", "101", {"a", "b"});
    add(id, "10.5", "102", {"c"});
    {
        std::ofstream script(dir.file("panel").c_str());
        script << "#!/bin/sh\necho \"$1\" > " << dir.file("restarted") << "\n";
    }
    chmod(dir.file("panel").c_str(), 0755);
    test::LogCapture log(2);
    manager.apply(nullptr, nullptr);
    EXPECT_EQ((std::vector<std::string>{"prepare a", "prepare b", "prepare c", "apply a", "apply b", "apply c"}),
              journal);
    EXPECT_NE(std::string::npos, log.text().find("Warning: patch for product " + id + "-10.5 is not cumulative"));
    std::unique_ptr<MUInstalledDB::PatchRecord> latest = test::db().latestPatch(id, "10.5");
    ASSERT_TRUE(latest);
    EXPECT_EQ("102", latest->version.toString());
    std::ifstream restarted(dir.file("restarted").c_str());
    std::string word;
    restarted >> word;
    EXPECT_EQ("restart", word);
    // A second run applies nothing.
    journal.clear();
    EXPECT_FALSE(manager.needsPatch());
}

TEST_F(ManagerTest, CleaningRegistersTheSelectedReleasesAndSavesTheDatabase)
{
    test::EmptyCatalogue catalogue;
    boost::shared_ptr<Product> other = boost::make_shared<Product>();
    other->_id = id + "-other";
    const struct {
        boost::shared_ptr<Product> product;
        const char* version;
        bool selected;
    } releases[] = {
        {release->_product, "10.5-3", true}, // the release part is not part of the key
        {release->_product, "10.6", false},
        {other, "2.0", true},
    };
    for (const auto& r : releases) {
        boost::shared_ptr<Release> entry = boost::make_shared<Release>(r.product, "r", "R", r.version, "1.0");
        entry->_selected = r.selected;
        catalogue._releases.push_back(entry);
    }
    // An entry the database holds already keeps its time.
    test::db().registerProduct(id + "-other", "2.0");
    const boost::posix_time::ptime kept = test::db().installedAt(id + "-other", "2.0");
    test::db().flush();

    manager.cleanInstalledMUDB(&catalogue);
    EXPECT_FALSE(test::db().installedAt(id, "10.5").is_special());
    EXPECT_TRUE(test::db().installedAt(id, "10.6").is_special());
    EXPECT_EQ(kept, test::db().installedAt(id + "-other", "2.0"));
    // Saved: a fresh load of the file sees the new entry.
    MUInstalledDB reread(MUInstalledDB::Paths{test::db().dbFileName(), dir.file("summary")});
    EXPECT_FALSE(reread.installedAt(id, "10.5").is_special());
    EXPECT_TRUE(reread.installedAt(id, "10.6").is_special());
}

TEST_F(ManagerTest, LookupsUseTheExactTexts)
{
    add(id, "10.5", "2");
    add(id, "10.5", "1");
    EXPECT_EQ(2u, manager.getPatches(id, "10.5").size());
    EXPECT_EQ("2", manager.latestPatch(id, "10.5")->version.toString());
    EXPECT_TRUE(manager.getPatches(id, "10.5.0").empty());
    EXPECT_FALSE(manager.latestPatch("P", "10.5"));
}

namespace {

// A patch list in a source tree applied to a product tree under `root`.
class PatchRunTest : public ManagerTest {
protected:
    PatchRunTest() : fetcher(dir.path() + "/src/", dir.path() + "/dl")
    {
        for (const char* sub : {"src", "src/mu", "dl", "root", "root/opt", "root/opt/p", "root/etc"})
            mkdir(dir.file(sub).c_str(), 0755);
        put("src/mu/app.conf", "new\n", 0644);
        put("root/opt/p/app.conf", "old\n", 0644);
        put("root/etc/passwd", "old\n", 0644);
        manager.fetcher = &fetcher;
    }

    void put(const std::string& name, const std::string& text, mode_t mode)
    {
        std::ofstream(dir.file(name).c_str()) << text;
        chmod(dir.file(name).c_str(), mode);
    }
    std::string read(const std::string& name) const
    {
        std::ifstream in(dir.file(name).c_str());
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // One patch `version` of the loaded release with a file item and a command.
    void list(const std::string& version, const std::string& target, const std::string& cmd,
              const std::string& permissions = "<user name='root' exec='true'/><others read='false'/>",
              const std::string& sticky = "")
    {
        put("src/mu/list.xml",
            "<patches><product id='" + id + "' version='10.5'><patch version='" + version + "'><package>"
            "<file name='app.conf' target='" + target + "' md5='" + md5File(dir.file("src/mu/app.conf")) + "'>"
            "<permissions" + sticky + ">" + permissions + "</permissions></file>"
            "<shell cmd='" + cmd + "'/>"
            "</package></patch></product></patches>", 0644);
        build->_patches = {"mu/list.xml"};
        manager.loadPatchLists(*build);
    }

    FileFetcher fetcher;
};

} // namespace

TEST_F(PatchRunTest, AppliesFilesAndCommandsOnceAndRecordsThePatch)
{
    test::LogCapture quiet(0);
    // The relabelling program is the manager's value, handed down to the patch.
    put("restorecon", "#!/bin/sh\ncat > " + dir.file("relabelled") + "\n", 0755);
    list("1", dir.file("root/opt/p/app.conf"), "echo ran > " + dir.file("ran"));
    ASSERT_TRUE(manager.needsPatch());
    manager.apply(nullptr, nullptr);
    EXPECT_EQ(dir.file("root/opt/p/app.conf") + "\n", read("relabelled"));
    EXPECT_EQ("new\n", read("root/opt/p/app.conf"));
    struct stat st;
    ASSERT_EQ(0, stat(dir.file("root/opt/p/app.conf").c_str(), &st));
    EXPECT_EQ(0740u, st.st_mode & 07777);
    EXPECT_EQ(0u, st.st_uid);
    EXPECT_EQ("ran\n", read("ran"));
    EXPECT_TRUE(test::db().latestPatch(id, "10.5"));
    EXPECT_FALSE(manager.needsPatch()); // a second run applies nothing
}

TEST_F(PatchRunTest, FailingCommandLeavesThePatchUnrecorded)
{
    test::LogCapture quiet(0);
    list("1", dir.file("root/opt/p/app.conf"), "exit 3");
    manager.apply(nullptr, nullptr);
    EXPECT_EQ("new\n", read("root/opt/p/app.conf"));
    EXPECT_FALSE(test::db().latestPatch(id, "10.5"));
    EXPECT_TRUE(manager.needsPatch()); // tried again next time
}

TEST_F(PatchRunTest, ATargetOutsideTheProductTreeIsWrittenLikeAnyOther)
{
    test::LogCapture quiet(0);
    list("1", dir.file("root/etc/passwd"), "echo ran > " + dir.file("ran"));
    manager.apply(nullptr, nullptr);
    EXPECT_EQ("new\n", read("root/etc/passwd"));
    EXPECT_EQ("ran\n", read("ran"));
    EXPECT_TRUE(test::db().latestPatch(id, "10.5"));
}

TEST_F(PatchRunTest, OnlyTrueAndFalseChangeModeBits)
{
    const struct {
        const char* permissions;
        const char* sticky;
        unsigned mode;
    } cases[] = {
        {"<user read='yes' write='no'/>", "", 0644},
        {"<user read='false'/><others read='false'/>", "", 0240},
        {"", " sticky='true'", 01644},
        {"<group write='true' suid='true' exec='maybe'/>", "", 02664},
        {"<user exec='true' suid='true'/><others write='true'/>", "", 04746},
    };
    test::LogCapture quiet(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.permissions);
        manager.patchLists.clear();
        list("1", dir.file("root/opt/p/app.conf"), "true", c.permissions, c.sticky);
        boost::shared_ptr<MUPatch> patch = manager.latestPatch(id, "10.5");
        ASSERT_TRUE(patch);
        patch->entities[0]->prepare();
        EXPECT_EQ(c.mode, static_cast<unsigned>(dynamic_cast<MUEntityFile&>(*patch->entities[0]).mode()) & 07777u);
    }
}
