#ifndef BRIM_WEBFRONT_PRODUCT_SELECTION_ROWS_H
#define BRIM_WEBFRONT_PRODUCT_SELECTION_ROWS_H

#include <string>
#include <vector>

#include "webfront/page_values.h"

class TiXmlElement;

// The values of the product selection page ("/iup.html") made from the
// backend's answer to "get_releases_list" or "product_selection": one row per
// product with something to offer, the page's script cases, the notice about
// versions that work better together, and the feedback consent.
//
// Every id, name, version and text from the answer is escaped for the place
// it lands (HTML text, attributes, script strings, the icon address).
// Plain functions over values the caller owns; the calling thread only (they
// read the process's message catalogue); nothing thrown but std::bad_alloc.
namespace webfront {

// Appends one product's row to "products_list" and its script fragments to
// "recheck_submit_code", "recheck_calls", "install_type_choose" and
// "install_type_desc_set"; nothing for a product without id or name or
// without a release to offer. Returns whether a row was added.
bool renderProductRow(const TiXmlElement& product, PageValues& values);

// Appends the "msg-warning" box about better-matching versions to
// "bestwith_notice".
void renderBestWithNotice(const TiXmlElement& bestWith, PageValues& values);

// The page's own values from the answer's top-level elements (`returned` and
// its following siblings; null for none) and the answer's status. Appends to
// `messages` the note shown when no row is left.
void setProductSelectionValues(const TiXmlElement* returned, const std::string& status, PageValues& values,
                               std::vector<std::string>& messages);

} // namespace webfront

#endif
