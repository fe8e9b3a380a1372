#ifndef BRIM_WEBFRONT_PREFERENCES_VALUES_H
#define BRIM_WEBFRONT_PREFERENCES_VALUES_H

#include <string>

#include "webfront/page_values.h"
#include "webfront/preferences_form.h"

// The preferences form turned into the page's values: every text from the
// backend escaped where it lands, the switches as "checked", each field's
// row class and message.
//
// The calling thread only (catalogue texts and the language list).
namespace webfront {

// The three option lines of the source selector, the form's type selected.
std::string sourceTypeOptions(SourceType type);

// The page's values of `form`; `shown` false (no "preferences" in the
// answer) disables the save button.
void setPreferencesValues(const PreferencesForm& form, bool shown, PageValues& values);

} // namespace webfront

#endif
