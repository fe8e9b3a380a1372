#ifndef BRIM_WEBUI_SOCKET_REQUEST_H
#define BRIM_WEBUI_SOCKET_REQUEST_H

#include <string>

namespace webui {

// One exchange with the backend, as the web server child makes it: connects to
// the socket at `socketPath`, sends `text` as one frame, reads until the backend
// closes the connection and returns the answer frame's payload. Blocks for as
// long as the backend takes; has no time-out of its own. Uses nothing but its
// arguments, so any thread may call it. The socket is closed on every path.
//
// Throws `error` (system, report again): "Can't connect to backend: " when no
// backend listens there, "Can't write request portion: " when the frame cannot
// be sent, "Can't close connection: ", and a broken answer frame (cut short or
// with bytes past it); the internal error when the backend closed the
// connection without any answer.
std::string requestOverSocket(const std::string& socketPath, const std::string& text);

} // namespace webui

#endif
