#ifndef BRIM_WEBFRONT_FORM_ENCODING_H
#define BRIM_WEBFRONT_FORM_ENCODING_H

#include <string>

// Backend texts as URLs and form bodies carry them. Plain functions; any
// thread; nothing throws but std::bad_alloc.
namespace webfront {

// A field name as a browser writes it in a form body (letters, digits and
// "*-._" kept, blanks as '+', every other byte %XX), so that ids holding
// blanks, quotes or '&' are still found in the undecoded body.
std::string formEncodedName(const std::string& name);

// A query value: every byte but the unreserved ones %XX, so nothing in it can
// close the url('...') or attribute it stands in.
std::string urlEncoded(const std::string& text);

} // namespace webfront

#endif
