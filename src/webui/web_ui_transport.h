#ifndef BRIM_WEBUI_WEB_UI_TRANSPORT_H
#define BRIM_WEBUI_WEB_UI_TRANSPORT_H

#include <chrono>
#include <string>

#include "webfront/backend_link.h"

class TiXmlDocument;

// The transport between the web backend (the installer in web mode) and the web
// server child forked from it: one request frame in, one answer frame out per
// connection (webui/frame_io.h), over a Unix stream socket, mode 0600, in a
// directory of its own, mode 0700 (webui/backend_socket.h). Unless
// socketDirectory names one, the backend makes that directory fresh for each
// run under /tmp ("/tmp/brim-webui-XXXXXX", socket "backend.socket") and
// removes it when it ends; the child finds the path in the transport it
// inherits.
//
// A handle to the one transport of the process: the first handle creates it
// and decides its side, later ones only count, and the last one to go deletes
// it. The backend's command loop holds its handle for the whole web-mode run,
// created before the web server child is forked, and repeats: wait for a
// command, take its text, send the answer. The child's page handlers use
// `request` through BackendLink.
//
// Threads: only the backend's main thread uses the backend side; handles, the
// count and the settings are not locked. `request` uses nothing of the
// transport but the socket's path, fixed once the transport exists.
// Failures are `error`; every operation but construction throws the internal
// error when the process has no transport.
class WebUiTransport : public BackendLink {
public:
    enum Side { frontEnd = 0, backend = 1 };

    // The backend has waited idleLimit without a connection or a byte.
    class timeout {};
    // The process whose end the wait watched for has ended.
    class peerEnded {};

    // Creates the process's transport when there is none (the backend side
    // listens at once; see BackendSocket), else only counts. When creating it
    // throws, the error passes on and nothing is left.
    explicit WebUiTransport(Side side);
    ~WebUiTransport() override;
    WebUiTransport(const WebUiTransport&) = delete;
    WebUiTransport& operator=(const WebUiTransport&) = delete;

    // Backend: waits for one complete request; drops the last one if it went
    // unanswered. Throws `timeout` after idleLimit without activity,
    // `peerEnded` as soon as `peerEnd` (a descriptor that reads end of file
    // once the web server child has ended; -1 for none) says so, the stop
    // error when a stop was requested during the wait, `error` when the wait
    // fails.
    void waitCommand(int peerEnd = -1);
    // Backend: the text of the request the last waitCommand returned with;
    // empty before the first.
    std::string getCommand();
    // Backend: prints the answer compactly, logs it at level 3 and sends it on
    // the request's connection, which is then closed. A lost peer, or a second
    // answer to one request, is only logged.
    void sendAnswer(TiXmlDocument& answer);
    // Front end: one exchange with the backend (webui/socket_request.h).
    std::string request(const std::string& requestText) override;

    // The path of the process's socket; empty without a transport.
    static std::string socketPath();

    // Process-wide settings, read when the transport is made (the directory) or
    // at each wait (the limits); tests set their own.
    // The socket's directory; empty: a fresh one per run.
    static std::string socketDirectory;
    // How long the backend waits for a connection or a byte before `timeout`.
    static std::chrono::milliseconds idleLimit;
    // How long an open connection may stay silent before it is dropped.
    static std::chrono::milliseconds frameSilenceLimit;
};

#endif
