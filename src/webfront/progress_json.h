#ifndef BRIM_WEBFRONT_PROGRESS_JSON_H
#define BRIM_WEBFRONT_PROGRESS_JSON_H

#include <string>

class TiXmlElement;

// The body of "/percentage.html": a "get_progress_delta" answer as one JSON
// array, which the progress page's script reads with JSON.parse. One member
// per top-level element, in answer order: a "products" element gives an
// array of {"prodId", "status"[, "percentage"]} objects (the percentage kept
// a string, as the backend sends it), a "console" element an array of one
// {"output"} object holding the delta's HTML; other elements give nothing.
// The usual answer reads [[products...], [{"output": ...}]]; no element
// gives [].
//
// Plain functions; any thread; nothing throws but std::bad_alloc.
namespace webfront {

// The array for `first` and its following siblings (null: "[]").
std::string progressJson(const TiXmlElement* first);

// One product's object; empty when the product has no "id", no child
// element, or no "status" on its last "progress" child.
std::string productProgressJson(const TiXmlElement& product);

// The console's object: the value of the script string it holds; "" when it
// holds none or one that is not what the backend writes (logged).
std::string consoleOutputJson(const TiXmlElement& console);

} // namespace webfront

#endif
