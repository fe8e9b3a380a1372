#ifndef BRIM_WEBFRONT_PAGE_FRAME_H
#define BRIM_WEBFRONT_PAGE_FRAME_H

#include <functional>

#include "webfront/http_request.h"
#include "webfront/page_templates.h"
#include "webfront/page_values.h"

// What every template page does around its own part. The handler's thread
// only.
namespace webfront {

// The HTML header, the template expanded with `values`, the end of output.
void sendTemplatePage(HttpRequest& request, const Template& page, PageValues& values);

// Runs `page`; should it fail (an `error`, tinybind::err from a malformed
// answer, any std::exception) whatever it wrote gives way to the error page
// with the failure's text, logged with `pageName`, and the server goes on.
void answerFailuresWithErrorPage(HttpRequest& request, const char* pageName, const std::function<void()>& page);

} // namespace webfront

#endif
