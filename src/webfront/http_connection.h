#ifndef BRIM_WEBFRONT_HTTP_CONNECTION_H
#define BRIM_WEBFRONT_HTTP_CONNECTION_H

#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>

#include "webfront/handler_runner.h"
#include "webfront/http_server.h"
#include "webfront/peer_log.h"
#include "webfront/peer_table.h"

// One connection of the web server, served event-driven: its TLS handshake,
// each request head and body under its deadline, the body policy and the
// handler in their turn (webfront/handler_runner.h), the answer, keep-alive,
// and a lingering end (the answer and the end of stream go first, then what
// the client still sends is read and dropped for a moment, so that its
// unread bytes cannot make the kernel reset the connection before the answer
// is read).
//
// Threads: the connection's operations run on the one I/O thread whose
// context its socket belongs to; it lives as long as an operation or a
// handler job holds it.
// Nothing throws: failures end the connection.
namespace webfront {

// What every connection of a server shares; outlives them.
struct ServerContext {
    HttpServer::ConnectionLimits limits;
    HandlerRunner& runner;
    PeerTable& peers;
    PeerLog& log;
};

// A connection of `holder` was refused by its bound.
void tellRefusedConnection(PeerLog& log, const std::string& holder);

// Serves `socket` (on its own context's thread) from `address`, admitted under
// `holder` in the context's peer table, which it leaves when it ends. `tls`:
// null for plain HTTP.
void serveConnection(boost::asio::ip::tcp::socket socket, const std::string& address, const std::string& holder,
                     boost::asio::ssl::context* tls, ServerContext& context);

} // namespace webfront

#endif
