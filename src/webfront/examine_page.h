#ifndef BRIM_WEBFRONT_EXAMINE_PAGE_H
#define BRIM_WEBFRONT_EXAMINE_PAGE_H

#include <string>

#include "webfront/http_request.h"

// "/examine.html": the issues that the components' examination found
// (GET, "get_pre_examine"), and the operator's confirmation to go on
// regardless (POST, "set_pre_examine"), after which the browser goes on to
// the page the backend names next. Without the confirmation the backend
// refuses and the page asks for the box to be ticked.
//
// Handlers' thread only. A failed exchange shows in the page's error box;
// anything else that goes wrong is answered with the error page, so the
// server goes on.
namespace webfront {

class SessionGate;

// Through the process's gate.
void showExaminePage(HttpRequest& request);
void showExaminePage(HttpRequest& request, SessionGate& gate);

// The page's POST handler: sends "set_pre_examine" with the posted answer and
// returns the answer text.
std::string readExamineForm(HttpRequest& request);
std::string sendSetPreExamine(bool ignore);

} // namespace webfront

#endif
