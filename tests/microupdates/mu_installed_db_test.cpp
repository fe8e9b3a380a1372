#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "common/error.h"
#include "common/tinybind.h"
#include "microupdates/mu_installed_db.h"
#include "microupdates/mu_patch.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using boost::posix_time::ptime;

struct DbFixture : ::testing::Test {
    test::TempDir root;
    test::LogCapture log{3};

    MUInstalledDB::Paths paths() const
    {
        return MUInstalledDB::Paths{root.file("home/.quillmate/microupdates.xml"),
                                    root.file("var/brimcore/installed-patches")};
    }
    std::string dbText() const { return test::TempDir::readFile(paths().dbFile); }
    std::string summary() const { return test::TempDir::readFile(paths().summaryFile); }
};

MUPatch patch(const std::string& product, const std::string& release, const std::string& version,
              const std::string& timestamp = "ts")
{
    return MUPatch(product, release, version, timestamp, false, false, "");
}

bool exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace

TEST_F(DbFixture, NoFileStartsEmptyAndWritesNothing)
{
    MUInstalledDB db(paths());
    auto p = boost::make_shared<MUPatch>(patch("a", "1.0", "1"));
    EXPECT_FALSE(db.isInstalled(p));
    EXPECT_TRUE(db.installedAt("a", "1.0").is_not_a_date_time());
    EXPECT_FALSE(db.latestPatch("a", "1.0"));
    db.save_db_to_file(paths().dbFile);
    EXPECT_FALSE(exists(root.file("home/.quillmate")));
    EXPECT_FALSE(exists(paths().summaryFile));
}

TEST_F(DbFixture, SavesAndLoadsBackWithSummary)
{
    {
        MUInstalledDB db(paths());
        db.setInstalled(patch("a", "1.0", "3", "t3"));
        db.setInstalled(patch("b", "2.0", "7-1", "t7"));
        db.flush();
    }
    EXPECT_EQ(summary(), "a-1.0-3 b-2.0-7");
    const std::string text = dbText();
    EXPECT_NE(text.find("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>"), std::string::npos);
    EXPECT_NE(text.find("\n    <product id=\"a\" version=\"1.0\" installed-at=\""), std::string::npos);
    EXPECT_NE(text.find("\n        <patch version=\"7\" timestamp=\"t7\" installed-at=\""), std::string::npos);
    struct stat st;
    ASSERT_EQ(::stat(paths().dbFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // Nothing but the database is left beside it.
    EXPECT_FALSE(exists(root.file("home/.quillmate/mudb")));

    MUInstalledDB again(paths());
    auto latest = again.latestPatch("b", "2.0");
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->version.getVersionString(), "7");
    EXPECT_EQ(latest->timestamp, "t7");
    EXPECT_FALSE(again.installedAt("a", "1.0").is_not_a_date_time());
    EXPECT_TRUE(again.isInstalled(boost::make_shared<MUPatch>(patch("a", "1.0", "2"))));
}

TEST_F(DbFixture, InstalledMeansThisVersionOrLater)
{
    const struct {
        const char* held;
        bool installed;
    } cases[] = {{"2", true}, {"5", true}, {"1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held);
        MUInstalledDB db(paths());
        db.setInstalled(patch("p", "10.4", c.held));
        EXPECT_EQ(db.isInstalled(boost::make_shared<MUPatch>(patch("p", "10.4", "2"))), c.installed);
        // Entries match on the version text, not on version order.
        EXPECT_FALSE(db.isInstalled(boost::make_shared<MUPatch>(patch("p", "10.4.0", "2"))));
    }
}

TEST_F(DbFixture, RecordingKeepsOnlyTheLatestPatch)
{
    root.write("home/.placeholder", "");
    boost::filesystem::create_directories(root.file("home/.quillmate"));
    root.write("home/.quillmate/microupdates.xml",
               "<patches><product id=\"p\" version=\"1\" installed-at=\"20130305T081502\">"
               "<patch version=\"1\" timestamp=\"a\" installed-at=\"20130305T081502\"/>"
               "<patch version=\"2\" timestamp=\"b\" installed-at=\"20130305T081502\"/>"
               "</product><other/></patches>");
    MUInstalledDB db(paths());
    ASSERT_EQ(db.entries().size(), 1u);
    EXPECT_EQ(db.entries()[0].patches.size(), 2u);
    EXPECT_EQ(boost::posix_time::to_iso_string(db.installedAt("p", "1")), "20130305T081502");

    db.setInstalled(patch("p", "1", "2", "later"));
    ASSERT_EQ(db.entries()[0].patches.size(), 1u);
    EXPECT_EQ(db.latestPatch("p", "1")->timestamp, "b"); // an equal version keeps the earlier record
    db.setInstalled(patch("p", "1", "3"));
    EXPECT_EQ(db.latestPatch("p", "1")->version.getVersionString(), "3");
    EXPECT_EQ(db.entries()[0].patches.size(), 1u);
}

TEST_F(DbFixture, OnlyTheNewestReleaseOfAProductIsWritten)
{
    MUInstalledDB db(paths());
    db.setInstalled(patch("p", "10.2", "5"));
    db.setInstalled(patch("p", "10.1", "4"));
    db.setInstalled(patch("q", "1", "1"));
    db.flush();
    EXPECT_EQ(summary(), "p-10.2-5 q-1-1");
    EXPECT_EQ(dbText().find("10.1"), std::string::npos);
}

TEST_F(DbFixture, BadFilesAreRefused)
{
    const struct {
        const char* text;
        const char* message; // empty: the date parser's own exception
    } cases[] = {
        {"<installed/>", "Root element name not match"},
        {"<patches><product id=\"p\" version=\"1\"/></patches>", ""},
        {"<patches><product id=\"p\" version=\"1\" installed-at=\"2013-03-05\"/></patches>", ""},
        {"<patches><product id=\"p\" version=\"1\" installed-at=\"20130305T081502\">"
         "<patch version=\"\" installed-at=\"20130305T081502\"/></product></patches>",
         nullptr},
    };
    boost::filesystem::create_directories(root.file("home/.quillmate"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        root.write("home/.quillmate/microupdates.xml", c.text);
        if (!c.message) {
            EXPECT_THROW(MUInstalledDB db(paths()), error);
        } else if (*c.message) {
            try {
                MUInstalledDB db(paths());
                ADD_FAILURE() << "loaded";
            } catch (const tinybind::err& e) {
                EXPECT_EQ(e.text, c.message);
            }
        } else {
            EXPECT_THROW(MUInstalledDB db(paths()), std::exception);
        }
    }
}

TEST_F(DbFixture, FailedSaveKeepsOldFileAndChangeAndLeavesNoTemporary)
{
    {
        MUInstalledDB db(paths());
        db.setInstalled(patch("p", "1", "1"));
        db.flush();
    }
    const std::string before = dbText();
    const std::string summaryBefore = summary();
    MUInstalledDB db(paths());
    db.setInstalled(patch("p", "1", "2"));
    // A directory at the database's name makes the rename fail after the write.
    const std::string elsewhere = root.file("home/.quillmate/db-dir");
    boost::filesystem::create_directories(elsewhere + "/inside");
    try {
        db.save_db_to_file(elsewhere);
        ADD_FAILURE() << "saved over a directory";
    } catch (const error& e) {
        EXPECT_NE(e.getText().find("Can't overwrite " + elsewhere + ": "), std::string::npos);
    }
    size_t files = 0;
    for (boost::filesystem::directory_iterator it(root.file("home/.quillmate")), end; it != end; ++it)
        ++files;
    EXPECT_EQ(files, 2u); // the database and the directory, no temporary
    EXPECT_EQ(dbText(), before);
    // The summary follows a successful rename only.
    EXPECT_EQ(summary(), summaryBefore);

    db.flush();
    EXPECT_EQ(summary(), "p-1-2");

    // A failed flush keeps the change for the next one.
    MUInstalledDB blocked(MUInstalledDB::Paths{elsewhere + "-db", paths().summaryFile});
    boost::filesystem::create_directories(elsewhere + "-db/inside");
    blocked.setInstalled(patch("q", "1", "1"));
    EXPECT_THROW(blocked.flush(), error);
    boost::filesystem::remove_all(elsewhere + "-db");
    blocked.flush();
    EXPECT_EQ(summary(), "q-1-1");
}

TEST_F(DbFixture, UnwritableDirectoryIsAnErrorAndTheChangeSurvives)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes anywhere";
    boost::filesystem::create_directories(root.file("home/.quillmate"));
    ::chmod(root.file("home/.quillmate").c_str(), 0500);
    MUInstalledDB db(paths());
    db.setInstalled(patch("p", "1", "1"));
    try {
        db.flush();
        ADD_FAILURE() << "saved";
    } catch (const error& e) {
        EXPECT_NE(e.getText().find("Can't generate unique file name with mkstemp: "), std::string::npos);
    }
    ::chmod(root.file("home/.quillmate").c_str(), 0700);
    db.flush(); // still dirty
    EXPECT_EQ(summary(), "p-1-1");
}

TEST_F(DbFixture, RegisterMarksChangedOnlyForNewEntries)
{
    MUInstalledDB db(paths());
    db.prod("p", "1");
    db.flush();
    EXPECT_FALSE(exists(paths().dbFile)); // prod alone changes nothing on disk
    db.registerProduct("p", "2");
    db.flush();
    EXPECT_EQ(summary(), "");
    EXPECT_NE(dbText().find("version=\"2\""), std::string::npos);
}

TEST_F(DbFixture, CrashWhileSavingLeavesAReadableDatabase)
{
    {
        MUInstalledDB db(paths());
        for (int i = 0; i < 200; ++i)
            db.registerProduct("p" + std::to_string(i), "1");
        db.setInstalled(patch("p0", "1", "1"));
        db.flush();
    }
    for (int delayUs : {0, 300, 2000, 8000}) {
        SCOPED_TRACE(delayUs);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                MUInstalledDB db(paths());
                for (int i = 2;; ++i) {
                    db.setInstalled(patch("p0", "1", std::to_string(i)));
                    db.flush();
                }
            } catch (...) {
            }
            ::_exit(1);
        }
        ::usleep(static_cast<useconds_t>(delayUs));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status));
        MUInstalledDB db(paths());
        EXPECT_EQ(db.entries().size(), 200u);
        EXPECT_TRUE(db.latestPatch("p0", "1"));
    }
}
