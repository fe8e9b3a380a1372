#ifndef BRIM_WEBFRONT_SETTING_FIELDS_H
#define BRIM_WEBFRONT_SETTING_FIELDS_H

#include <string>

#include "webfront/page_values.h"

class TiXmlElement;

// The form fields of the settings page, rendered from one "product" element of
// the backend's settings answer: a control per setting under the field name
// product id + "_" + setting id, the product's list of setting ids for the
// POST, and the script that enables a boolean's dependent settings and shows
// an enumeration's chosen block.
//
// Appends to "components_settings" (HTML), "product_list", "parameter_lists",
// "checking_code" and "initial_recheck_code". Every backend text is escaped
// for where it lands; ids in the lists are written as shell words, so
// splitShellWords gives them back whole. A boolean's box is followed by a
// hidden "false" of the same name: an unticked box sends "false", a box
// disabled by its own boolean sends nothing. A password's value never goes
// into the page. The generated script skips elements that are missing.
//
// The calling thread only; nothing throws but std::bad_alloc.
namespace webfront {

// The type text of settings that are never shown, and never listed, so the
// backend keeps their values.
extern const char* const hiddenSettingType;

// Renders nothing for a product without an "id" or a "name".
void renderProductSettings(const TiXmlElement& product, PageValues& values);

// `word` as splitShellWords reads it back: as it is when it is plain, else in
// double quotes with '"' and '\' escaped.
std::string shellWord(const std::string& word);

} // namespace webfront

#endif
