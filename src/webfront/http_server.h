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
// Threads: connections are served on a pool of workers; one lock makes the
// handlers run one at a time, so front-end state needs no locks of its own
// (webfront/handler_lock.h lets a handler wait without it). Failures: `init`
// raises `error` when the options are wrong, the certificate does not load or
// the port cannot be bound.
class HttpServer {
public:
    typedef std::function<void(HttpRequest&)> Handler;

    // What a POST may send, decided from its head alone before its body is
    // read: the largest body, and whether it comes from a logged-in operator,
    // whose connection is then never taken away to free a worker. A larger
    // body is not read: a trusted sender, or a body larger than any form,
    // gets 413, another a redirect to the same address (a GET, which leads to
    // the login page), and the connection ends.
    struct BodyAllowance {
        std::size_t maxLength;
        bool trusted;
    };
    // Called under the handlers' lock with the request's head (no input).
    typedef std::function<BodyAllowance(const HttpRequest& head)> BodyPolicy;
    // The largest body of any request, and of any without a policy.
    static const std::size_t maxBodyLength;

    // How connections are served: a worker each, up to maxWorkers; a TLS
    // connection that has not delivered a whole request head within
    // headDeadline (from its start, or from the end of its last answer plus the
    // keep-alive time), or its body at minBodyRate after that, is closed; an
    // address other than the loopback holds at most maxPerAddress TLS
    // connections; when every worker is taken, the TLS connection waiting
    // longest on its client gives its worker up. Read by `init`; tests
    // shorten them.
    struct ConnectionLimits {
        std::size_t maxWorkers;
        std::chrono::milliseconds headDeadline;
        std::chrono::seconds keepAlive;
        // The longest wait for the next bytes of a handshake, head or body.
        std::chrono::seconds readTimeout;
        std::size_t requestsPerConnection;
        std::size_t maxPerAddress;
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
    // Serves for at most `milliseconds`; handlers run under the server's lock.
    virtual void poll(int milliseconds) = 0;
    // The port bound (useful when 0 was asked for).
    virtual int port() const = 0;
};

#endif
