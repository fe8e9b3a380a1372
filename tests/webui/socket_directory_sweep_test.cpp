// What crashed web interfaces left under /tmp, swept at start-up: here in a
// directory of the test's own, never the machine's /tmp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "webui/socket_directory_sweep.h"

namespace {

namespace fs = boost::filesystem;

// A Unix socket bound at `path` and closed again, as a killed backend leaves it.
void leaveSocket(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size());
    ASSERT_EQ(0, ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address)) << path;
    ::close(fd);
}

// A directory as a killed backend leaves it: mode 0700, its socket inside.
std::string leftByCrash(const test::TempDir& temp, const std::string& name)
{
    const std::string path = temp.file(name);
    EXPECT_EQ(0, ::mkdir(path.c_str(), 0700));
    leaveSocket(path + "/backend.socket");
    return path;
}

bool present(const std::string& path)
{
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0;
}

class SocketDirectorySweep : public ::testing::Test {
protected:
    SocketDirectorySweep() : log(1), pattern(temp.file("brim-webui-XXXXXX")) {}

    void sweep() { sweepStaleSocketDirectories(pattern); }

    // Whether a warning names `path`.
    bool warnedAbout(const std::string& path) const
    {
        const std::string text = log.text();
        for (std::size_t at = text.find("Warning"); at != std::string::npos; at = text.find("Warning", at + 1)) {
            const std::size_t end = text.find('\n', at);
            if (text.substr(at, end - at).find(path) != std::string::npos)
                return true;
        }
        return false;
    }

    test::TempDir temp;
    test::LogCapture log;
    std::string pattern;
};

TEST_F(SocketDirectorySweep, WhatACrashLeftGoesWithItsSocket)
{
    const std::string left = leftByCrash(temp, "brim-webui-a1B2c3");
    const std::string empty = temp.file("brim-webui-Zz0099");
    ASSERT_EQ(0, ::mkdir(empty.c_str(), 0700));
    sweep();
    EXPECT_FALSE(present(left));
    EXPECT_FALSE(present(empty));
    EXPECT_EQ(std::string::npos, log.text().find("Warning")) << log.text();
}

TEST_F(SocketDirectorySweep, NamesTheTemplateDoesNotMakeAreNotLookedAt)
{
    const std::vector<std::string> names = {"brim-webui-a1B2c", "brim-webui-a1B2c3d", "brim-webui-a1B.c3",
                                            "brim-webuI-a1B2c3", "other-a1B2c3"};
    for (const std::string& name : names)
        leftByCrash(temp, name);
    sweep();
    for (const std::string& name : names) {
        EXPECT_TRUE(present(temp.file(name) + "/backend.socket")) << name;
        EXPECT_FALSE(warnedAbout(temp.file(name))) << name;
    }
}

TEST_F(SocketDirectorySweep, AnythingElseIsLeftAndWarnedAbout)
{
    // Another directory that a link leads to, holding a socket of that name.
    const std::string elsewhere = leftByCrash(temp, "elsewhere");
    const struct {
        const char* name;
        std::function<void(const std::string& path)> make;
        // What must still be there afterwards, below the path.
        std::vector<std::string> kept;
    } cases[] = {
        {"brim-webui-Mode55",
         [](const std::string& path) {
             ASSERT_EQ(0, ::mkdir(path.c_str(), 0700));
             leaveSocket(path + "/backend.socket");
             ASSERT_EQ(0, ::chmod(path.c_str(), 0755));
         },
         {"/backend.socket"}},
        {"brim-webui-Extra1",
         [](const std::string& path) {
             ASSERT_EQ(0, ::mkdir(path.c_str(), 0700));
             leaveSocket(path + "/backend.socket");
             FILE* file = std::fopen((path + "/notes").c_str(), "w");
             ASSERT_NE(nullptr, file);
             std::fclose(file);
         },
         {"/notes"}},
        {"brim-webui-Linked",
         [&elsewhere](const std::string& path) { ASSERT_EQ(0, ::symlink(elsewhere.c_str(), path.c_str())); },
         {""}},
        {"brim-webui-Sockln",
         [&elsewhere](const std::string& path) {
             ASSERT_EQ(0, ::mkdir(path.c_str(), 0700));
             ASSERT_EQ(0, ::symlink((elsewhere + "/backend.socket").c_str(), (path + "/backend.socket").c_str()));
         },
         {"/backend.socket"}},
        {"brim-webui-Subdir",
         [](const std::string& path) {
             ASSERT_EQ(0, ::mkdir(path.c_str(), 0700));
             ASSERT_EQ(0, ::mkdir((path + "/backend.socket").c_str(), 0700));
         },
         {"/backend.socket"}},
        {"brim-webui-Plain1",
         [](const std::string& path) {
             FILE* file = std::fopen(path.c_str(), "w");
             ASSERT_NE(nullptr, file);
             std::fclose(file);
         },
         {""}},
    };
    for (const auto& c : cases)
        c.make(temp.file(c.name));
    if (::geteuid() == 0) {
        // Another user's: root can make one.
        const std::string theirs = leftByCrash(temp, "brim-webui-Theirs");
        ASSERT_EQ(0, ::lchown((theirs + "/backend.socket").c_str(), 65534, 65534));
        ASSERT_EQ(0, ::chown(theirs.c_str(), 65534, 65534));
    }

    sweep();
    // Its socket is all that goes from a directory that holds more.
    EXPECT_FALSE(present(temp.file("brim-webui-Extra1/backend.socket")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& below : c.kept)
            EXPECT_TRUE(present(temp.file(c.name) + below)) << below;
        EXPECT_TRUE(warnedAbout(temp.file(c.name))) << log.text();
    }
    // Nothing through the link.
    EXPECT_TRUE(present(elsewhere + "/backend.socket"));
    if (::geteuid() == 0) {
        EXPECT_TRUE(present(temp.file("brim-webui-Theirs/backend.socket")));
        EXPECT_TRUE(warnedAbout(temp.file("brim-webui-Theirs"))) << log.text();
    }
}

} // namespace
