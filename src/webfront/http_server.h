#ifndef BRIM_WEBFRONT_HTTP_SERVER_H
#define BRIM_WEBFRONT_HTTP_SERVER_H

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "webfront/http_request.h"

// The embedded HTTP(S) server the front end serves its pages through: a URI
// table of handlers, each writing a whole raw response into its HttpRequest.
//
// Threads: connections are served event-driven on a few I/O threads of the
// server's own, so a client that is slow or idle costs a socket and a buffer,
// never a thread. Handlers run one at a time (on those threads, one whole
// handler after another), so front-end state needs no locks; a handler that
// waits on slow work parks its request (webfront/handler_wakeup.h). Failures: `init`
// raises `error` when the options are wrong, the certificate does not load or
// the port cannot be bound.
class HttpServer {
public:
    typedef std::function<void(HttpRequest&)> Handler;

    // What a POST may send, decided from its head alone before its body is
    // read: the largest body, and whether it comes from a logged-in operator.
    // A larger body is not read: a trusted sender, or a body larger than any
    // form, gets 413, another a redirect to the same address (a GET, which
    // leads to the login page), and the connection ends.
    struct BodyAllowance {
        std::size_t maxLength;
        bool trusted;
    };
    // Called as a handler is, with the request's head (no input).
    typedef std::function<BodyAllowance(const HttpRequest& head)> BodyPolicy;
    // The largest body of any request, and of any without a policy.
    static const std::size_t maxBodyLength;

    // The deadlines of a connection: its TLS handshake and first request head
    // are due within headDeadline of its start; after an answer, the next
    // head must start within keepAlive and be whole headDeadline later; a body
    // of N bytes is due N / minBodyRate seconds after its head's deadline. A
    // late connection is closed. An address other than the loopback holds at
    // most maxPerAddress connections, a local user other than root behind the
    // loopback at most maxPerLocalUser. Read by `init`; tests shorten them.
    struct ConnectionLimits {
        std::chrono::milliseconds headDeadline;
        std::chrono::milliseconds keepAlive;
        std::size_t requestsPerConnection;
        std::size_t maxPerAddress;
        std::size_t maxPerLocalUser;
        // Bytes a second.
        std::size_t minBodyRate;
    };
    static ConnectionLimits connectionLimits;

    virtual ~HttpServer() {}

    // Options as the front end builds them: argv[0] a program name, then
    // "-ports" with the port (followed by 's' for TLS) and, for TLS,
    // "-ssl_cert" with a PEM file holding certificate and key.
    static std::unique_ptr<HttpServer> init(int argc, const char* const* argv);

    // Requests whose path (query excluded) equals `uri` go to `handler`.
    virtual void registerUri(const std::string& uri, Handler handler) = 0;
    // Without one, every POST may send maxBodyLength, untrusted.
    virtual void setBodyPolicy(BodyPolicy policy) = 0;
    // Waits at most `milliseconds` while the server serves; raises `error`
    // when it has stopped listening.
    virtual void poll(int milliseconds) = 0;
    // The port bound (useful when 0 was asked for).
    virtual int port() const = 0;
};

#endif
