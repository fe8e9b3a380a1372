#include "webfront/http_server.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "webfront/handler_runner.h"
#include "webfront/handler_wakeup.h"
#include "webfront/http_connection.h"
#include "webfront/loopback_owner.h"
#include "webfront/peer_log.h"
#include "webfront/peer_table.h"
#include "webfront/server_options.h"

namespace {

namespace asio = boost::asio;

// Connections the kernel queues for the listener while the server accepts.
const int listenBacklog = 128;
// I/O threads: a few, so that TLS handshakes do not wait on one another.
// Each runs an I/O context of its own, and a connection stays on one: its
// steps never wait for another thread to wake.
const unsigned maxIoThreads = 4;
// A listener out of descriptors tries again after this long.
const std::chrono::milliseconds acceptPause(50);
// How often held-back log lines are looked at.
const std::chrono::seconds heldLinesPeriod(5);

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

std::unique_ptr<asio::ssl::context> tlsContext(const std::string& certificatePath)
{
    ERR_clear_error();
    std::unique_ptr<asio::ssl::context> context(new asio::ssl::context(asio::ssl::context::tls_server));
    SSL_CTX* native = context->native_handle();
    SSL_CTX_set_options(native, SSL_OP_NO_COMPRESSION | SSL_OP_NO_SESSION_RESUMPTION_ON_RENEGOTIATION);
    if (SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION) != 1)
        throw serverError("The web server cannot require TLS 1.2: " + opensslErrors());
    // One file holds both the certificate and its key.
    if (SSL_CTX_use_certificate_chain_file(native, certificatePath.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(native, certificatePath.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(native) != 1) {
        const std::string failure = opensslErrors();
        throw serverError("The web server cannot use the certificate " + certificatePath +
                          (failure.empty() ? std::string() : ": " + failure));
    }
    return context;
}

// Idle connections cost a descriptor each: the server may have as many as
// the process may.
void raiseDescriptorLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

bool isShortOfResources(const boost::system::error_code& failure)
{
    return failure == asio::error::no_descriptors || failure == asio::error::no_buffer_space ||
           failure == asio::error::no_memory || failure.value() == ENFILE;
}

class EventServer : public HttpServer {
public:
    EventServer(std::unique_ptr<asio::io_context> io, std::unique_ptr<asio::ip::tcp::acceptor> acceptor,
                std::unique_ptr<asio::ssl::context> tls)
        : io_(std::move(io)), acceptor_(std::move(acceptor)), tls_(std::move(tls)),
          port_(acceptor_->local_endpoint().port()), runner_(*io_),
          context_{connectionLimits, runner_, peers_, log_}, pause_(new asio::steady_timer(*io_)),
          heldLines_(new asio::steady_timer(*io_))
    {
        const unsigned threads = std::max(2u, std::min(maxIoThreads, std::thread::hardware_concurrency()));
        others_.resize(threads - 1);
        for (auto& other : others_)
            other.reset(new asio::io_context(1));
        webfront::setHandlerWakeUp([this] { runner_.wake(); });
        accept();
        tellHeldLines();
        // Each runs until stopped, with or without connections.
        guards_.emplace_back(asio::make_work_guard(*io_));
        threads_.emplace_back([this] { serveIo(*io_); });
        for (auto& other : others_) {
            asio::io_context* context = other.get();
            guards_.emplace_back(asio::make_work_guard(*context));
            threads_.emplace_back([this, context] { serveIo(*context); });
        }
    }

    ~EventServer() override
    {
        webfront::setHandlerWakeUp(nullptr);
        io_->stop();
        for (auto& other : others_)
            other->stop();
        for (std::thread& thread : threads_)
            thread.join();
        // Its jobs hold connections, whose sockets belong to the I/O contexts.
        runner_.stop();
        pause_.reset();
        heldLines_.reset();
        acceptor_.reset();
        guards_.clear();
        // The listener's context first: its pending accept holds a socket of another.
        io_.reset();
        others_.clear();
    }

    void registerUri(const std::string& uri, Handler handler) override { runner_.registerUri(uri, std::move(handler)); }

    void setBodyPolicy(BodyPolicy policy) override { runner_.setBodyPolicy(std::move(policy)); }

    void poll(int milliseconds) override
    {
        std::unique_lock<std::mutex> lock(stateMutex_);
        stateChanged_.wait_for(lock, std::chrono::milliseconds(milliseconds > 0 ? milliseconds : 0),
                               [this] { return !failure_.empty(); });
        if (!failure_.empty())
            throw serverError("The web server stopped listening on port " + std::to_string(port_) + ": " + failure_);
    }

    int port() const override { return port_; }

private:
    void serveIo(asio::io_context& context)
    {
        for (;;) {
            try {
                context.run();
                return;
            } catch (const std::exception& e) {
                // A connection's failure must not take the server down.
                LogRecord(1) << "Web server: " << e.what() << "\n";
            }
        }
    }

    void accept()
    {
        // In turn on each thread's context, the listener's own among them.
        const std::size_t turn = accepted_++ % (others_.size() + 1);
        asio::io_context& next = turn == 0 ? *io_ : *others_[turn - 1];
        acceptor_->async_accept(next, [this](const boost::system::error_code& failure, asio::ip::tcp::socket socket) {
            if (failure == asio::error::operation_aborted)
                return;
            if (failure) {
                if (!isShortOfResources(failure) && failure != asio::error::connection_aborted) {
                    const std::lock_guard<std::mutex> lock(stateMutex_);
                    failure_ = failure.message();
                    stateChanged_.notify_all();
                    return;
                }
                pause_->expires_after(acceptPause);
                pause_->async_wait([this](const boost::system::error_code& cancelled) {
                    if (!cancelled)
                        accept();
                });
                return;
            }
            admit(std::move(socket));
            accept();
        });
    }

    void admit(asio::ip::tcp::socket socket)
    {
        boost::system::error_code failure;
        const asio::ip::tcp::endpoint peer = socket.remote_endpoint(failure);
        if (failure)
            return;
        const std::string address = peer.address().to_string();
        std::string holder = address;
        std::size_t most = context_.limits.maxPerAddress;
        if (webfront::isLoopbackAddress(address)) {
            most = std::numeric_limits<std::size_t>::max();
            const asio::ip::tcp::endpoint local = socket.local_endpoint(failure);
            std::uint32_t uid = 0;
            if (!failure && peer.protocol() == asio::ip::tcp::v4() &&
                webfront::loopbackPeerOwner(*reinterpret_cast<const sockaddr_in*>(local.data()),
                                            *reinterpret_cast<const sockaddr_in*>(peer.data()), uid) &&
                uid != 0) {
                holder = "local user " + std::to_string(uid);
                most = context_.limits.maxPerLocalUser;
            }
        }
        if (!peers_.admit(holder, most)) {
            tellRefusedConnection(log_, holder);
            socket.shutdown(asio::ip::tcp::socket::shutdown_both, failure);
            return;
        }
        // An answer goes out as soon as it is written: without this, its
        // second TLS record waits for the browser's delayed acknowledgement.
        socket.set_option(asio::ip::tcp::no_delay(true), failure);
        ::fcntl(socket.native_handle(), F_SETFD, FD_CLOEXEC);
        serveConnection(std::move(socket), address, holder, tls_.get(), context_);
    }

    void tellHeldLines()
    {
        heldLines_->expires_after(heldLinesPeriod);
        heldLines_->async_wait([this](const boost::system::error_code& cancelled) {
            if (cancelled)
                return;
            log_.tellHeld();
            tellHeldLines();
        });
    }

    std::unique_ptr<asio::io_context> io_; // the listener's, the timers' and the handler runner's
    std::vector<std::unique_ptr<asio::io_context>> others_;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards_;
    std::size_t accepted_ = 0; // on the listener's thread
    std::unique_ptr<asio::ip::tcp::acceptor> acceptor_;
    std::unique_ptr<asio::ssl::context> tls_;
    const int port_;
    webfront::HandlerRunner runner_;
    webfront::PeerTable peers_;
    webfront::PeerLog log_;
    webfront::ServerContext context_;
    std::unique_ptr<asio::steady_timer> pause_;
    std::unique_ptr<asio::steady_timer> heldLines_;
    std::vector<std::thread> threads_;

    std::mutex stateMutex_;
    std::condition_variable stateChanged_;
    std::string failure_;
};

} // namespace

HttpServer::ConnectionLimits HttpServer::connectionLimits = {
    std::chrono::seconds(5),
    std::chrono::seconds(2),
    // Pages load a dozen files and poll once a second.
    100,
    16,
    // A local user's browsers and tools, which cost a descriptor each.
    64,
    // Far below any link a browser works over; far above a byte now and then.
    512,
};

const std::size_t HttpServer::maxBodyLength = 256 * 1024;

std::unique_ptr<HttpServer> HttpServer::init(int argc, const char* const* argv)
{
    const webfront::ServerOptions options = webfront::parseServerOptions(argc, argv);
    std::unique_ptr<asio::ssl::context> tls;
    if (options.tls)
        tls = tlsContext(options.certificatePath);
    raiseDescriptorLimit();
    std::unique_ptr<asio::io_context> io(new asio::io_context(1));
    std::unique_ptr<asio::ip::tcp::acceptor> acceptor(new asio::ip::tcp::acceptor(*io));
    boost::system::error_code failure;
    const asio::ip::tcp::endpoint endpoint(asio::ip::address_v4::any(), static_cast<unsigned short>(options.port));
    acceptor->open(endpoint.protocol(), failure);
    if (!failure)
        acceptor->set_option(asio::socket_base::reuse_address(true), failure);
    if (!failure)
        acceptor->bind(endpoint, failure);
    if (!failure)
        acceptor->listen(listenBacklog, failure);
    if (failure)
        throw serverError("The web server cannot listen on port " + std::to_string(options.port) + ": " +
                          failure.message());
    ::fcntl(acceptor->native_handle(), F_SETFD, FD_CLOEXEC);
    return std::unique_ptr<HttpServer>(new EventServer(std::move(io), std::move(acceptor), std::move(tls)));
}
