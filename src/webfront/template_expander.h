#ifndef BRIM_WEBFRONT_TEMPLATE_EXPANDER_H
#define BRIM_WEBFRONT_TEMPLATE_EXPANDER_H

#include <cstddef>

#include "webfront/http_request.h"
#include "webfront/page_values.h"

namespace webfront {

// Expands a page template into the request's output, behind what is already
// there, in one pass. Tags ('{' form name '}', name 1 to 128 characters
// without white space or '}'):
//   {name}   the catalogue text of `name`     {@name}  the page value `name`
//   {#name}  block shown when `name` is true  {^name}  block shown when false
//   {/name}  closes the block                 {!...!}  comment, dropped
// A value is true when not empty and none of "0", "false", "no". Texts are
// copied as they are: escaping is the page's job when it fills `values`.
// Every name looked up and missing is added to `values` as empty (so it is
// logged once). Malformed tags are copied as text and bracket errors logged
// (level 3); the expander never fails a page and never cuts it short.
// The calling thread only; throws nothing but std::bad_alloc.
void sendHtmlChunk(HttpRequest& request, const char* text, std::size_t length, PageValues& values);

} // namespace webfront

#endif
