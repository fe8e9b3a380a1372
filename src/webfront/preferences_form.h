#ifndef BRIM_WEBFRONT_PREFERENCES_FORM_H
#define BRIM_WEBFRONT_PREFERENCES_FORM_H

#include <string>

class TiXmlElement;

// The preferences page's record of one form: where products come from, the
// download directory, the proxy, the FreeBSD ports settings; filled from the
// backend's "preferences" element to show it, or from the posted form to save
// it. Each rejected field carries its message as HTML ready for the page.
//
// Plain values and functions; any thread. Reading an override element holding
// more than one text node is `tinybind::err`; nothing else is thrown but
// std::bad_alloc.
namespace webfront {

enum class SourceType { official, mirror, local };

// notOffered: the page comments the ports fieldset out and the request
// carries no "ports".
enum class PortsSource { system, product, custom, notOffered };

// The backend's verdict on one element of the form.
struct FieldCheck {
    bool accepted = true;
    std::string message; // HTML; empty when accepted
};

struct FormField {
    std::string text;
    FieldCheck check;
};

struct PreferencesForm {
    bool valid = true; // false once any element read carries an "error"
    SourceType sourceType = SourceType::official;
    FormField mirrorUrl;
    FormField sourcePath;
    FormField targetPath;

    bool useProxy = false;
    std::string proxyHost;
    std::string proxyPort; // as typed
    FieldCheck proxyCheck;
    bool proxyAuthentication = false;
    std::string proxyUser;
    // Only ever a posted one: the backend never sends the stored password, and
    // an empty one posted back for the same user keeps it.
    std::string proxyPassword;
    FieldCheck authCheck;

    PortsSource portsSource = PortsSource::notOffered;
    FormField tarballUrl;
    FormField portsDirectory;
    bool portsDirectoryReadOnly = true;
    bool useCvsup = false;
    FormField cvsupUrl;
    FormField masterSiteOverride;
};

// Fills `form` from a "preferences" element of an answer ("get_preferences",
// or "set_preferences" refused with "bad_values"). Absent attributes leave
// the form's values; the ports source starts as not offered.
void readPreferences(TiXmlElement& preferences, PreferencesForm& form);

// True when `element` carries no "error" child. Otherwise the form is no
// longer valid and the check is rejected, its message the first error's
// text, escaped, in a "form-error-description" box (an error without text
// keeps the message it had).
bool readFieldError(const TiXmlElement& element, FieldCheck& check, PreferencesForm& form);

} // namespace webfront

#endif
