#include "webui/backend_socket.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/fd_guard.h"
#include "common/log.h"
#include "common/private_file.h"
#include "progress/cancellation.h"

namespace webui {

const char* const backendSocketName = "backend.socket";

namespace {

using Clock = std::chrono::steady_clock;

error socketError(const char* what, int errnum)
{
    error e(errkind::system_retry);
    e << what << systemErrorText(errnum);
    return e;
}

// Milliseconds left until `end`, rounded up so that the wait never wakes early.
int millisecondsUntil(Clock::time_point end)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0)
        return 0;
    return left > 1000000000 ? 1000000000 : static_cast<int>(left);
}

// Whether the peer runs as the backend's user; the socket's and directory's
// modes alone would let root's or a careless chmod's peers in.
bool peerIsOwnUser(int connection, std::string& who)
{
    ucred credentials = {};
    socklen_t size = sizeof credentials;
    if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) {
        who = systemErrorText(errno);
        return false;
    }
    who = "uid " + std::to_string(credentials.uid);
    return credentials.uid == ::geteuid();
}

// Bounds how long one answer may wait for a peer that stopped reading.
void limitSendTime(int connection, std::chrono::milliseconds limit)
{
    timeval t;
    t.tv_sec = static_cast<time_t>(limit.count() / 1000);
    t.tv_usec = static_cast<suseconds_t>((limit.count() % 1000) * 1000);
    ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &t, sizeof t);
}

} // namespace

BackendSocket::BackendSocket(const std::string& directory)
    : directory_(openSocketDirectory(directory)), owner_(::getpid()), reader_(maxRequestPayload)
{
    path_ = directory_.path + "/" + backendSocketName;
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    try {
        if (path_.size() >= sizeof address.sun_path)
            throw socketError("BackendProtocol: bind socket failed: ", ENAMETOOLONG);
        std::memcpy(address.sun_path, path_.c_str(), path_.size());

        FdGuard fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (fd.get() < 0)
            throw socketError("BackendProtocol: create socket failed: ", errno);
        // The directory is the backend user's own: whatever lies at the name is
        // a socket left by an earlier run.
        if (::unlink(path_.c_str()) != 0 && errno != ENOENT)
            throw socketError("BackendProtocol: bind socket failed: ", errno);
        const mode_t previous = ::umask(0177);
        const int bound = ::bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
        const int errnum = errno;
        ::umask(previous);
        if (bound != 0)
            throw socketError("BackendProtocol: bind socket failed: ", errnum);
        if (::listen(fd.get(), 2) != 0)
            throw socketError("BackendProtocol: listen on socket failed: ", errno);
        listen_ = fd.release();
    } catch (...) {
        ::unlink(path_.c_str());
        if (directory_.made)
            ::rmdir(directory_.path.c_str());
        throw;
    }
    LogRecord(3) << "web UI backend listens on " << path_ << std::endl;
}

BackendSocket::~BackendSocket()
{
    if (connection_ >= 0)
        ::close(connection_);
    if (::close(listen_) != 0)
        LogRecord(0) << "ERROR: close WebUiTransport socket: " << systemErrorText(errno) << std::endl;
    if (::getpid() != owner_)
        return;
    ::unlink(path_.c_str());
    if (directory_.made)
        ::rmdir(directory_.path.c_str());
}

void BackendSocket::drop()
{
    if (connection_ >= 0)
        ::close(connection_);
    connection_ = -1;
}

void BackendSocket::acceptPeer()
{
    const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
        const int errnum = errno;
        if (errnum == EINTR)
            cancellation::checkPoint();
        else
            LogRecord(0) << "ERROR: in accept webui client: " << systemErrorText(errnum) << std::endl;
        return;
    }
    std::string who;
    if (!peerIsOwnUser(fd, who)) {
        LogRecord(1) << "WARNING: web UI connection refused: the peer is not the backend's user (" << who << ")"
                     << std::endl;
        ::close(fd);
        return;
    }
    limitSendTime(fd, silence_);
    connection_ = fd;
}

BackendSocket::WaitEnd BackendSocket::waitCommand(std::chrono::milliseconds idle, std::chrono::milliseconds silence,
                                                  int watch)
{
    drop();
    reader_.clear();
    silence_ = silence;
    Clock::time_point idleEnd = Clock::now() + idle;
    Clock::time_point silenceEnd = idleEnd;
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (now >= idleEnd)
            return WaitEnd::idle;
        if (connection_ >= 0 && now >= silenceEnd) {
            LogRecord(1) << "WARNING: web UI request dropped: silent mid-frame" << std::endl;
            drop();
            reader_.clear();
            continue;
        }

        // While a connection is open, the next one waits in the backlog.
        const bool reading = connection_ >= 0;
        pollfd watched[2] = {{reading ? connection_ : listen_, POLLIN, 0}, {watch, POLLIN, 0}};
        const int ready = ::poll(watched, watch >= 0 ? 2 : 1,
                                 millisecondsUntil(reading && silenceEnd < idleEnd ? silenceEnd : idleEnd));
        if (ready < 0) {
            const int errnum = errno;
            if (errnum != EINTR)
                throw error(errkind::system) << "select: " << systemErrorText(errnum);
            cancellation::checkPoint();
            continue;
        }
        if (ready == 0)
            continue;
        // Nothing is ever written to the watch: readable means ended.
        if (watch >= 0 && watched[1].revents != 0)
            return WaitEnd::watchEnded;
        if (watched[0].revents == 0)
            continue;

        if (!reading) {
            acceptPeer();
            if (connection_ >= 0) {
                idleEnd = Clock::now() + idle;
                silenceEnd = Clock::now() + silence;
            }
            continue;
        }

        char chunk[16384];
        const ssize_t n = ::read(connection_, chunk, sizeof chunk);
        if (n < 0) {
            const int errnum = errno;
            if (errnum == EINTR) {
                cancellation::checkPoint();
                continue;
            }
            LogRecord(0) << "ERROR: read xml_command to buf: " << systemErrorText(errnum) << std::endl;
            drop();
            reader_.clear();
            continue;
        }
        if (n == 0) {
            if (reader_.started())
                LogRecord(1) << "WARNING: web UI request dropped: the connection ended mid-frame" << std::endl;
            else
                LogRecord(3) << "web UI connection closed without a request" << std::endl;
            drop();
            reader_.clear();
            continue;
        }
        idleEnd = Clock::now() + idle;
        silenceEnd = Clock::now() + silence;
        switch (reader_.add(chunk, static_cast<std::size_t>(n))) {
        case FrameState::complete:
            return WaitEnd::command;
        case FrameState::refused:
            LogRecord(1) << "WARNING: web UI request dropped: " << reader_.why() << std::endl;
            drop();
            reader_.clear();
            break;
        case FrameState::incomplete:
            break;
        }
    }
}

void BackendSocket::sendAnswer(const std::string& text)
{
    if (connection_ < 0) {
        LogRecord(0) << "Warning: XML answer is already sent (try to send '" << text << "'" << std::endl;
        return;
    }
    if (!sendWhole(connection_, makeFrame(text)))
        LogRecord(0) << "ERROR: write to xml_fd: " << systemErrorText(errno) << std::endl;
    if (::close(connection_) != 0)
        LogRecord(0) << "ERROR: close xml_fd: " << systemErrorText(errno) << std::endl;
    connection_ = -1;
}

} // namespace webui
