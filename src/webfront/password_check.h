#ifndef BRIM_WEBFRONT_PASSWORD_CHECK_H
#define BRIM_WEBFRONT_PASSWORD_CHECK_H

#include <chrono>
#include <string>

// The password of a web login, checked by the system's PAM configuration.
// Runs synchronously on the caller's thread (PAM calls the conversation back
// on it); keeps nothing between calls. The password is never logged.
namespace password_check {

// What a check found. A bare bool converts to a verdict without delay.
struct Verdict {
    Verdict(bool accepted = false, std::chrono::microseconds failDelay = std::chrono::microseconds(0))
        : accepted(accepted), failDelay(failDelay)
    {
    }
    bool accepted;
    // How long PAM asked a refusal to wait before it is told; the caller waits
    // it, so that no lock of its own is held meanwhile.
    std::chrono::microseconds failDelay;
};

const char* const defaultServiceDir = "/etc/pam.d";

// The PAM service: "system-auth" when `serviceDir` holds that file, else
// "common-auth" when it holds that one, else "other".
std::string chooseService(const std::string& serviceDir);

// Whether PAM authenticates `user` with `password` and then admits the
// account. An empty password is refused without asking PAM, and PAM is asked
// with PAM_DISALLOW_NULL_AUTHTOK. `clientAddress` becomes PAM's remote host and goes into the log
// line of a refusal. A refusal, a conversation failure or a failing module is
// not accepted. The failure delay PAM's modules ask for (pam_fail_delay) is
// not slept here but handed back in the verdict. Throws `error` (system) when
// PAM cannot be started, and the internal error when the transaction cannot
// be ended.
Verdict authenticate(const char* user, const char* password, const std::string& clientAddress,
                  const std::string& serviceDir = defaultServiceDir);

} // namespace password_check

#endif
