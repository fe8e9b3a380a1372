#ifndef BRIM_WEBUI_WEB_CHILD_H
#define BRIM_WEBUI_WEB_CHILD_H

#include <functional>
#include <memory>
#include <string>

#include "progress/child_reaper.h"

namespace weblaunch {

// The web server child of one web-mode run.
struct WebServerProcess {
    int pid = 0; // what fork returned; 0 once the child has been collected
    // Read end of a pipe whose write end only the child holds: it reads end of
    // file once the child has ended, however it ended. -1 without a child.
    int endWatch = -1;
};

// What the child runs: serves pages on `port` (TLS with the certificate at
// `certificatePath`, plain HTTP when it is empty) until SIGTERM ends it. Should
// it return, its result is the child's exit status; an exception it lets out
// is logged and the child ends with status 1.
typedef std::function<int(int port, const std::string& certificatePath)> WebServerBody;

// Forks the child, which runs `body` with the web server port and the options'
// certificate path and ends with _exit, and opens the record's end watch; the
// child keeps WEB_SECRET and
// QM_WEB_UI_SESSION_ID, the parent drops them from its own environment. Returns
// in the parent only, 2 seconds later, once the child is seen still running.
// Throws `error`: "can't fork" (no codes) when no child can be made; "Can't
// start build-in web-server" (system) when the child has ended by then, which
// is collected and leaves `record.pid` 0. Main thread only, with no other
// thread running: the child starts from a copy of this one.
void startWebServer(WebServerProcess& record, const WebServerBody& body);

// Sends SIGTERM to the child and waits until it has ended, however it ends;
// nothing when the record holds no child. Never throws; blocks.
void stopWebServer(WebServerProcess& record);

// Collects a child that has ended on its own (its end watch reads end of file)
// and empties the record; says how the child ended. Never throws; blocks
// until the child has ended.
ChildEnd collectWebServer(WebServerProcess& record);

// Owning the record stops the child when the owner goes.
struct WebServerStop {
    void operator()(WebServerProcess* record) const;
};
typedef std::unique_ptr<WebServerProcess, WebServerStop> WebServerOwner;

} // namespace weblaunch

#endif
