#ifndef BRIM_WEBFRONT_HTTP_REQUEST_H
#define BRIM_WEBFRONT_HTTP_REQUEST_H

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// One request as a page handler sees it, and the raw response the handler
// writes into it: status line, headers, blank line and body, as on the wire.
// The HTTP server (webfront/http_server.h) fills the request side, calls the
// handler and turns the written response into the answer it sends.
//
// Owned by the server for one call of a handler; the handler's thread only
// (the server runs one handler at a time). Nothing here throws but
// std::bad_alloc: the output grows as needed, so no page is cut short.
class HttpRequest {
public:
    // Filled by the server
    std::string method;      // "GET", "POST", ...
    std::string path;        // without the query
    std::string queryString; // the raw text after '?', empty when none
    std::string input;       // the raw body, complete
    std::vector<std::pair<std::string, std::string> > headers;
    std::string clientAddress; // the peer's address, without port
    bool overTls = false;
    // Set while the body is still arriving; the server here hands only
    // complete requests, so it stays false, but the session gate honours it.
    bool morePostData = false;
    // Set by a handler that returns without output while work it waits for
    // runs elsewhere (webfront/handler_wakeup.h): the server calls it again
    // with this request once woken. Cleared before each call.
    bool parked = false;

    // Written by the handler
    std::string output;
    bool outputEnded = false;

    // "REQUEST_METHOD" and "QUERY_STRING"; null when absent (no query: null).
    const char* getEnv(const std::string& name) const;
    // The first header of that name (case-insensitive); null when absent.
    const char* getHeader(const std::string& name) const;
    // Appends printf-formatted text to the output.
    void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Appends bytes to the output.
    void write(const char* bytes, std::size_t n);
    void endOfOutput() { outputEnded = true; }

    // Finds `name=` at the start of `data` or after '&' (name case-insensitive),
    // decodes %XX and '+' up to the next '&', writes at most capacity - 1
    // characters and a NUL into `out`; the decoded length, or -1 when absent.
    static int getVar(const std::string& name, const char* data, std::size_t length, char* out,
                      std::size_t capacity);
    // The same over a string, decoded whole; empty when absent.
    static std::string getVar(const std::string& name, const std::string& data);
};

#endif
