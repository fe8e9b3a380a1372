#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "common/messages.h"
#include "configurators/zypper_own_repo_file.h"
#include "configurators/zypper_product_files.h"
#include "support/failure.h"
#include "support/temp_dir.h"

namespace {

const char* const login = "http://alice:s3cret@mirror.example.com/r1/dist/";

// The keys "zypper addrepo -t rpm-md" writes, in a file root alone may read,
// written whole over whatever stood at the name.
TEST(ZypperOwnRepoFileTest, TheFileHoldsTheAddrepoKeysAndOnlyRootReadsIt)
{
    const std::string expected = std::string(zypperProductMark) +
                                 "\n[R1-dist]\nname=R1-dist\nenabled=1\nautorefresh=0\n"
                                 "baseurl=http://alice:s3cret@mirror.example.com/r1/dist/\ntype=rpm-md\n";
    EXPECT_EQ(zypperRepoFileText("R1-dist", login), expected);

    const struct {
        const char* what;
        // What stands at the name first: nothing, a file others read, a link.
        const char* before;
    } cases[] = {{"new", ""}, {"over a readable file", "file"}, {"over a link", "link"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir repos;
        test::TempDir elsewhere;
        const std::string target = elsewhere.write("target", "theirs\n");
        const std::string path = repos.file("R1-dist.repo");
        if (std::string(c.before) == "file") {
            repos.write("R1-dist.repo", "[R1-dist]\nbaseurl=http://old/\n");
            ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
        } else if (std::string(c.before) == "link") {
            ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
        }

        writeZypperRepoFile(repos.path(), "R1-dist", login);

        struct stat st;
        ASSERT_EQ(::lstat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_EQ(st.st_uid, ::geteuid());
        EXPECT_EQ(test::TempDir::readFile(path), expected);
        EXPECT_EQ(test::TempDir::readFile(target), "theirs\n") << "the link is not written through";
    }
}

TEST(ZypperOwnRepoFileTest, ADirectoryThatCannotBeWrittenRaisesNamingThePath)
{
    Messages::init();
    test::TempDir repos;
    const std::string missing = repos.file("gone");
    const std::string failure = test::failureOf([&] { writeZypperRepoFile(missing, "R1-dist", login); });
    EXPECT_NE(failure.find(missing + "/R1-dist.repo"), std::string::npos) << failure;
    EXPECT_EQ(failure.find("s3cret"), std::string::npos) << failure;
}

} // namespace
