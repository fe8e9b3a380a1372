#include "webfront/password_check.h"

#include <security/pam_appl.h>

#include "common/error.h"
#include "common/fileops.h"
#include "common/log.h"
#include "common/quoting.h"
#include "webfront/pam_conversation.h"

namespace password_check {

namespace {

// One PAM transaction from a successful pam_start to its pam_end.
class PamTransaction {
public:
    pam_handle_t* handle = nullptr;
    int lastResult = PAM_SUCCESS;

    ~PamTransaction()
    {
        if (!handle)
            return;
        try {
            end();
        } catch (...) {
            // Already leaving with another exception.
        }
    }

    void end()
    {
        pam_handle_t* const ending = handle;
        handle = nullptr;
        const int result = ::pam_end(ending, lastResult);
        if (result == PAM_SUCCESS)
            return;
        if (result == PAM_SYSTEM_ERR) {
            LogRecord(0) << "ERROR: pam_end() return error\n";
            return;
        }
        throw internalError("password_check", 139);
    }
};

// PAM calls it on the checking thread, inside pam_authenticate.
thread_local unsigned askedDelay = 0;

void recordDelay(int result, unsigned microseconds, void*)
{
    // PAM waits only after a failure, and so does the caller.
    if (result != PAM_SUCCESS)
        askedDelay = microseconds;
}

void logRefusal(pam_handle_t* handle, const std::string& service, const char* stage, int result,
                const std::string& clientAddress)
{
    LogRecord(2) << "DEBUG: " << stage << " failed. service=" << service << ": " << result << " - "
                 << ::pam_strerror(handle, result) << " (from " << quoteC(clientAddress) << ")\n";
}

} // namespace

std::string chooseService(const std::string& serviceDir)
{
    if (fileops::exists(serviceDir + "/system-auth"))
        return "system-auth";
    if (fileops::exists(serviceDir + "/common-auth"))
        return "common-auth";
    return "other";
}

Verdict authenticate(const char* user, const char* password, const std::string& clientAddress,
                     const std::string& serviceDir)
{
    const std::string service = chooseService(serviceDir);
    // Modules that ignore PAM_DISALLOW_NULL_AUTHTOK exist: an empty password
    // goes no further.
    if (!password || !*password) {
        LogRecord(2) << "DEBUG: empty password refused (from " << quoteC(clientAddress) << ")\n";
        return false;
    }
    const pam_conv talk = {conversation, const_cast<char*>(password)};

    PamTransaction transaction;
    const int started = ::pam_start(service.c_str(), user, &talk, &transaction.handle);
    if (started != PAM_SUCCESS) {
        const std::string why = ::pam_strerror(transaction.handle, started);
        // pam_start leaves nothing to end when it fails.
        transaction.handle = nullptr;
        throw error(error::e_system, error::r_none, error::s_stable, error::su_need)
            << "unable to start PAM facility " << service << ": " << started << " - " << why;
    }

    transaction.lastResult = ::pam_set_item(transaction.handle, PAM_RHOST, clientAddress.c_str());
    if (transaction.lastResult == PAM_SUCCESS) {
        // Slept by PAM, a refusal's delay would hold every check behind the caller's lock.
        void (*const delay)(int, unsigned, void*) = recordDelay;
        transaction.lastResult =
            ::pam_set_item(transaction.handle, PAM_FAIL_DELAY, reinterpret_cast<const void*>(delay));
    }
    if (transaction.lastResult != PAM_SUCCESS) {
        logRefusal(transaction.handle, service, "pam_set_item", transaction.lastResult, clientAddress);
        transaction.end();
        return false;
    }
    // Without the flag a stack with nullok admits a user that has no password.
    askedDelay = 0;
    transaction.lastResult = ::pam_authenticate(transaction.handle, PAM_DISALLOW_NULL_AUTHTOK);
    const std::chrono::microseconds failDelay(askedDelay);
    const char* stage = "pam_authenticate";
    if (transaction.lastResult == PAM_SUCCESS) {
        // A locked or expired account must not log in either.
        transaction.lastResult = ::pam_acct_mgmt(transaction.handle, PAM_DISALLOW_NULL_AUTHTOK);
        stage = "pam_acct_mgmt";
    }
    const bool accepted = transaction.lastResult == PAM_SUCCESS;
    if (!accepted)
        logRefusal(transaction.handle, service, stage, transaction.lastResult, clientAddress);
    transaction.end();
    return Verdict(accepted, accepted ? std::chrono::microseconds(0) : failDelay);
}

} // namespace password_check
