#ifndef BRIM_WEBUI_BACKEND_SOCKET_H
#define BRIM_WEBUI_BACKEND_SOCKET_H

#include <chrono>
#include <string>
#include <sys/types.h>

#include "webui/frame_io.h"
#include "webui/socket_directory.h"

namespace webui {

// The name of the socket inside its directory.
extern const char* const backendSocketName;

// The backend's end of the web UI transport: a listening Unix stream socket,
// mode 0600, in a directory of its own (socket_directory.h). It serves one
// connection at a time: a request frame in, one answer frame out, and the
// connection is closed. Peers of another user are refused; a request that can
// never make a good frame (frame_io.h), that ends mid-frame or that falls
// silent mid-frame is dropped unanswered, and the wait goes on.
//
// Owned by the process-wide transport; only the backend's main thread uses it.
// The listening descriptor is close-on-exec; a forked web server child inherits
// it but never uses it.
class BackendSocket {
public:
    // Opens the directory (`directory`, or a fresh one when empty), replaces
    // whatever lies at the socket's name in it, binds with mode 0600 and listens
    // with a backlog of 2. Throws `error` (system, report again) when any step
    // fails; nothing is left listening then.
    explicit BackendSocket(const std::string& directory);
    // Closes the socket and the open connection. In the process that opened it,
    // also removes the socket and the directory when that was made here; a
    // forked child leaves both to the backend.
    ~BackendSocket();
    BackendSocket(const BackendSocket&) = delete;
    BackendSocket& operator=(const BackendSocket&) = delete;

    // How a wait ended.
    enum class WaitEnd { command, idle, watchEnded };

    // Drops a connection still open from the last request (it gets no answer),
    // then waits for one complete request frame (`command`). Ends with `idle`
    // when `idle` has passed without a connection or a byte arriving, and with
    // `watchEnded` as soon as `watch` (a descriptor, or -1 for none) reads end
    // of file or fails; a connection that stays open without a byte for
    // `silence` is dropped. A signal runs the stop check point (the stop error
    // passes to the caller); a failing wait throws `error` (system) with
    // "select: " and the system's text.
    WaitEnd waitCommand(std::chrono::milliseconds idle, std::chrono::milliseconds silence, int watch = -1);
    // The payload of the last complete request; empty before the first.
    const std::string& command() const { return reader_.state() == FrameState::complete ? reader_.payload() : none_; }
    // Sends the answer as one frame on the request's connection and closes it.
    // Without an open connection, or when the peer has gone, only logs.
    void sendAnswer(const std::string& text);

    const std::string& path() const { return path_; }

private:
    // Closes the request's connection without an answer.
    void drop();
    // Accepts a pending connection when its peer is of the backend's user.
    void acceptPeer();

    SocketDirectory directory_;
    std::string path_;
    int listen_ = -1;
    int connection_ = -1;
    pid_t owner_;
    std::chrono::milliseconds silence_{0};
    FrameReader reader_;
    std::string none_;
};

} // namespace webui

#endif
