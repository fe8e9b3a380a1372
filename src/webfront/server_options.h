#ifndef BRIM_WEBFRONT_SERVER_OPTIONS_H
#define BRIM_WEBFRONT_SERVER_OPTIONS_H

#include <string>

namespace webfront {

// The HTTP server's option list: "-ports" with a port, followed by 's' for
// TLS, and for TLS "-ssl_cert" with a PEM file holding certificate and key.
struct ServerOptions {
    int port = 0; // 0 binds a free port
    bool tls = false;
    std::string certificatePath;
};

// Reads argv[1..argc-1] (argv[0] is a program name). Raises `error` on an
// unknown option, a missing value, a port that is no number from 0 to 65535,
// TLS without a certificate, or a certificate for a plain port.
ServerOptions parseServerOptions(int argc, const char* const* argv);

} // namespace webfront

#endif
