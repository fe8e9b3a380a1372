#ifndef BRIM_SYSTEM_HTTP_ERROR_H
#define BRIM_SYSTEM_HTTP_ERROR_H

#include <cstdint>
#include <string>

#include "common/error.h"

// A download that failed for good. Handlers that catch `error` look for this
// kind to read the URL (credentials masked) and the HTTP response code, 0 when
// none was read.
class http_error : public error {
public:
    http_error(int eclass, int report, int state, int support, const std::string& failedUrl, std::int64_t responseCode)
        : error(eclass, report, state, support), url(failedUrl), code(responseCode)
    {
    }

    std::string url;
    std::int64_t code;
};

#endif
