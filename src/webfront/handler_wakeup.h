#ifndef BRIM_WEBFRONT_HANDLER_WAKEUP_H
#define BRIM_WEBFRONT_HANDLER_WAKEUP_H

#include <functional>

// The server runs its handlers one at a time, so front-end state needs no
// locks. A handler that waits on something slow (a password check) must not
// hold the others up: it has the work done elsewhere,
// sets its request's `parked` flag and returns without output; the server
// keeps the request, at the same address, and calls the handler with it
// again after wakeHandlers() (or after a short while at the latest), serving
// other requests meanwhile.
//
// Threads: wakeHandlers from any thread; setHandlerWakeUp by the server only.
// Nothing throws but std::bad_alloc.
namespace webfront {

// Asks the server to call its parked handlers again soon.
void wakeHandlers();

// The server's way to be woken; null: none (wakeHandlers does nothing).
void setHandlerWakeUp(std::function<void()> wake);

} // namespace webfront

#endif
