#ifndef BRIM_WEBFRONT_HTTP_SERVER_H
#define BRIM_WEBFRONT_HTTP_SERVER_H

#include <functional>
#include <memory>
#include <string>

#include "webfront/http_request.h"

// The embedded HTTP(S) server the front end serves its pages through: a URI
// table of handlers, each writing a whole raw response into its HttpRequest.
//
// Threads: the library serves connections on its own pool; one lock makes
// the handlers run one at a time, so front-end state needs no locks of its
// own. Failures: `init` raises `error` when the options are wrong, the
// certificate does not load or the port cannot be bound.
class HttpServer {
public:
    typedef std::function<void(HttpRequest&)> Handler;

    virtual ~HttpServer() {}

    // Options as the front end builds them: argv[0] a program name, then
    // "-ports" with the port (followed by 's' for TLS) and, for TLS,
    // "-ssl_cert" with a PEM file holding certificate and key.
    static std::unique_ptr<HttpServer> init(int argc, const char* const* argv);

    // Requests whose path (query excluded) equals `uri` go to `handler`.
    virtual void registerUri(const std::string& uri, Handler handler) = 0;
    // Serves for at most `milliseconds`; handlers run under the server's lock.
    virtual void poll(int milliseconds) = 0;
    // The port bound (useful when 0 was asked for).
    virtual int port() const = 0;
};

#endif
