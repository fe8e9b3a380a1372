// A PAM module for the tests: asks for a failure delay of `delay=MICROSECONDS`
// and accepts only the password `right=TEXT`; every account passes.
#include <cstdlib>
#include <cstring>

#include <security/pam_ext.h>
#include <security/pam_modules.h>

extern "C" {

int pam_sm_authenticate(pam_handle_t* handle, int, int argc, const char** argv)
{
    unsigned delay = 0;
    const char* right = "";
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "delay=", 6) == 0)
            delay = static_cast<unsigned>(std::strtoul(argv[i] + 6, nullptr, 10));
        else if (std::strncmp(argv[i], "right=", 6) == 0)
            right = argv[i] + 6;
    }
    ::pam_fail_delay(handle, delay);
    const char* password = nullptr;
    if (::pam_get_authtok(handle, PAM_AUTHTOK, &password, nullptr) != PAM_SUCCESS || !password)
        return PAM_AUTH_ERR;
    return std::strcmp(password, right) == 0 ? PAM_SUCCESS : PAM_AUTH_ERR;
}

int pam_sm_setcred(pam_handle_t*, int, int, const char**) { return PAM_SUCCESS; }

int pam_sm_acct_mgmt(pam_handle_t*, int, int, const char**) { return PAM_SUCCESS; }

} // extern "C"
