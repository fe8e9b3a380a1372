#include <ctime>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "common/error.h"
#include "configurators/ports_fixture.h"
#include "configurators/ports_stamps.h"

namespace {

class PortsStampTest : public test::PortsTest {
protected:
    std::string stamp(const std::string& name) { return root.file("tmp/quillmate_last_" + name); }

    static std::time_t mtimeOf(const std::string& path)
    {
        struct stat st;
        return ::lstat(path.c_str(), &st) == 0 ? st.st_mtime : 0;
    }
};

TEST_F(PortsStampTest, AgeEqualToTheLimitIsNotExpired)
{
    const std::string path = root.write("tmp/quillmate_last_index", "");
    const std::time_t touched = mtimeOf(path);
    const struct {
        long age;
        bool expired;
    } cases[] = {{0, false}, {3599, false}, {3600, false}, {3601, true}, {86400, true}};
    for (const auto& c : cases)
        EXPECT_EQ(c.expired, stampExpired(path, 3600, touched + c.age)) << c.age;

    auto configurator = makeConfigurator();
    EXPECT_FALSE(configurator->isStampOlder("index", 3600));
    EXPECT_TRUE(configurator->isStampOlder("missing", 3600));
}

TEST_F(PortsStampTest, TouchCreatesAnEmptyPrivateFile)
{
    auto configurator = makeConfigurator();
    configurator->touchStamp("deployProductPorts");
    struct stat st;
    ASSERT_EQ(0, ::lstat(stamp("deployProductPorts").c_str(), &st));
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(0600u, st.st_mode & 07777);
    EXPECT_EQ(0, st.st_size);
    EXPECT_FALSE(configurator->isStampOlder("deployProductPorts", 3600));
}

// Whatever someone else planted at a stamp's name counts as expired, and a
// touch replaces it without following it.
TEST_F(PortsStampTest, PlantedEntriesAreExpiredAndReplacedNotFollowed)
{
    auto configurator = makeConfigurator();
    const std::string target = root.write("etc-shadow", "secret\n");
    ::chmod(target.c_str(), 0640);
    boost::filesystem::last_write_time(target, 1000);
    const std::string fresh = root.write("fresh", "");

    boost::filesystem::create_symlink(target, stamp("link"));
    boost::filesystem::create_symlink(fresh, stamp("link-to-fresh"));
    root.write("tmp/quillmate_last_foreign", "");
    boost::filesystem::create_hard_link(root.write("fresh-too", ""), stamp("hard-link"));
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        ASSERT_EQ(0, ::chown(stamp("foreign").c_str(), 65534, 65534));
    }

    for (const char* name : {"link", "link-to-fresh", "hard-link", "foreign"}) {
        if (std::string(name) == "foreign" && !asRoot)
            continue;
        EXPECT_TRUE(configurator->isStampOlder(name, 3600)) << name;
        configurator->touchStamp(name);
        struct stat st;
        ASSERT_EQ(0, ::lstat(stamp(name).c_str(), &st)) << name;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
        EXPECT_EQ(::geteuid(), st.st_uid) << name;
        EXPECT_FALSE(configurator->isStampOlder(name, 3600)) << name;
    }
    EXPECT_EQ("secret\n", root.read("etc-shadow"));
    struct stat st;
    ASSERT_EQ(0, ::stat(target.c_str(), &st));
    EXPECT_EQ(0640u, st.st_mode & 07777);
    EXPECT_EQ(1000, st.st_mtime);
}

TEST_F(PortsStampTest, UnreadableStampRaisesAnEmptyError)
{
    auto configurator = makeConfigurator();
    boost::filesystem::remove(root.file("tmp"));
    root.write("tmp", "not a directory");
    try {
        configurator->isStampOlder("index", 3600);
        FAIL() << "no error";
    } catch (const error& e) {
        for (const std::string& line : e.lines())
            EXPECT_EQ("", line);
        EXPECT_EQ(0, e.getClass());
    }
    EXPECT_THROW(configurator->touchStamp("index"), error);
}

} // namespace
