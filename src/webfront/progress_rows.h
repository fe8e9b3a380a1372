#ifndef BRIM_WEBFRONT_PROGRESS_ROWS_H
#define BRIM_WEBFRONT_PROGRESS_ROWS_H

#include "webfront/page_values.h"

class TiXmlElement;

// The values of the installation progress page from a "get_progress"
// answer: one row per product, with a note for each state and the gauge the
// page's script fills, and the console captured so far. Names, versions and
// ids are escaped here; the console comes as HTML from the backend and goes
// in as it is.
//
// Plain functions; the calling thread only (they read the process's message
// catalogue); nothing throws but std::bad_alloc.
namespace webfront {

// "progress_caption", "products_status", "console_content" and, while a
// product waits or runs, "successor_visibility", for `first` and its
// following siblings; nothing when `first` is null.
void setProgressValues(const TiXmlElement* first, PageValues& values);

// A row for each "product" child of `products`.
void renderProductsStatus(const TiXmlElement& products, PageValues& values);

// One row appended to "products_status"; nothing when the product lacks
// "id", "name", "action" or "version", has no child element, or no "status"
// on its last "progress" child.
void renderProductStatus(const TiXmlElement& product, PageValues& values);

// The console's text appended to "console_content", as it stands.
void renderConsoleContent(const TiXmlElement& console, PageValues& values);

// A product's last "progress" element, the one that counts; null without one.
const TiXmlElement* lastProgress(const TiXmlElement& product);

} // namespace webfront

#endif
