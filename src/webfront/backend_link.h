#ifndef BRIM_WEBFRONT_BACKEND_LINK_H
#define BRIM_WEBFRONT_BACKEND_LINK_H

#include <string>

// How a page handler reaches the installer's backend: one request document out,
// its answer document back. The web UI's socket transport (a folder above)
// implements it and hands it to the web server, which does not own it.
class BackendLink {
public:
    virtual ~BackendLink() {}
    // Sends the request text as is and returns the answer's text; a broken
    // connection raises `error`.
    virtual std::string request(const std::string& requestText) = 0;
};

#endif
