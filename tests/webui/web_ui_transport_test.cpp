#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/error.h"
#include "common/tinybind.h"
#include "support/frame_client.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "webui/web_ui_transport.h"

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

namespace {

class WebUiTransportTest : public ::testing::Test {
protected:
    WebUiTransportTest() : log(3), saved{WebUiTransport::socketDirectory, WebUiTransport::idleLimit,
                                          WebUiTransport::frameSilenceLimit}
    {
        WebUiTransport::socketDirectory = socketDirectory();
        WebUiTransport::idleLimit = std::chrono::seconds(20);
        WebUiTransport::frameSilenceLimit = std::chrono::seconds(5);
    }
    ~WebUiTransportTest() override
    {
        WebUiTransport::socketDirectory = saved.directory;
        WebUiTransport::idleLimit = saved.idle;
        WebUiTransport::frameSilenceLimit = saved.silence;
    }

    std::string socketDirectory() const { return temp.file("sock"); }
    std::string socketPath() const { return socketDirectory() + "/backend.socket"; }

    // The answer the backend gives to `command` in these tests.
    static std::string answerTo(const std::string& command)
    {
        return "<?xml version=\"1.0\" ?><answer to=\"" + command + "\" />";
    }
    static void answer(WebUiTransport& transport, const std::string& command)
    {
        TiXmlDocument document;
        document.LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
        TiXmlElement* root = new TiXmlElement("answer");
        root->SetAttribute("to", command);
        document.LinkEndChild(root);
        transport.sendAnswer(document);
    }

    static long elapsedMs(Clock::time_point start)
    {
        return static_cast<long>(std::chrono::duration_cast<milliseconds>(Clock::now() - start).count());
    }

    test::TempDir temp;
    test::LogCapture log;
    struct {
        std::string directory;
        milliseconds idle;
        milliseconds silence;
    } saved;
};

mode_t modeOf(const std::string& path)
{
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0)
        return 0;
    return status.st_mode;
}

} // namespace

TEST_F(WebUiTransportTest, RequestFramesAsTheBackendTakesOrDropsThem)
{
    const std::string overLimit = "1048577\n";
    const struct {
        const char* what;
        std::string sent;
        bool hangUp;
        bool taken;
        std::string command;
    } cases[] = {
        {"good frame", "4\ngood", false, true, "good"},
        {"empty payload", "0\n", false, true, ""},
        {"white space before the length", " \t\r\n 4\ngood", false, true, "good"},
        {"any separator byte", "4 good", false, true, "good"},
        {"empty length", "\ngood", false, false, ""},
        {"signed length", "+4\ngood", false, false, ""},
        {"eleven digits", "12345678901", false, false, ""},
        {"over 1 MiB, before its payload", overLimit, false, false, ""},
        {"bytes past the frame", "4\ngoodX", false, false, ""},
        {"peer vanishing mid-frame", "10\nabc", true, false, ""},
        {"peer vanishing after the digits", "123", true, false, ""},
        {"peer vanishing before sending anything", "", true, false, ""},
    };
    WebUiTransport transport(WebUiTransport::backend);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::FrameClient client(socketPath());
        client.send(c.sent);
        if (c.hangUp)
            client.hangUp();
        // A dropped request must not hold up the next one: it waits behind.
        test::FrameClient next(socketPath());
        next.send(test::FrameClient::frame("next"));

        const Clock::time_point start = Clock::now();
        transport.waitCommand();
        if (c.taken) {
            EXPECT_EQ(c.command, transport.getCommand());
            answer(transport, transport.getCommand());
            bool closed = false;
            EXPECT_EQ(test::FrameClient::frame(answerTo(c.command)), client.readToEnd(milliseconds(5000), closed));
            EXPECT_TRUE(closed);
            transport.waitCommand();
        }
        // Well before the silence limit: nothing waited for the dropped peer.
        EXPECT_LT(elapsedMs(start), 4000);
        EXPECT_EQ("next", transport.getCommand());
        answer(transport, "next");
        bool closed = false;
        EXPECT_EQ(test::FrameClient::frame(answerTo("next")), next.readToEnd(milliseconds(5000), closed));
        if (!c.taken && !c.hangUp) {
            EXPECT_EQ("", client.readToEnd(milliseconds(5000), closed));
            EXPECT_TRUE(closed) << "the dropped peer is left connected";
        }
    }
    EXPECT_NE(std::string::npos, log.text().find("WARNING: web UI request dropped: bytes past the frame"));
}

TEST_F(WebUiTransportTest, PeerSilentMidFrameIsDroppedAfterTheLimit)
{
    WebUiTransport::frameSilenceLimit = milliseconds(300);
    WebUiTransport transport(WebUiTransport::backend);
    test::FrameClient silent(socketPath());
    silent.send("10\nabc");
    test::FrameClient next(socketPath());
    next.send(test::FrameClient::frame("next"));

    const Clock::time_point start = Clock::now();
    transport.waitCommand();
    EXPECT_GE(elapsedMs(start), 300);
    EXPECT_EQ("next", transport.getCommand());
    bool closed = false;
    EXPECT_EQ("", silent.readToEnd(milliseconds(2000), closed));
    EXPECT_TRUE(closed);
    EXPECT_NE(std::string::npos, log.text().find("silent mid-frame"));
}

TEST_F(WebUiTransportTest, PeerGoneBeforeItsAnswerLeavesTheNextAnsweredAtOnce)
{
    WebUiTransport transport(WebUiTransport::backend);
    {
        test::FrameClient gone(socketPath());
        gone.send(test::FrameClient::frame("gone"));
    }
    transport.waitCommand();
    EXPECT_EQ("gone", transport.getCommand());
    // Without MSG_NOSIGNAL this write would end the test program.
    answer(transport, "gone");
    EXPECT_NE(std::string::npos, log.text().find("ERROR: write to xml_fd: "));

    test::FrameClient next(socketPath());
    next.send(test::FrameClient::frame("next"));
    const Clock::time_point start = Clock::now();
    transport.waitCommand();
    EXPECT_LT(elapsedMs(start), 4000);
    answer(transport, "next");
    bool closed = false;
    EXPECT_EQ(test::FrameClient::frame(answerTo("next")), next.readToEnd(milliseconds(5000), closed));
}

TEST_F(WebUiTransportTest, UnansweredRequestIsClosedByTheNextWait)
{
    WebUiTransport::idleLimit = milliseconds(200);
    WebUiTransport transport(WebUiTransport::backend);
    EXPECT_EQ("", transport.getCommand());
    test::FrameClient client(socketPath());
    client.send(test::FrameClient::frame("first"));
    transport.waitCommand();
    EXPECT_EQ("first", transport.getCommand());
    EXPECT_THROW(transport.waitCommand(), WebUiTransport::timeout);
    bool closed = false;
    EXPECT_EQ("", client.readToEnd(milliseconds(2000), closed));
    EXPECT_TRUE(closed);

    // An answer after that has no connection to go to.
    log.clear();
    answer(transport, "late");
    EXPECT_NE(std::string::npos, log.text().find("Warning: XML answer is already sent (try to send '"));
}

TEST_F(WebUiTransportTest, TheWatchedPeersEndEndsTheWaitMidFrameToo)
{
    WebUiTransport transport(WebUiTransport::backend);
    int peer[2];
    ASSERT_EQ(0, ::pipe(peer));
    // While the peer lives, commands come as before.
    test::FrameClient first(socketPath());
    first.send(test::FrameClient::frame("first"));
    transport.waitCommand(peer[0]);
    EXPECT_EQ("first", transport.getCommand());
    answer(transport, "first");

    // Half a frame is in when the peer ends.
    test::FrameClient half(socketPath());
    half.send("9\nhal");
    std::thread ending([&peer] {
        std::this_thread::sleep_for(milliseconds(100));
        ::close(peer[1]);
    });
    EXPECT_THROW(transport.waitCommand(peer[0]), WebUiTransport::peerEnded);
    ending.join();
    ::close(peer[0]);
}

TEST_F(WebUiTransportTest, IdleTimeOutAndActivityRestartingIt)
{
    WebUiTransport::idleLimit = milliseconds(400);
    WebUiTransport transport(WebUiTransport::backend);
    Clock::time_point start = Clock::now();
    EXPECT_THROW(transport.waitCommand(), WebUiTransport::timeout);
    EXPECT_GE(elapsedMs(start), 400);

    // A byte every 150 ms keeps the wait going well past the limit.
    std::thread dribble([this] {
        test::FrameClient client(socketPath());
        for (char c : std::string("6\nslowly")) {
            std::this_thread::sleep_for(milliseconds(150));
            client.send(std::string(1, c));
        }
        bool closed = false;
        client.readToEnd(milliseconds(5000), closed);
    });
    start = Clock::now();
    EXPECT_NO_THROW(transport.waitCommand());
    EXPECT_GE(elapsedMs(start), 1000);
    EXPECT_EQ("slowly", transport.getCommand());
    answer(transport, "slowly");
    dribble.join();
}

TEST_F(WebUiTransportTest, DirectoryAndSocketAreTheUsersOwn)
{
    ASSERT_EQ(0, ::mkdir(socketDirectory().c_str(), 0777));
    ASSERT_EQ(0, ::chmod(socketDirectory().c_str(), 0777));
    // A socket left behind by an earlier run.
    temp.write("sock/backend.socket", "stale");
    {
        WebUiTransport transport(WebUiTransport::backend);
        EXPECT_EQ(socketPath(), WebUiTransport::socketPath());
        EXPECT_EQ(S_IFDIR | 0700, modeOf(socketDirectory()));
        EXPECT_EQ(S_IFSOCK | 0600, modeOf(socketPath()));
        test::FrameClient client(socketPath());
    }
    // A directory it did not make stays; the socket goes.
    EXPECT_EQ(S_IFDIR | 0700, modeOf(socketDirectory()));
    EXPECT_EQ(0u, modeOf(socketPath()));
}

TEST_F(WebUiTransportTest, DefaultDirectoryIsMadePerRunAndRemoved)
{
    WebUiTransport::socketDirectory.clear();
    std::string path;
    {
        WebUiTransport transport(WebUiTransport::backend);
        path = WebUiTransport::socketPath();
        EXPECT_EQ(0u, path.find("/tmp/brim-webui-"));
        const std::string directory = path.substr(0, path.rfind('/'));
        EXPECT_EQ(S_IFDIR | 0700, modeOf(directory));
        EXPECT_EQ(S_IFSOCK | 0600, modeOf(path));
        // Later handles only count: the socket stays until the last one goes.
        { WebUiTransport another(WebUiTransport::frontEnd); }
        EXPECT_EQ(S_IFSOCK | 0600, modeOf(path));
    }
    EXPECT_EQ("", WebUiTransport::socketPath());
    EXPECT_EQ(0u, modeOf(path.substr(0, path.rfind('/'))));
}

TEST_F(WebUiTransportTest, RefusedDirectories)
{
    ASSERT_EQ(0, ::mkdir(temp.file("own").c_str(), 0700));
    ASSERT_EQ(0, ::symlink(temp.file("own").c_str(), temp.file("link").c_str()));
    temp.write("file", "");
    ASSERT_EQ(0, ::mkdir(temp.file("theirs").c_str(), 0700));
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(0, ::chown(temp.file("theirs").c_str(), 65534, 65534));
    }

    const struct {
        const char* what;
        std::string directory;
        const char* why;
    } cases[] = {
        {"a symbolic link to an own directory", temp.file("link"), "not a directory of its own"},
        {"a file", temp.file("file"), "not a directory of its own"},
        {"another user's directory", temp.file("theirs"), "owned by uid 65534"},
        {"no parent", temp.file("none/sock"), "No such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.what) == "another user's directory" && !root)
            continue;
        WebUiTransport::socketDirectory = c.directory;
        try {
            WebUiTransport transport(WebUiTransport::backend);
            ADD_FAILURE() << "taken";
        } catch (const error& e) {
            EXPECT_NE(std::string::npos, e.getText().find(c.why)) << e.getText();
        }
        EXPECT_EQ("", WebUiTransport::socketPath());
    }
    EXPECT_EQ(0u, modeOf(temp.file("own/backend.socket")));
}

// The peer of another user is refused although the directory's and socket's
// modes let it connect.
TEST_F(WebUiTransportTest, PeerOfAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a peer as another user";
    WebUiTransport::idleLimit = milliseconds(1000);
    WebUiTransport transport(WebUiTransport::backend);
    ASSERT_EQ(0, ::chmod(temp.path().c_str(), 0711));
    ASSERT_EQ(0, ::chmod(socketDirectory().c_str(), 0777));
    ASSERT_EQ(0, ::chmod(socketPath().c_str(), 0666));

    int connected[2];
    ASSERT_EQ(0, ::pipe(connected));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(connected[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            _exit(10);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath().c_str(), sizeof address.sun_path - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            _exit(11);
        const timeval patience = {10, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
        (void)::write(connected[1], "c", 1);
        const std::string frame = "4\nevil";
        (void)::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
        char c;
        const ssize_t n = ::read(fd, &c, 1);
        _exit(n > 0 ? 12 : n < 0 && errno == EAGAIN ? 13 : 0);
    }
    ::close(connected[1]);
    char c;
    (void)::read(connected[0], &c, 1);
    ::close(connected[0]);

    EXPECT_THROW(transport.waitCommand(), WebUiTransport::timeout);
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << "10: no setuid, 11: no connect, 12: answered, 13: left connected";
    EXPECT_NE(std::string::npos, log.text().find("not the backend's user (uid 65534)")) << log.text();
}

// The web server child reaches the backend through the transport it inherits.
TEST_F(WebUiTransportTest, ForkedChildRoundTripThroughBackendLink)
{
    WebUiTransport transport(WebUiTransport::backend);
    const std::string request = "<?xml version=\"1.0\"?>\n<request><command value=\"get_current_page\"/></request>\n";
    int answerPipe[2];
    ASSERT_EQ(0, ::pipe(answerPipe));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(answerPipe[0]);
        try {
            WebUiTransport own(WebUiTransport::frontEnd);
            BackendLink& link = own;
            const std::string answer = link.request(request);
            (void)::write(answerPipe[1], answer.data(), answer.size());
            _exit(0);
        } catch (...) {
            _exit(1);
        }
    }
    ::close(answerPipe[1]);
    transport.waitCommand();
    EXPECT_EQ(request, transport.getCommand());
    answer(transport, "page");

    std::string received;
    char chunk[256];
    for (ssize_t n; (n = ::read(answerPipe[0], chunk, sizeof chunk)) > 0;)
        received.append(chunk, static_cast<std::size_t>(n));
    ::close(answerPipe[0]);
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(answerTo("page"), received);
    EXPECT_NE(std::string::npos, log.text().find("answer sent: <answer to=\"page\" />"));
    // The child's handle going did not take the socket with it.
    EXPECT_EQ(S_IFSOCK | 0600, modeOf(socketPath()));
}

TEST_F(WebUiTransportTest, BackendLinkFailures)
{
    ASSERT_EQ(0, ::mkdir(socketDirectory().c_str(), 0700));
    WebUiTransport frontEnd(WebUiTransport::frontEnd);
    BackendLink& link = frontEnd;
    try {
        link.request("x");
        ADD_FAILURE() << "answered without a backend";
    } catch (const error& e) {
        EXPECT_EQ(0u, e.getText().find("Can't connect to backend: ")) << e.getText();
    }

    // A stand-in backend that takes the request and answers with `bytes`.
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath().c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(0, ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address));
    ASSERT_EQ(0, ::listen(listener, 2));
    const struct {
        const char* what;
        std::string bytes;
        const char* failure; // null: answered with "abc"
    } cases[] = {
        {"good answer", "3\nabc", nullptr},
        {"no answer", "", "An internal error"},
        {"cut short", "10\nabc", "Broken answer from backend: cut short"},
        {"bytes past the answer", "3\nabcdef", "Broken answer from backend: bytes past the frame"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::thread backend([&] {
            const int fd = ::accept(listener, nullptr, nullptr);
            const std::string expected = test::FrameClient::frame("request");
            std::string got;
            char chunk[64];
            ssize_t n;
            while (got.size() < expected.size() && (n = ::read(fd, chunk, sizeof chunk)) > 0)
                got.append(chunk, static_cast<std::size_t>(n));
            EXPECT_EQ(expected, got);
            (void)::write(fd, c.bytes.data(), c.bytes.size());
            ::close(fd);
        });
        try {
            EXPECT_EQ("abc", link.request("request"));
            EXPECT_EQ(nullptr, c.failure);
        } catch (const error& e) {
            ASSERT_NE(nullptr, c.failure) << e.getText();
            EXPECT_NE(std::string::npos, e.getText().find(c.failure)) << e.getText();
        }
        backend.join();
    }
    ::close(listener);
}
