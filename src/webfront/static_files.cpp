#include "webfront/static_files.h"

#include <cstring>

#include "webfront/response_writers.h"

namespace webfront {

namespace {

typedef void (*Sender)(HttpRequest&, const unsigned char*, std::size_t);

Sender senderFor(const char* contentType)
{
    static const struct {
        const char* contentType;
        Sender sender;
    } senders[] = {
        {"image/gif", sendGif},
        {"image/png", sendPng},
        {"text/css", sendCss},
        {"text/javascript", sendJavascript},
    };
    for (const auto& s : senders) {
        if (std::strcmp(s.contentType, contentType) == 0)
            return s.sender;
    }
    return nullptr; // the build admits only the four types above
}

} // namespace

const StaticFile* staticFile(const std::string& uri)
{
    for (const StaticFile& file : staticFiles()) {
        if (uri == file.uri)
            return &file;
    }
    return nullptr;
}

void registerStaticFiles(HttpServer& server)
{
    for (const StaticFile& file : staticFiles()) {
        const Sender send = senderFor(file.contentType);
        const StaticFile* entry = &file; // the table outlives the server
        server.registerUri(file.uri, [send, entry](HttpRequest& request) {
            send(request, entry->bytes, entry->size);
        });
    }
}

} // namespace webfront
