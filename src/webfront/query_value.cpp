#include "webfront/query_value.h"

#include <memory>
#include <new>

#include <curl/curl.h>

namespace webfront {

std::string queryValue(const std::string& text)
{
    std::unique_ptr<char, void (*)(void*)> encoded(
        curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size())), curl_free);
    if (!encoded)
        throw std::bad_alloc();
    return encoded.get();
}

} // namespace webfront
