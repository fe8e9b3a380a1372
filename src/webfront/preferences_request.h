#ifndef BRIM_WEBFRONT_PREFERENCES_REQUEST_H
#define BRIM_WEBFRONT_PREFERENCES_REQUEST_H

#include <string>

#include "webfront/held_passwords.h"
#include "webfront/http_request.h"
#include "webfront/preferences_form.h"

// The preferences form posted back, and the backend's "set_preferences"
// request built from it. The page checks nothing itself: every value goes to
// the backend, which marks what it refuses.
//
// The calling thread only (the locale switch and the exchange use the
// process's catalogue and link). Sending passes the link's `error`.
namespace webfront {

// The posted form: each text at most 1023 bytes, an absent one empty; the
// texts but the proxy's port, user and password lose their outer blanks.
// Switches are on only for exactly "true"; an unknown source type is the
// official server, an absent or unknown ports choice "not offered".
PreferencesForm postedPreferences(const std::string& formBody);

// The request document, compact, with one trailing newline. The source's
// three places are sent whatever its type, as the hidden inputs post them.
std::string preferencesRequest(const PreferencesForm& form);

// Sends preferencesRequest of the form; the backend's answer text.
std::string sendPreferences(const PreferencesForm& form);

// The page's POST handler: switches the interface language when the posted
// "login_locale" differs from the current one (the part before any '.'
// compared), then sends the posted form with the passwords `held` keeps for
// `sessionId` filled in. A refused save ("bad_values") leaves the passwords
// it carried held for the session's next one; any other answer forgets them.
std::string postPreferences(HttpRequest& request, const std::string& sessionId, HeldPasswords& held);

} // namespace webfront

#endif
