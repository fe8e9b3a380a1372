#ifndef BRIM_WEBFRONT_HELD_PASSWORDS_H
#define BRIM_WEBFRONT_HELD_PASSWORDS_H

#include <string>

#include "webfront/preferences_form.h"

// The passwords of a preferences save the backend refused ("bad_values"),
// kept for the browser session that typed them. The refusal shows the form
// without them (the mirror URL without its password, the proxy password
// empty), so the corrected form posts them back left out; the next save of
// that session gets them again. They never go back to the browser.
//
// A plain value; the handlers' thread owns the process's one. Nothing
// throws but std::bad_alloc.
namespace webfront {

class HeldPasswords {
public:
    // Keeps the passwords `posted` carries for `sessionId`, in place of any
    // held before.
    void hold(const std::string& sessionId, const PreferencesForm& posted);
    // Puts the held passwords back into a form of the same session that
    // posts them left out: the mirror URL equal to the held one without its
    // password, the proxy password empty for the held proxy user. A password
    // the operator typed anew stays.
    void fillIn(const std::string& sessionId, PreferencesForm& form) const;
    void clear();

private:
    std::string sessionId_;
    std::string mirrorUrl_; // with its password; empty when it had none
    std::string proxyUser_;
    std::string proxyPassword_;
};

// The process's, for the preferences page.
HeldPasswords& heldPasswords();

} // namespace webfront

#endif
