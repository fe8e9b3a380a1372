#include "webfront/page_frame.h"

#include <exception>
#include <string>

#include "common/error.h"
#include "common/log.h"
#include "common/tinybind.h"
#include "webfront/response_writers.h"
#include "webfront/template_expander.h"

namespace webfront {

namespace {

void showFailure(HttpRequest& request, const char* pageName, const std::string& text)
{
    LogRecord(1) << pageName << " failed: " << text << std::endl;
    request.output.clear();
    request.outputEnded = false;
    sendErrorPage(request, text);
}

} // namespace

void askForPage(HttpRequest& request, const std::string& requestText, const PostHandler& post,
                PageExchange& exchange)
{
    try {
        exchange.returned =
            askBackend(request, exchange.answer, requestText, exchange.status, exchange.warnings, post);
    } catch (const error& e) {
        exchange.errorText = e.getText();
        exchange.returned = nullptr;
    }
}

void sendTemplatePage(HttpRequest& request, const Template& page, PageValues& values)
{
    sendHtmlHeader(request);
    sendHtmlChunk(request, page.text, page.length, values);
    request.endOfOutput();
}

void answerFailuresWithErrorPage(HttpRequest& request, const char* pageName, const std::function<void()>& page)
{
    try {
        page();
    } catch (const tinybind::err& e) {
        showFailure(request, pageName, e.text);
    } catch (const error& e) {
        showFailure(request, pageName, e.getText());
    } catch (const std::exception& e) {
        showFailure(request, pageName, e.what());
    }
}

} // namespace webfront
