#include "webfront/http_server.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <httplib.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/tinybind.h"
#include "webfront/connection_guard.h"
#include "webfront/connection_pool.h"
#include "webfront/gzip_cache.h"
#include "webfront/handler_lock.h"
#include "webfront/raw_response.h"
#include "webfront/server_options.h"

namespace {

// Connections the kernel queues for the listener while every worker is busy
// (the library asks for 5, and a sixth waits for a SYN retransmission).
const int listenBacklog = 128;
// A handler that keeps writing nothing is given up on rather than holding the
// lock for good.
const int maxCallsWithoutOutput = 16;
const char* const listenAddress = "0.0.0.0";

error serverError(const std::string& text)
{
    return error(errkind::system_retry) << text;
}

std::string opensslErrors()
{
    std::string text;
    while (const unsigned long code = ERR_get_error()) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        text += text.empty() ? buffer : std::string("; ") + buffer;
    }
    return text;
}

// The library's own notes on the connection, which it files with the headers.
bool isLibraryHeader(const std::string& name)
{
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

HttpRequest requestOf(const httplib::Request& from, const std::string& body, bool overTls)
{
    HttpRequest request;
    request.method = from.method;
    request.path = from.path;
    const std::string::size_type question = from.target.find('?');
    if (question != std::string::npos)
        request.queryString = from.target.substr(question + 1);
    request.input = body;
    for (const auto& header : from.headers)
        if (!isLibraryHeader(header.first))
            request.headers.emplace_back(header.first, header.second);
    request.clientAddress = from.remote_addr;
    request.overTls = overTls;
    return request;
}

// An answer goes out as soon as it is written: without this, its second TLS
// record waits for the browser's delayed acknowledgement.
void sendWithoutDelay(int socket)
{
    const int yes = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
}

// The body a request's head announces; a chunked one counts as the largest.
// The library reads none for a GET or HEAD.
std::size_t announcedBodyLength(const httplib::Request& request)
{
    if (request.method == "GET" || request.method == "HEAD")
        return 0;
    if (request.get_header_value("Transfer-Encoding").find("chunked") != std::string::npos)
        return HttpServer::maxBodyLength;
    const std::string length = request.get_header_value("Content-Length");
    if (length.empty())
        return 0;
    try {
        return static_cast<std::size_t>(std::stoull(length));
    } catch (const std::exception&) {
        return HttpServer::maxBodyLength;
    }
}

class PoolQueue : public httplib::TaskQueue {
public:
    PoolQueue(std::size_t maxWorkers, std::function<bool()> freeAWorker) : pool_(maxWorkers, std::move(freeAWorker)) {}
    void enqueue(std::function<void()> job) override { pool_.enqueue(std::move(job)); }
    void shutdown() override { pool_.shutdown(); }

private:
    webfront::ConnectionPool pool_;
};

// What a TLS connection's SSL object carries from its handshake's start to
// its release, which comes before its socket is closed.
struct TlsConnection {
    webfront::ConnectionGuard* guard;
    webfront::ConnectionGuard::Id id;
};

void forgetTlsConnection(void*, void* pointer, CRYPTO_EX_DATA*, int, long, void*)
{
    TlsConnection* connection = static_cast<TlsConnection*>(pointer);
    if (!connection)
        return;
    connection->guard->close(connection->id);
    delete connection;
}

int tlsConnectionIndex()
{
    static const int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, forgetTlsConnection);
    return index;
}

TlsConnection* tlsConnectionOf(const SSL* ssl)
{
    return ssl ? static_cast<TlsConnection*>(SSL_get_ex_data(ssl, tlsConnectionIndex())) : nullptr;
}

// The first thing the server does with a connection is its handshake: the
// connection's deadline starts here.
void onTlsEvent(const SSL* ssl, int where, int)
{
    if (!(where & SSL_CB_HANDSHAKE_START) || tlsConnectionOf(ssl))
        return;
    webfront::ConnectionGuard* guard = static_cast<webfront::ConnectionGuard*>(SSL_CTX_get_app_data(SSL_get_SSL_CTX(ssl)));
    const int socket = SSL_get_fd(ssl);
    if (!guard || socket < 0)
        return;
    sendWithoutDelay(socket);
    std::unique_ptr<TlsConnection> connection(new TlsConnection{guard, guard->open(socket)});
    if (SSL_set_ex_data(const_cast<SSL*>(ssl), tlsConnectionIndex(), connection.get()))
        connection.release();
    else
        guard->close(connection->id);
}

class LibraryServer : public HttpServer {
public:
    LibraryServer(std::unique_ptr<httplib::Server> server, bool overTls, int port)
        : server_(std::move(server)), overTls_(overTls), port_(port),
          guard_({connectionLimits.headDeadline, connectionLimits.keepAlive, connectionLimits.maxPerAddress,
                  connectionLimits.minBodyRate})
    {
        const ConnectionLimits limits = connectionLimits;
        webfront::ConnectionGuard* guard = &guard_;
        server_->new_task_queue = [limits, guard] {
            return new PoolQueue(limits.maxWorkers, [guard] { return guard->freeAWorker(); });
        };
        server_->set_keep_alive_max_count(limits.requestsPerConnection);
        server_->set_keep_alive_timeout(static_cast<time_t>(limits.keepAlive.count()));
        server_->set_read_timeout(static_cast<time_t>(limits.readTimeout.count()));
        if (overTls) {
            SSL_CTX* context = static_cast<httplib::SSLServer&>(*server_).ssl_context();
            SSL_CTX_set_app_data(context, &guard_);
            SSL_CTX_set_info_callback(context, onTlsEvent);
            server_->set_logger([this](const httplib::Request& request, const httplib::Response&) {
                if (const TlsConnection* connection = tlsConnectionOf(request.ssl))
                    guard_.answered(connection->id);
            });
        }
        // The library compresses with brotli whenever a browser accepts it,
        // which takes seconds for a large page while no other request is
        // served; gzip costs next to nothing.
        server_->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
            if (const TlsConnection* connection = tlsConnectionOf(request.ssl))
                guard_.headReceived(connection->id, announcedBodyLength(request));
            httplib::Request& mutableRequest = const_cast<httplib::Request&>(request);
            const bool gzip = request.get_header_value("Accept-Encoding").find("gzip") != std::string::npos;
            mutableRequest.headers.erase("Accept-Encoding");
            if (gzip)
                mutableRequest.headers.emplace("Accept-Encoding", "gzip");
            return httplib::Server::HandlerResponse::Unhandled;
        });
        server_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            serve(request, request.body, response);
        });
        // Read through a content reader: the library's own reading refuses a
        // form body over 8 KiB, and a settings form can be larger.
        server_->Post(".*", [this](const httplib::Request& request, httplib::Response& response,
                                   const httplib::ContentReader& reader) { servePost(request, response, reader); });
        server_->set_payload_max_length(maxBodyLength);
    }

    ~LibraryServer() override
    {
        if (!listener_.joinable())
            startListener(); // stop() alone would leave the bound socket open
        server_->stop();
        listener_.join();
    }

    void registerUri(const std::string& uri, Handler handler) override
    {
        const std::lock_guard<std::mutex> lock(handlerMutex_);
        handlers_[uri] = std::move(handler);
    }

    void setBodyPolicy(BodyPolicy policy) override
    {
        const std::lock_guard<std::mutex> lock(handlerMutex_);
        bodyPolicy_ = std::move(policy);
    }

    void poll(int milliseconds) override
    {
        if (!listener_.joinable())
            startListener();
        std::unique_lock<std::mutex> lock(stateMutex_);
        stateChanged_.wait_for(lock, std::chrono::milliseconds(milliseconds > 0 ? milliseconds : 0),
                               [this] { return listenerEnded_; });
        if (listenerEnded_)
            throw serverError("The web server stopped listening on port " + std::to_string(port_));
    }

    int port() const override { return port_; }

private:
    void startListener()
    {
        listener_ = std::thread([this] {
            server_->listen_after_bind();
            const std::lock_guard<std::mutex> lock(stateMutex_);
            listenerEnded_ = true;
            stateChanged_.notify_all();
        });
        // stop() takes effect only once the library says it runs.
        for (;;) {
            if (server_->is_running())
                return;
            {
                const std::lock_guard<std::mutex> lock(stateMutex_);
                if (listenerEnded_)
                    return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    void servePost(const httplib::Request& from, httplib::Response& to, const httplib::ContentReader& reader)
    {
        if (from.is_multipart_form_data()) {
            to.status = 415; // no page takes one, and the reader would want it in parts
            return;
        }
        const TlsConnection* connection = tlsConnectionOf(from.ssl);
        const BodyAllowance allowance = allowanceOf(from);
        if (announcedBodyLength(from) > allowance.maxLength) {
            refuseBody(from, allowance, to);
            return;
        }
        if (connection && allowance.trusted)
            guard_.bodyTrusted(connection->id);
        std::string body;
        bool tooLong = false;
        const bool complete = reader([&](const char* data, std::size_t length) {
            tooLong = body.size() + length > allowance.maxLength;
            if (!tooLong)
                body.append(data, length);
            return !tooLong;
        });
        if (tooLong) {
            refuseBody(from, allowance, to);
            return;
        }
        if (!complete) {
            if (to.status < 400)
                to.status = 400;
            return;
        }
        if (connection)
            guard_.bodyReceived(connection->id);
        serve(from, body, to);
    }

    BodyAllowance allowanceOf(const httplib::Request& from)
    {
        const std::lock_guard<std::mutex> lock(handlerMutex_);
        if (!bodyPolicy_)
            return BodyAllowance{maxBodyLength, false};
        BodyAllowance allowance = bodyPolicy_(requestOf(from, std::string(), overTls_));
        allowance.maxLength = std::min(allowance.maxLength, maxBodyLength);
        return allowance;
    }

    // The body stays unread, so the connection cannot carry another request.
    void refuseBody(const httplib::Request& from, const BodyAllowance& allowance, httplib::Response& to)
    {
        if (const TlsConnection* connection = tlsConnectionOf(from.ssl))
            guard_.closeAfterAnswer(connection->id);
        to.set_header("Connection", "close");
        // Past what even a logged-in operator may send, no login helps.
        if (allowance.trusted || announcedBodyLength(from) > maxBodyLength) {
            LogRecord(1) << "Web server: refused a form of more than " << allowance.maxLength << " bytes for "
                         << from.path << "\n";
            to.status = 413;
            return;
        }
        to.status = 303;
        to.set_header("Location", from.path);
    }

    // On one of the library's pool threads; handlers run one at a time.
    void serve(const httplib::Request& from, const std::string& body, httplib::Response& to)
    {
        HttpRequest request = requestOf(from, body, overTls_);
        std::unique_lock<std::mutex> lock(handlerMutex_);
        const webfront::HandlerLockScope held(lock);
        const auto found = handlers_.find(request.path);
        if (found == handlers_.end()) {
            to.status = 404;
            return;
        }
        try {
            for (int call = 0; request.output.empty() && !request.outputEnded; ++call) {
                if (call == maxCallsWithoutOutput) {
                    LogRecord(1) << "Web server: the handler of " << request.path << " wrote nothing" << std::endl;
                    to.status = 500;
                    return;
                }
                found->second(request);
            }
        } catch (const error& e) {
            fail(request, e.getText(), to);
            return;
        } catch (const tinybind::err& e) {
            fail(request, e.text, to);
            return;
        } catch (const std::exception& e) {
            fail(request, e.what(), to);
            return;
        } catch (...) {
            fail(request, "unknown exception", to);
            return;
        }
        webfront::RawResponse raw;
        if (!webfront::parseRawResponse(request.output, raw)) {
            LogRecord(1) << "Web server: the handler of " << request.path << " wrote no valid response" << std::endl;
            to.status = 500;
            return;
        }
        to.status = raw.status;
        for (const auto& header : raw.headers)
            to.set_header(header.first.c_str(), header.second);
        if (!raw.body.empty() && from.get_header_value("Accept-Encoding") == "gzip" &&
            webfront::compressibleType(to.get_header_value("Content-Type")) && !to.has_header("Content-Encoding")) {
            to.body = gzipCache_.compressed(request.path, raw.body);
            to.set_header("Content-Encoding", "gzip");
            // Compressed here, once for a static file: the library would compress it again.
            const_cast<httplib::Request&>(from).headers.erase("Accept-Encoding");
        } else {
            to.body = std::move(raw.body);
        }
    }

    static void fail(const HttpRequest& request, const std::string& why, httplib::Response& to)
    {
        LogRecord(1) << "Web server: the handler of " << request.path << " failed: " << why << std::endl;
        to.status = 500;
    }

    std::unique_ptr<httplib::Server> server_;
    const bool overTls_;
    const int port_;

    std::mutex handlerMutex_; // the handlers' table and every call of a handler
    std::map<std::string, Handler> handlers_;
    BodyPolicy bodyPolicy_; // under handlerMutex_
    webfront::GzipCache gzipCache_; // under handlerMutex_

    webfront::ConnectionGuard guard_;

    std::thread listener_;
    std::mutex stateMutex_;
    std::condition_variable stateChanged_;
    bool listenerEnded_ = false;
};

std::unique_ptr<httplib::Server> tlsServer(const std::string& certificatePath)
{
    std::string failure;
    ERR_clear_error();
    std::unique_ptr<httplib::Server> server(new httplib::SSLServer([&](SSL_CTX& context) {
        SSL_CTX_set_options(&context, SSL_OP_NO_COMPRESSION | SSL_OP_NO_SESSION_RESUMPTION_ON_RENEGOTIATION);
        if (SSL_CTX_set_min_proto_version(&context, TLS1_2_VERSION) != 1) {
            failure = "cannot require TLS 1.2: " + opensslErrors();
            return false;
        }
        // One file holds both the certificate and its key.
        if (SSL_CTX_use_certificate_chain_file(&context, certificatePath.c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(&context, certificatePath.c_str(), SSL_FILETYPE_PEM) != 1 ||
            SSL_CTX_check_private_key(&context) != 1) {
            failure = opensslErrors();
            return false;
        }
        return true;
    }));
    if (!server->is_valid())
        throw serverError("The web server cannot use the certificate " + certificatePath +
                          (failure.empty() ? std::string() : ": " + failure));
    return server;
}

} // namespace

HttpServer::ConnectionLimits HttpServer::connectionLimits = {
    // Enough for a few browsers and the idle connections others may hold.
    128,
    std::chrono::seconds(5),
    std::chrono::seconds(2),
    std::chrono::seconds(5),
    // Pages load a dozen files and poll once a second.
    100,
    16,
    // Far below any link a browser works over; far above a byte now and then.
    512,
};

const std::size_t HttpServer::maxBodyLength = 256 * 1024;

std::unique_ptr<HttpServer> HttpServer::init(int argc, const char* const* argv)
{
    const webfront::ServerOptions options = webfront::parseServerOptions(argc, argv);
    std::unique_ptr<httplib::Server> server =
        options.tls ? tlsServer(options.certificatePath) : std::unique_ptr<httplib::Server>(new httplib::Server);
    // The library's default shares the port with any other listener on it
    // (SO_REUSEPORT): a busy port must fail here instead.
    std::shared_ptr<int> listener = std::make_shared<int>(-1);
    server->set_socket_options([listener](int socket) {
        *listener = socket;
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        fcntl(socket, F_SETFD, FD_CLOEXEC);
        // Accepted connections take it over from the listener.
        sendWithoutDelay(socket);
    });
    int port = options.port;
    if (port == 0)
        port = server->bind_to_any_port(listenAddress);
    else if (!server->bind_to_port(listenAddress, port))
        port = -1;
    if (port < 0)
        throw serverError("The web server cannot listen on port " + std::to_string(options.port));
    // Listening again changes only the queue's length.
    if (*listener >= 0 && ::listen(*listener, listenBacklog) != 0)
        throw serverError("The web server cannot listen on port " + std::to_string(port));
    return std::unique_ptr<HttpServer>(new LibraryServer(std::move(server), options.tls, port));
}
