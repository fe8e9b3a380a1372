#ifndef BRIM_WEBUI_WEB_LAUNCHER_H
#define BRIM_WEBUI_WEB_LAUNCHER_H

#include "webui/web_address.h"
#include "webui/web_child.h"

namespace weblaunch {

// Starts the web server child into `record` (startWebServer), then opens the
// browser and announces the address (openBrowser). Throws what they throw; the
// caller takes the record into a WebServerOwner only once this has returned.
// Main thread only, before any other thread runs.
void launch(WebServerProcess& record, const WebServerBody& body);

// Tells the operator where the web interface is and hands the console over to
// the browser:
//   - with the options' browser switch on and DISPLAY set (empty counts),
//     starts "xdg-open" with the address, detached and unwaited for, since the
//     browser it starts may stay in the foreground for its whole life; its
//     output is discarded and its end ignored;
//   - with XML output, prints the plain ok answer on standard output (the
//     address is not printed), else logs goto_webinterface_url at level 0;
//   - silences the console log (threshold -1) for the rest of the run.
// Throws `error` only when no child can be made for the browser.
void openBrowser();
// The same for a machine described by `facts`.
void openBrowser(const AddressFacts& facts);

} // namespace weblaunch

#endif
