#ifndef BRIM_WEBFRONT_BACKEND_EXCHANGE_H
#define BRIM_WEBFRONT_BACKEND_EXCHANGE_H

#include <functional>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "webfront/backend_link.h"
#include "webfront/http_request.h"

// A page's exchange with the backend: one request document out, its answer
// checked, its warnings collected, its status acted on.
//
// Threads: the handlers' thread only (the server runs one handler at a time);
// the link is process-wide and used without a lock of its own.
// Failures: a malformed or negative answer is `error` (system, report again,
// stable, support maybe) with the catalogue's or the backend's text; the link's
// own `error` passes unchanged; a "warning" element without exactly one text
// node is `tinybind::err`.
namespace webfront {

// Reads the form of a POST, sends its own command with sendBackendRequest and
// returns the answer text. An empty function stands for none.
typedef std::function<std::string(HttpRequest&)> PostHandler;

// The link every exchange goes through; not owned, null to drop it.
void setBackendLink(BackendLink* link);

// Sends the request text as is and returns the whole answer text; without a
// link, `error`.
std::string sendBackendRequest(const std::string& requestText);

// The fixed request of a command without arguments: declaration, newline,
// "request" holding one empty "command" whose "value" is `name`.
std::string commandRequest(const std::string& name);

// A request built as a document: declaration, newline, `request` printed
// compactly (values escaped by the printer).
std::string requestDocumentText(const TiXmlElement& request);
// The same with the one newline that ends a request built from a form.
std::string formRequestText(const TiXmlElement& request);

// Sends `requestText` (or, on a POST with a handler, lets the handler send its
// own) and parses the answer into `answer`; appends the answer's warnings and
// sets `status`. Returns the root's first child element for "ok", "warning" and
// "bad_values", else null. A POST answered "ok" and any "bad_page" answer are
// written here as a redirect to the current page; the status of the former
// then reads "redirect".
TiXmlElement* askBackend(HttpRequest& request, TiXmlDocument& answer, const std::string& requestText,
                         std::string& status, std::vector<std::string>& warnings,
                         const PostHandler& postHandler = PostHandler());

// The light check of a POST handler's answer: root, status, and whether the
// status is one a page can go on with; else false with the error text.
bool checkAnswer(const std::string& answerText, std::string& errorText, std::string& status);

// The URL of the page the backend names as current; "/summary.html" whenever
// it cannot tell (an `error` of the exchange included).
std::string currentPageUrl();

// Switches the backend's catalogue (its answer and failure ignored) and then
// this process's.
void setLocale(const std::string& name);
// setLocale with the query's "locale" when it is set and not empty.
void applyQueryLocale(HttpRequest& request);

} // namespace webfront

#endif
