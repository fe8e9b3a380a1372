#ifndef BRIM_WEBFRONT_PAGE_FRAME_H
#define BRIM_WEBFRONT_PAGE_FRAME_H

#include <functional>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "webfront/backend_exchange.h"
#include "webfront/http_request.h"
#include "webfront/page_templates.h"
#include "webfront/page_values.h"

// What every template page does around its own part. The handler's thread
// only.
namespace webfront {

// A page's one exchange with the backend: what askBackend left, with an
// `error` taken as the page's error text.
struct PageExchange {
    PageExchange() = default;
    PageExchange(const PageExchange&) = delete;
    PageExchange& operator=(const PageExchange&) = delete;

    // The exchange wrote the response itself (a redirect): the page is done.
    bool answered() const { return errorText.empty() && (status == "redirect" || status == "bad_page"); }

    TiXmlDocument answer;
    std::string status;
    std::vector<std::string> warnings;
    std::string errorText;
    // Inside `answer`; null without an element or after an error.
    TiXmlElement* returned = nullptr;
};

// askBackend with `requestText` (or, on a POST, `post`) into `exchange`.
void askForPage(HttpRequest& request, const std::string& requestText, const PostHandler& post,
                PageExchange& exchange);

// The HTML header, the template expanded with `values`, the end of output.
void sendTemplatePage(HttpRequest& request, const Template& page, PageValues& values);

// Runs `page`; should it fail (an `error`, tinybind::err from a malformed
// answer, any std::exception) whatever it wrote gives way to the error page
// with the failure's text, logged with `pageName`, and the server goes on.
void answerFailuresWithErrorPage(HttpRequest& request, const char* pageName, const std::function<void()>& page);

} // namespace webfront

#endif
