#include <csignal>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/md5.h"
#include "microupdates/mu_entity_file.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "system/file_fetcher.h"

namespace {

namespace fs = boost::filesystem;

struct FileFixture : ::testing::Test {
    test::TempDir root;
    test::LogCapture log{3};
    std::string prefix;
    std::unique_ptr<FileFetcher> fetcher;

    void SetUp() override
    {
        prefix = root.file("opt/prod");
        fs::create_directories(prefix + "/conf");
        fs::create_directories(root.file("patch"));
        fs::create_directories(root.file("cache"));
        fs::create_directories(root.file("etc"));
        fetcher.reset(new FileFetcher(root.file("patch") + "/", root.file("cache")));
    }
    void TearDown() override { MUEntityFile::restoreSecurityContexts({}); }

    // An item for the published file `name` with `content`, written to `target`.
    std::unique_ptr<MUEntityFile> item(const std::string& name, const std::string& content, const std::string& target,
                                       bool createNew = false)
    {
        std::string md5 = "0123456789abcdef0123456789abcdef";
        if (name.find("..") == std::string::npos && !name.empty() && name[0] != '/') {
            root.write("patch/" + name, content);
            md5 = md5File(root.file("patch/" + name));
        }
        return std::unique_ptr<MUEntityFile>(
            new MUEntityFile(fetcher.get(), name, target, md5, createNew, name));
    }

    // Names in the directory that a failed or finished write must not leave.
    static int temporaries(const std::string& dir)
    {
        int n = 0;
        for (fs::directory_iterator it(dir), end; it != end; ++it)
            n += it->path().filename().string().compare(0, 6, "update") == 0;
        return n;
    }
};

mode_t modeOf(const std::string& path)
{
    struct stat st;
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode;
}

} // namespace

TEST_F(FileFixture, UnsafeNamesAndTargetsAreRefusedBeforeAnythingIsFetched)
{
    root.write("etc/victim", "old");
    const struct {
        const char* name;
        std::string target;
    } cases[] = {
        {"../victim", prefix + "/conf/a"},
        {"/etc/passwd", prefix + "/conf/a"},
        {"x/../../victim", prefix + "/conf/a"},
        {"", prefix + "/conf/a"},
        {"a", prefix + "/../../etc/victim"},
        {"a", "opt/prod/conf/a"},
        {"a", root.file("etc/")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " -> " + c.target);
        auto file = item(c.name, "new", c.target, true);
        EXPECT_THROW(file->prepare(), error);
        EXPECT_EQ(file->status, MUEntity::ST_NEW);
        EXPECT_TRUE(file->localPath().empty());
    }
    EXPECT_EQ(root.read("etc/victim"), "old");
    EXPECT_EQ(temporaries(root.file("etc")), 0);
}

// The catalogue is trusted: it may name any file, also through the system's
// own links (root's, or the running user's).
TEST_F(FileFixture, AnyAbsoluteTargetIsWrittenAlsoThroughOwnLinks)
{
    root.write("etc/victim", "old");
    fs::create_symlink(root.file("etc"), prefix + "/linked");
    auto outside = item("a", "new", root.file("etc/victim"));
    auto linked = item("b", "other", prefix + "/linked/made", true);
    outside->prepare();
    linked->prepare();
    outside->apply();
    linked->apply();
    EXPECT_EQ(outside->status, MUEntity::ST_APPLIED);
    EXPECT_EQ(linked->status, MUEntity::ST_APPLIED);
    EXPECT_EQ(root.read("etc/victim"), "new");
    EXPECT_EQ(root.read("etc/made"), "other");
    EXPECT_TRUE(fs::is_symlink(prefix + "/linked"));
}

// A link another user put on the way (in a directory of theirs) is not
// followed, neither when preparing nor when it appears before the write.
TEST_F(FileFixture, AnotherUsersLinkOnTheWayIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a link another owner";
    const struct passwd* nobody = ::getpwnam("nobody");
    ASSERT_TRUE(nobody);
    root.write("etc/victim", "old");
    fs::create_directories(prefix + "/users");
    ASSERT_EQ(0, ::chown((prefix + "/users").c_str(), nobody->pw_uid, static_cast<gid_t>(-1)));
    const std::string planted = prefix + "/users/conf";
    fs::create_symlink(root.file("etc"), planted);
    ASSERT_EQ(0, ::lchown(planted.c_str(), nobody->pw_uid, static_cast<gid_t>(-1)));

    auto file = item("a", "new", planted + "/victim");
    try {
        file->prepare();
        ADD_FAILURE() << "prepared";
    } catch (const error& e) {
        EXPECT_NE(e.getText().find("The directory " + planted + " on the way to a patched file is a symbolic link of "
                                   "another user; it is not followed."),
                  std::string::npos)
            << e.getText();
    }
    EXPECT_TRUE(file->localPath().empty());

    // Planted after the check, before the write.
    fs::remove(planted);
    fs::create_directories(planted);
    auto late = item("a", "new", planted + "/victim", true);
    late->prepare();
    ASSERT_EQ(late->status, MUEntity::ST_READY);
    fs::remove(planted);
    fs::create_symlink(root.file("etc"), planted);
    ASSERT_EQ(0, ::lchown(planted.c_str(), nobody->pw_uid, static_cast<gid_t>(-1)));
    EXPECT_THROW(late->apply(), error);
    EXPECT_EQ(late->status, MUEntity::ST_FAILED);
    EXPECT_EQ(root.read("etc/victim"), "old");
    EXPECT_EQ(temporaries(root.file("etc")), 0);
}

TEST_F(FileFixture, ReplacesWithOwnerAndAdjustedMode)
{
    const std::string target = prefix + "/conf/app.ini";
    root.write("opt/prod/conf/app.ini", "old");
    ::chmod(target.c_str(), 0640);
    auto file = item("app.ini", "new content", target);
    const struct passwd* me = ::getpwuid(::geteuid());
    const struct group* myGroup = ::getgrgid(::getegid());
    ASSERT_TRUE(me && myGroup);
    file->setPermissions(me->pw_name, myGroup->gr_name, 0004, 0040);
    file->prepare();
    EXPECT_EQ(file->status, MUEntity::ST_READY);
    file->apply();
    EXPECT_EQ(file->status, MUEntity::ST_APPLIED);
    EXPECT_EQ(root.read("opt/prod/conf/app.ini"), "new content");
    EXPECT_EQ(modeOf(target), S_IFREG | 0604u);
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, me->pw_uid);
    EXPECT_EQ(st.st_gid, myGroup->gr_gid);
    EXPECT_EQ(temporaries(prefix + "/conf"), 0);
    ASSERT_EQ(MUEntityFile::patchedFiles().size(), 1u);
    EXPECT_EQ(MUEntityFile::patchedFiles()[0], target);
    EXPECT_NE(log.text().find("DEBUG: parseUnixPermissions: mode=0100604, uid=" + std::to_string(me->pw_uid) +
                              ", gid=" + std::to_string(myGroup->gr_gid) + "\n"),
              std::string::npos);

    // The mode comes after the owner change, which would clear a set-user-ID bit.
    auto setuid = item("app.ini", "again", target);
    setuid->setPermissions(me->pw_name, "", 04000, 0);
    setuid->prepare();
    setuid->apply();
    EXPECT_EQ(modeOf(target), S_IFREG | 04604u);
}

TEST_F(FileFixture, MissingTargetsAndDirectoriesAreSkipped)
{
    const struct {
        std::string target;
        bool createNew;
        int status;
    } cases[] = {
        {prefix + "/conf/missing", false, MUEntity::ST_SKIPPED},
        {prefix + "/nodir/new", true, MUEntity::ST_SKIPPED},
        {prefix + "/conf/dangling", false, MUEntity::ST_SKIPPED},
        {prefix + "/conf/new", true, MUEntity::ST_READY},
    };
    fs::create_symlink(prefix + "/conf/nothing", prefix + "/conf/dangling");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        auto file = item("f", "data", c.target, c.createNew);
        file->prepare();
        EXPECT_EQ(file->status, c.status);
        file->apply();
        EXPECT_EQ(file->status, c.status == MUEntity::ST_READY ? MUEntity::ST_APPLIED : MUEntity::ST_SKIPPED);
    }
    EXPECT_FALSE(fs::exists(prefix + "/nodir"));
    EXPECT_EQ(modeOf(prefix + "/conf/new"), S_IFREG | 0644u);
    EXPECT_NE(log.text().find("Skipping file " + prefix + "/conf/missing"), std::string::npos);
}

TEST_F(FileFixture, SymlinkedTargetTakesTheModeOfWhatItPointsTo)
{
    root.write("opt/prod/conf/real", "kept");
    ::chmod((prefix + "/conf/real").c_str(), 0640);
    fs::create_symlink(prefix + "/conf/real", prefix + "/conf/link");
    auto file = item("link", "new", prefix + "/conf/link");
    file->prepare();
    file->apply();
    EXPECT_EQ(modeOf(prefix + "/conf/link"), S_IFREG | 0640u);
    EXPECT_EQ(root.read("opt/prod/conf/real"), "kept");
    EXPECT_EQ(root.read("opt/prod/conf/link"), "new");

    // A dangling link at a new file's name gets the default, not the link's 0777.
    fs::create_symlink(prefix + "/conf/gone", prefix + "/conf/fresh");
    auto fresh = item("fresh", "made", prefix + "/conf/fresh", true);
    fresh->prepare();
    fresh->apply();
    EXPECT_EQ(modeOf(prefix + "/conf/fresh"), S_IFREG | 0644u);
    EXPECT_FALSE(fs::exists(prefix + "/conf/gone"));
}

TEST_F(FileFixture, FailedWriteLeavesTargetAndNoTemporary)
{
    fs::create_directories(prefix + "/conf/dir/inside");
    auto file = item("dir", "data", prefix + "/conf/dir");
    file->prepare();
    try {
        file->apply();
        ADD_FAILURE() << "wrote over a directory";
    } catch (const error& e) {
        EXPECT_NE(e.getText().find("Can't overwrite " + prefix + "/conf/dir: "), std::string::npos);
    }
    EXPECT_EQ(file->status, MUEntity::ST_FAILED);
    EXPECT_TRUE(fs::is_directory(prefix + "/conf/dir/inside"));
    EXPECT_EQ(temporaries(prefix + "/conf"), 0);
    EXPECT_TRUE(MUEntityFile::patchedFiles().empty());
}

TEST_F(FileFixture, PrepareErrorsFetchNothing)
{
    root.write("opt/prod/conf/a", "old");
    auto unknown = item("a", "new", prefix + "/conf/a");
    unknown->setPermissions("no-such-user-here", "", 0, 0);
    try {
        unknown->prepare();
        ADD_FAILURE() << "prepared";
    } catch (const error& e) {
        EXPECT_EQ(e.getText(), "User named 'no-such-user-here' does not exist on this system.\n");
    }
    EXPECT_TRUE(unknown->localPath().empty());

    auto both = item("a", "new", prefix + "/conf/a");
    both->setPermissions("", "", 0100, 0100);
    try {
        both->prepare();
        ADD_FAILURE() << "prepared";
    } catch (const error& e) {
        EXPECT_EQ(e.getText().rfind("An internal error occured in quillmate, rev.313616 MUEntityFile, line ", 0), 0u)
            << e.getText();
    }
    EXPECT_TRUE(both->localPath().empty());

    auto badSum = item("a", "new", prefix + "/conf/a");
    root.write("patch/a", "tampered");
    EXPECT_THROW(badSum->prepare(), error);
    EXPECT_EQ(badSum->status, MUEntity::ST_NEW);
    EXPECT_EQ(root.read("opt/prod/conf/a"), "old");
}

TEST_F(FileFixture, CrashBetweenWriteAndRenameLeavesOldOrNewFile)
{
    const std::string target = prefix + "/conf/big";
    const std::string oldContent(1 << 20, 'o');
    const std::string newContent(1 << 20, 'n');
    root.write("opt/prod/conf/big", oldContent);
    auto file = item("big", newContent, target);
    file->prepare();
    for (int delayUs : {0, 200, 1000, 3000, 10000}) {
        SCOPED_TRACE(delayUs);
        root.write("opt/prod/conf/big", oldContent);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) {
                try {
                    file->apply();
                } catch (...) {
                    ::_exit(1);
                }
            }
        }
        ::usleep(static_cast<useconds_t>(delayUs));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::string now = root.read("opt/prod/conf/big");
        EXPECT_TRUE(now == oldContent || now == newContent) << "a partial file of " << now.size() << " bytes";
    }
}

TEST_F(FileFixture, RelabelsWrittenFilesOnceThroughTheFirstProgramFound)
{
    const std::string seen = root.file("seen");
    const std::string program =
        root.write("restorecon", "#!/bin/sh\necho \"$@\" > " + seen + "\ncat >> " + seen + "\n");
    ::chmod(program.c_str(), 0755);
    root.write("opt/prod/conf/a", "old");
    auto file = item("a", "new", prefix + "/conf/a");
    file->prepare();
    file->apply();
    file->apply();
    MUEntityFile::restoreSecurityContexts({root.file("none"), program});
    EXPECT_EQ(root.read("seen"), "-i -f -\n" + prefix + "/conf/a\n" + prefix + "/conf/a\n");
    EXPECT_TRUE(MUEntityFile::patchedFiles().empty());

    ::unlink(seen.c_str());
    MUEntityFile::restoreSecurityContexts({program}); // nothing written: nothing run
    EXPECT_FALSE(fs::exists(seen));
}
