#ifndef BRIM_PROGRESS_STATUS_REQUEST_H
#define BRIM_PROGRESS_STATUS_REQUEST_H

#include <cstddef>
#include <string>

// What the status server takes from one request: whether it could be read and
// the cookie attribute of its root element. Works on the text alone (no shared
// record, no process state), so it is safe to call anywhere and to fuzz.
struct StatusRequest {
    // False for a request that is not well-formed, or whose shape is beyond
    // the bounds below; such a request is answered as unparsable.
    bool readable = false;
    bool hasCookie = false;
    std::string cookie;
};

// An honest request is one small element with a cookie attribute. Anything
// much bigger in shape is refused before the XML parser sees it: the parser's
// cost grows far faster than the request's length with deep nesting and many
// attributes.
struct StatusRequestBounds {
    // Start tags open at once.
    static const int maxDepth = 8;
    // Markup of every kind ('<' wherever it stands: tags, comments, declarations).
    static const std::size_t maxMarkup = 64;
    // '=' wherever it stands, so that no quoting can hide an attribute.
    static const std::size_t maxAttributes = 64;
};

// One linear pass over the text; true when it is within the bounds. It does not
// check well-formedness: that is left to the parser.
bool statusRequestShapeAllowed(const std::string& text);

// Checks the shape, then parses; never throws for any input.
StatusRequest readStatusRequest(const std::string& text);

#endif
