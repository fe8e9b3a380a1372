#ifndef BRIM_MAIN_WEB_FRONT_BODY_H
#define BRIM_MAIN_WEB_FRONT_BODY_H

#include <string>

// The web server child's body (weblaunch::WebServerBody): the front end over
// the client side of the transport the child inherited from the backend.
// Returns only when the server cannot start, with the child's exit status.
int runWebFront(int port, const std::string& certificatePath);

#endif
