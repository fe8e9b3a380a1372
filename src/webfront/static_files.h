#ifndef BRIM_WEBFRONT_STATIC_FILES_H
#define BRIM_WEBFRONT_STATIC_FILES_H

#include <cstddef>
#include <string>
#include <vector>

#include "webfront/http_server.h"

// The pages' images, style sheets and scripts, compiled in (static/ beside
// this header, and Debian's prototype.js taken at build time), served from
// memory without the session gate.
//
// The table is built once and never changes: safe from any thread. Nothing
// here throws but std::bad_alloc.
namespace webfront {

struct StaticFile {
    const char* uri;         // "/images/ok.gif"
    const char* contentType; // from the extension: image/gif, image/png, text/css, text/javascript
    const unsigned char* bytes;
    std::size_t size;
};

// Every file, in the order they are registered.
const std::vector<StaticFile>& staticFiles();

// The entry of `uri` (path only, no query); null when none.
const StaticFile* staticFile(const std::string& uri);

// Registers each file's URI; its handler answers any method, query and session
// with the whole file.
void registerStaticFiles(HttpServer& server);

} // namespace webfront

#endif
