#include "webfront/http_connection.h"

#include <chrono>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/optional.hpp>

#include "common/url_login.h"

namespace webfront {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

typedef std::chrono::steady_clock Clock;
typedef beast::tcp_stream PlainStream;
typedef beast::ssl_stream<beast::tcp_stream> TlsStream;
typedef http::request_parser<http::string_body> Parser;
typedef http::response<http::string_body> Response;

// Large enough for a browser's cookies and the longest page address.
const std::uint32_t headLimit = 32 * 1024;
// Long enough for a client to read an answer and stop sending.
const std::chrono::milliseconds answerLinger(500);
// The most bytes read and dropped while lingering.
const std::size_t lingerBytes = 256 * 1024;

std::string lateText(std::size_t count, const std::string& address, const std::string&)
{
    return "Web server: closed " + std::to_string(count) + (count == 1 ? " connection" : " connections") +
           " from " + address + " that sent no whole request in time\n";
}
const PeerEvent lateConnection = {3, lateText};

std::string refusedText(std::size_t count, const std::string& holder, const std::string&)
{
    return "Web server: refused " + std::to_string(count) + (count == 1 ? " connection" : " connections") +
           " from " + holder + ": it held its most connections already\n";
}
const PeerEvent refusedConnection = {2, refusedText};

std::string oversizedText(std::size_t count, const std::string& address, const std::string& detail)
{
    if (!detail.empty())
        return "Web server: refused a form of " + detail + " from " + address + "\n";
    return "Web server: refused " + std::to_string(count) + (count == 1 ? " form" : " forms") +
           " over their limit from " + address + "\n";
}
const PeerEvent oversizedForm = {1, oversizedText};

template <class Stream>
class Connection : public std::enable_shared_from_this<Connection<Stream>> {
public:
    Connection(Stream stream, const std::string& address, const std::string& holder, bool overTls,
               ServerContext& context)
        : stream_(std::move(stream)), address_(address), holder_(holder), overTls_(overTls), context_(context),
          limits_(context.limits)
    {
    }
    ~Connection() { context_.peers.release(holder_); }

    void start()
    {
        headDue_ = Clock::now() + limits_.headDeadline;
        tcp().expires_at(headDue_);
        if constexpr (std::is_same<Stream, TlsStream>::value)
            stream_.async_handshake(asio::ssl::stream_base::server, [self = this->shared_from_this()](
                                                                        const beast::error_code& failure) {
                if (failure)
                    self->noteFailure(failure);
                else
                    self->readHead();
            });
        else
            readHead();
    }

private:
    beast::tcp_stream& tcp() { return beast::get_lowest_layer(stream_); }

    void noteFailure(const beast::error_code& failure)
    {
        if (failure == beast::error::timeout)
            context_.log.note(lateConnection, address_);
    }

    void readHead()
    {
        parser_.emplace();
        parser_->header_limit(headLimit);
        // Judged once the head is in, by the sender's allowance.
        parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = this->shared_from_this()](const beast::error_code& failure, std::size_t) {
                                    self->onHead(failure);
                                });
    }

    void onHead(const beast::error_code& failure)
    {
        if (failure) {
            noteFailure(failure);
            // A head the parser cannot read gets an answer; an ended stream none.
            if (failure.category() == beast::http::make_error_code(http::error::end_of_stream).category() &&
                failure != http::error::end_of_stream && failure != http::error::partial_message)
                answerAndClose(http::status::bad_request, std::string());
            return;
        }
        const auto& head = parser_->get();
        const http::verb method = head.method();
        const bool chunked = parser_->chunked();
        const boost::optional<std::uint64_t> length = parser_->content_length();
        const bool hasBody = chunked || (length && *length > 0);
        if (method != http::verb::get && method != http::verb::head && method != http::verb::post) {
            answerAndClose(http::status::method_not_allowed, std::string());
            return;
        }
        // A request that takes no body and announces one would leave it to
        // be read as the next request.
        if (method != http::verb::post && hasBody) {
            answerAndClose(http::status::bad_request, std::string());
            return;
        }
        if (!hasBody) {
            serve(std::string());
            return;
        }
        announced_ = chunked ? HttpServer::maxBodyLength : *length;
        tcp().expires_never();
        context_.runner.askAllowance(requestOf(std::string()),
                                     [self = this->shared_from_this()](HttpServer::BodyAllowance allowance) {
                                         asio::post(self->tcp().get_executor(),
                                                    [self, allowance] { self->onAllowance(allowance); });
                                     });
    }

    void onAllowance(const HttpServer::BodyAllowance& allowance)
    {
        allowance_ = allowance;
        if (announced_ > allowance.maxLength) {
            refuseBody();
            return;
        }
        parser_->body_limit(allowance.maxLength);
        const std::size_t rate = std::max<std::size_t>(limits_.minBodyRate, 1);
        tcp().expires_at(Clock::now() + limits_.headDeadline +
                         std::chrono::milliseconds(announced_ * 1000 / rate));
        const auto expect = parser_->get().find(http::field::expect);
        if (expect == parser_->get().end() || !beast::iequals(expect->value(), "100-continue")) {
            readBody();
            return;
        }
        auto goOn = std::make_shared<http::response<http::empty_body>>(http::status::continue_, 11);
        http::async_write(stream_, *goOn,
                          [self = this->shared_from_this(), goOn](const beast::error_code& failure, std::size_t) {
                              if (failure)
                                  self->noteFailure(failure);
                              else
                                  self->readBody();
                          });
    }

    void readBody()
    {
        http::async_read(stream_, buffer_, *parser_,
                         [self = this->shared_from_this()](const beast::error_code& failure, std::size_t) {
                             if (failure == http::error::body_limit)
                                 self->refuseBody();
                             else if (failure)
                                 self->noteFailure(failure);
                             else
                                 self->serve(std::move(self->parser_->get().body()));
                         });
    }

    // The body stays unread, so the connection cannot carry another request.
    void refuseBody()
    {
        // Past what even a logged-in operator may send, no login helps.
        if (allowance_.trusted || announced_ > HttpServer::maxBodyLength) {
            const std::size_t limit = allowance_.trusted ? allowance_.maxLength : HttpServer::maxBodyLength;
            context_.log.note(oversizedForm, address_,
                              "more than " + std::to_string(limit) + " bytes for " + rawPathOf(parser_->get().target()));
            answerAndClose(http::status::payload_too_large, std::string());
            return;
        }
        answerAndClose(http::status::see_other, rawPathOf(parser_->get().target()));
    }

    // As the client sent it: the parser admits no blank or control character
    // there, so it is safe in a header and a log line, which a decoded one
    // (%0d%0a) is not.
    static std::string rawPathOf(beast::string_view target)
    {
        const std::string text(target);
        return text.substr(0, text.find('?'));
    }

    static std::string pathOf(beast::string_view target) { return percentDecoded(rawPathOf(target)); }

    HttpRequest requestOf(std::string body)
    {
        const auto& head = parser_->get();
        HttpRequest request;
        request.method = std::string(head.method_string());
        const std::string target(head.target());
        const std::string::size_type question = target.find('?');
        request.path = pathOf(target);
        if (question != std::string::npos)
            request.queryString = target.substr(question + 1);
        request.input = std::move(body);
        for (const auto& field : head)
            request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
        request.clientAddress = address_;
        request.overTls = overTls_;
        return request;
    }

    void serve(std::string body)
    {
        tcp().expires_never();
        keepAlive_ = parser_->get().keep_alive();
        headRequest_ = parser_->get().method() == http::verb::head;
        context_.runner.serve(requestOf(std::move(body)), [self = this->shared_from_this()](RawResponse raw) {
            auto answer = std::make_shared<RawResponse>(std::move(raw));
            asio::post(self->tcp().get_executor(), [self, answer] { self->onAnswer(*answer); });
        });
    }

    void onAnswer(RawResponse& raw)
    {
        ++served_;
        const bool keep = keepAlive_ && served_ < limits_.requestsPerConnection;
        auto response = std::make_shared<Response>();
        response->version(parser_->get().version());
        response->result(raw.status);
        for (const auto& header : raw.headers)
            response->insert(header.first, header.second);
        response->body() = std::move(raw.body);
        response->prepare_payload();
        if (headRequest_) {
            const std::size_t length = response->body().size();
            response->body().clear();
            response->content_length(length);
        }
        response->keep_alive(keep);
        write(response, keep);
    }

    void answerAndClose(http::status status, const std::string& location)
    {
        auto response = std::make_shared<Response>(status, parser_ ? parser_->get().version() : 11);
        if (!location.empty())
            response->set(http::field::location, location);
        response->prepare_payload();
        response->keep_alive(false);
        write(response, false);
    }

    void write(const std::shared_ptr<Response>& response, bool keep)
    {
        // A client that reads its answer slower than any link a browser works
        // over must not keep the connection for good.
        const std::size_t rate = std::max<std::size_t>(limits_.minBodyRate, 1);
        tcp().expires_after(limits_.headDeadline +
                            std::chrono::milliseconds(response->body().size() * 1000 / rate));
        http::async_write(stream_, *response,
                          [self = this->shared_from_this(), response, keep](const beast::error_code& failure,
                                                                            std::size_t) {
                              if (failure)
                                  return;
                              if (keep)
                                  self->awaitNextRequest();
                              else
                                  self->end();
                          });
    }

    // The next head must start within the keep-alive time.
    void awaitNextRequest()
    {
        parser_.reset();
        if (buffer_.size() > 0) {
            headDue_ = Clock::now() + limits_.headDeadline;
            tcp().expires_at(headDue_);
            readHead();
            return;
        }
        tcp().expires_after(limits_.keepAlive);
        stream_.async_read_some(buffer_.prepare(4096), [self = this->shared_from_this()](
                                                           const beast::error_code& failure, std::size_t got) {
            if (failure)
                return; // idle past the keep-alive time, or gone
            self->buffer_.commit(got);
            self->headDue_ = Clock::now() + self->limits_.headDeadline;
            self->tcp().expires_at(self->headDue_);
            self->readHead();
        });
    }

    // The answer is out: the end of stream follows, then what the client
    // still sends is dropped for a moment before the socket is closed.
    void end()
    {
        tcp().expires_after(answerLinger);
        if constexpr (std::is_same<Stream, TlsStream>::value)
            stream_.async_shutdown([self = this->shared_from_this()](const beast::error_code&) { self->drain(); });
        else
            drain();
    }

    void drain()
    {
        beast::error_code ignored;
        tcp().socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
        dropped_.resize(16 * 1024);
        dropSome();
    }

    void dropSome()
    {
        tcp().async_read_some(asio::buffer(dropped_), [self = this->shared_from_this()](
                                                          const beast::error_code& failure, std::size_t got) {
            self->droppedBytes_ += got;
            if (!failure && self->droppedBytes_ < lingerBytes)
                self->dropSome();
        });
    }

    Stream stream_;
    const std::string address_;
    const std::string holder_;
    const bool overTls_;
    ServerContext& context_;
    const HttpServer::ConnectionLimits limits_;
    beast::flat_buffer buffer_;
    boost::optional<Parser> parser_;
    Clock::time_point headDue_;
    std::size_t served_ = 0;
    std::uint64_t announced_ = 0;
    HttpServer::BodyAllowance allowance_{0, false};
    bool keepAlive_ = false;
    bool headRequest_ = false;
    std::vector<char> dropped_;
    std::size_t droppedBytes_ = 0;
};

} // namespace

void tellRefusedConnection(PeerLog& log, const std::string& holder) { log.note(refusedConnection, holder); }

void serveConnection(asio::ip::tcp::socket socket, const std::string& address, const std::string& holder,
                     asio::ssl::context* tls, ServerContext& context)
{
    if (tls)
        std::make_shared<Connection<TlsStream>>(TlsStream(std::move(socket), *tls), address, holder, true, context)
            ->start();
    else
        std::make_shared<Connection<PlainStream>>(PlainStream(std::move(socket)), address, holder, false, context)
            ->start();
}

} // namespace webfront
