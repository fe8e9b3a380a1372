#include "webfront/held_passwords.h"

#include "common/secret_mask.h"

namespace webfront {

void HeldPasswords::hold(const std::string& sessionId, const PreferencesForm& posted)
{
    clear();
    sessionId_ = sessionId;
    if (posted.sourceType == SourceType::mirror && withoutUrlPasswords(posted.mirrorUrl.text) != posted.mirrorUrl.text)
        mirrorUrl_ = posted.mirrorUrl.text;
    if (posted.useProxy && posted.proxyAuthentication && !posted.proxyPassword.empty()) {
        proxyUser_ = posted.proxyUser;
        proxyPassword_ = posted.proxyPassword;
    }
}

void HeldPasswords::fillIn(const std::string& sessionId, PreferencesForm& form) const
{
    if (sessionId.empty() || sessionId != sessionId_)
        return;
    if (form.sourceType == SourceType::mirror && !mirrorUrl_.empty() &&
        form.mirrorUrl.text == withoutUrlPasswords(mirrorUrl_))
        form.mirrorUrl.text = mirrorUrl_;
    if (form.useProxy && form.proxyAuthentication && form.proxyPassword.empty() && !proxyPassword_.empty() &&
        form.proxyUser == proxyUser_)
        form.proxyPassword = proxyPassword_;
}

void HeldPasswords::clear()
{
    sessionId_.clear();
    mirrorUrl_.clear();
    proxyUser_.clear();
    proxyPassword_.clear();
}

HeldPasswords& heldPasswords()
{
    static HeldPasswords held;
    return held;
}

} // namespace webfront
