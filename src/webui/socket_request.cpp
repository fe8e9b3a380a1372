#include "webui/socket_request.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/fd_guard.h"
#include "common/log.h"
#include "common/private_file.h"
#include "webui/frame_io.h"

namespace webui {

namespace {

error requestError(const char* what, const std::string& why)
{
    error e(errkind::system_retry);
    e << what << why;
    return e;
}

} // namespace

std::string requestOverSocket(const std::string& socketPath, const std::string& text)
{
    FdGuard fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.get() < 0)
        throw requestError("BackendProtocol: create socket failed: ", systemErrorText(errno));

    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path)
        throw requestError("Can't connect to backend: ", "no usable socket path '" + socketPath + "'");
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size());
    if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw requestError("Can't connect to backend: ", systemErrorText(errno));

    if (!sendWhole(fd.get(), makeFrame(text)))
        throw requestError("Can't write request portion: ", systemErrorText(errno));

    // The backend is the same program as root: its answers have no size bound.
    FrameReader answer(std::numeric_limits<std::size_t>::max());
    for (;;) {
        char chunk[16384];
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            LogRecord(0) << "ERROR reading from socket: " << systemErrorText(errno) << std::endl;
            break;
        }
        if (n == 0)
            break;
        answer.add(chunk, static_cast<std::size_t>(n));
    }

    if (!answer.started())
        throw internalError(__FILE__, __LINE__);
    if (answer.state() != FrameState::complete) {
        const std::string why = answer.state() == FrameState::refused ? answer.why() : "cut short";
        throw requestError("Broken answer from backend: ", why);
    }
    if (::close(fd.release()) != 0)
        throw requestError("Can't close connection: ", systemErrorText(errno));
    return answer.payload();
}

} // namespace webui
